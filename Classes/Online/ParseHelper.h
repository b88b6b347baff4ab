#pragma once

#include <string>

#include "Online/ParseAdapter.h"
#include "engine/core/Callback.h"

/// \brief The game's one door to the cloud backend: the player's anonymous (or Facebook-linked) user,
/// the cloud game object holding the player record, push channels, leaderboards and the tuning data.
///
/// Every operation forwards to `ParseAdapter`. Completions are kept until the host answers, one per
/// kind of request; a target destroyed in the meantime is simply not called.
class ParseHelper {
public:
    /// \brief The process-wide facade, made on first use together with the adapter.
    static ParseHelper* getInstance();

    /// \brief Asks the host for the seven tuning texts; exactly one of the selectors runs on the answer.
    void getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                              engine::SEL_CallFunc onFailure);
    /// \brief Makes sure a backend user exists. The success selector runs for either outcome.
    void enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                      engine::SEL_CallFunc onFailure);
    /// \brief Refreshes the backend user. The success selector runs for either outcome.
    void refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    /// \brief Loads or creates the player's cloud game object.
    void initUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                            engine::SEL_CallFunc onFailure);
    /// \brief The backend user's id, or "" when the host cannot tell.
    std::string getUserId();

    /// \brief Writes one member of the cloud game object (kept on the host until saved).
    void saveIntValueInUserGameObject(const std::string& key, int value);
    void savefloatValueInUserGameObject(const std::string& key, float value);
    void saveBoolValueInUserGameObject(const std::string& key, bool value);
    void saveStringValueInUserGameObject(const std::string& key, const std::string& value);
    /// \brief Adds `step` to an integer member and saves.
    void incrementAndSaveKey(const std::string& key, int step);
    /// \brief Reads one member of the cloud game object; the host answers `defaultValue` for a missing
    /// member. Without a host: −1, −1, false and "".
    int getIntValueInUserGameObject(const std::string& key, int defaultValue);
    float getfloatValueInUserGameObject(const std::string& key, float defaultValue);
    bool getBoolValueInUserGameObject(const std::string& key, bool defaultValue);
    std::string getStringValueInUserGameObject(const std::string& key, const std::string& defaultValue);

    /// \brief Asks the host to save the game object when it can.
    void saveUserGameObjectEventually();
    /// \brief Saves the game object now; success or failure selector on the answer (either may be empty).
    void saveUserObject(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    /// \brief Asks the host to save the user when it can.
    void saveUserEventually();
    /// \brief Writes an integer on the user itself.
    void saveIntValueInUserObject(const std::string& key, int value);
    /// \brief The user itself keeps no readable members for the game: always −1.
    int getIntValueFromUserObject(const std::string& key);

    /// \brief Links the user with Facebook; `onResult` receives whether it worked.
    void linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult);
    /// \brief True when the player is logged into Facebook.
    bool hasLoggedIntoFacebook();
    /// \brief Asks for the friends board sorted by `scoreKey`.
    void getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                 engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    /// \brief Asks for the all-players board sorted by `scoreKey`.
    void getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                       engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);

    /// \brief Subscribes the device to a push channel.
    void subscribeToChannel(const std::string& channel);
    /// \brief Leaving a channel is not offered by the host; does nothing.
    void unsubscribeToChannel(const std::string& channel);

    /// \brief Not offered: does nothing.
    void getFBInvitableFriendsList(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                   engine::SEL_CallFunc onFailure);
    /// \brief Password sign-up and log-in are not used by the game (the user is anonymous); no effect.
    void signUpUser(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure,
                    const std::string& userName, const std::string& password, const std::string& email);
    void logInUser(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure,
                   const std::string& userName, const std::string& password);
    /// \brief Purchases go through the billing service instead; no effect.
    void buyProduct(const std::string& productId, engine::Ref* target, SEL_ParseText onSuccess,
                    SEL_ParseText onFailure);
    void queryIAPProducts();
    void addObservor(const std::string& productId);
    /// \brief Analytics has its own path; no effect.
    void trackEvent(const std::string& category, const std::string& action, const std::string& label,
                    const std::string& detail, int value);

private:
    ParseHelper() = default;

    ParseAdapter* adapter_ = nullptr;
};
