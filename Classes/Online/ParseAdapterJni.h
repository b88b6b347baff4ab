#pragma once

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/host/HostMethodInfo.h"
#include "engine/host/HostValue.h"

/// \brief The backend's host side: static methods of the host class "ParseManager", and the answers
/// the host sends back through the native callbacks.
///
/// Each asynchronous kind of request keeps one pending completion, overwritten by the next request of
/// the same kind; an answer runs whatever the slot holds then and leaves it in place. Targets are held
/// weakly: a screen that asked and was destroyed before the answer is not called.
class ParseAdapterJni {
public:
    /// \brief The host class every backend method belongs to.
    static constexpr const char* kHostClass = "ParseManager";
    /// \brief Stored-settings key naming the backend class of the player's game object.
    static constexpr const char* kGameObjectClassKey = "ParseGameObjectClass";
    /// \brief The game object's class when the settings name none.
    static constexpr const char* kDefaultGameObjectClass = "Lumerith";

    /// \brief Registers the native callbacks the host calls ("ParseManager.gameDataCallBack" and the
    /// others) on the host bridge. The application calls it at start-up.
    static void registerNativeCallbacks();

    /// \brief Looks up `method` with `signature` on the host class; false when the host lacks it.
    bool getJNIStaticMethodInfo(engine::HostMethodInfo& info, const char* method, const char* signature);

    // Asynchronous requests (completion kept in the pending slot of their kind).
    void getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                              engine::SEL_CallFunc onFailure);
    void enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess);
    void refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess);
    void initGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    void saveUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                            engine::SEL_CallFunc onFailure);
    void linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult);
    void getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                 engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    void getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                       engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);

    // Immediate calls.
    std::string getUserID();
    void logOutUser();
    void saveUserEventually();
    void saveGameObjectEventually();
    void saveIntValueInUserGameObject(const std::string& key, int value);
    void savefloatValueInUserGameObject(const std::string& key, float value);
    void saveBoolValueInUserGameObject(const std::string& key, bool value);
    void saveStringValueInUserGameObject(const std::string& key, const std::string& value);
    void incrementAndSaveKey(const std::string& key, int step);
    int getIntValueInUserGameObject(const std::string& key, int defaultValue);
    float getfloatValueInUserGameObject(const std::string& key, float defaultValue);
    bool getBoolValueInUserGameObject(const std::string& key, bool defaultValue);
    std::string getStringValueInUserGameObject(const std::string& key, const std::string& defaultValue);
    void saveIntValueInUserObject(const std::string& key, int value);
    /// \brief No host method behind it: always −1.
    int getIntValueFromUserObject(const std::string& key);
    bool hasLoggedIntoFacebook();
    void subscribeToChannel(const std::string& channel);
    /// \brief The adapter answers this itself; kept for completeness (false).
    bool isCurrentUserCached();
    bool isAnonymousUser();

    // Answers from the host (reached through the native callbacks).
    /// \brief The tuning delivery: a host list of seven texts and whether the fetch worked.
    void gameDataCallBack(const engine::HostValue& list, bool ok);
    void enableAutomaticAnonymousUserCallBack(bool ok);
    void refreshUserCallback(bool ok);
    void linkCurrentUserWithFacebookCallBack(bool ok);
    void saveUserGameObjectCallback(bool ok);
    /// \brief 2: the loaded object replaces the player record, then success; 1: success; ≤ 0: failure.
    void initGameObjectCallback(int status);
    void getFBFriendsScoreSortedCallback(const engine::HostValue& names, const engine::HostValue& scores,
                                         const engine::HostValue& ids, const engine::HostValue& playerId,
                                         bool ok);
    void getFBPlayersScoreSortedCallback(const engine::HostValue& names, const engine::HostValue& scores,
                                         const engine::HostValue& ids, const engine::HostValue& playerId,
                                         bool ok);

    /// \brief Rows a board answer makes at most; the player's own row is still found beyond them.
    static constexpr size_t kMaxBoardRows = 200;

    /// \brief Test use only: empties every pending slot.
    void clearPendingForTests();

private:
    friend class ParseAdapter;
    ParseAdapterJni() = default;

    /// \brief One pending completion: a weakly held target with a success and a failure selector.
    struct Pending {
        engine::CallbackPair<engine::SEL_CallFunc> success;
        engine::CallbackPair<engine::SEL_CallFunc> failure;
        void set(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure) {
            success = {target, onSuccess};
            failure = {target, onFailure};
        }
    };
    void callVoid(const char* method, const char* signature, std::vector<engine::HostValue> args);
    std::string gameObjectClassName() const;
    void handleBoardAnswer(bool friends, Pending& slot, const engine::HostValue& names,
                           const engine::HostValue& scores, const engine::HostValue& ids,
                           const engine::HostValue& playerId, bool ok);
    static bool readBoardList(const engine::HostValue& list, const char* what, std::vector<std::string>& out);

    Pending gameData_;
    Pending anonymousUser_;
    engine::CallbackPair<engine::SEL_CallFuncB> facebookLink_;
    Pending friendsBoard_;
    Pending globalBoard_;
    Pending userRefresh_;
    Pending gameObjectInit_;
    Pending gameObjectSave_;
};
