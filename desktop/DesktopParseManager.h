#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopBackendHost.h"
#include "desktop/DesktopValue.h"
#include "desktop/ParseManagerMethods.h"
#include "engine/host/HostValue.h"

namespace engine {
class HostClass;
}

class DesktopOptions;
class DesktopStore;

/// \brief The desktop's backend host: the class "ParseManager" on the host bridge, answering every
/// backend method the game calls over the local store, with its answers sent back through the game's
/// "ParseManager.…" natives a frame or more later.
///
/// The host keeps a working copy of the player's game object: single-key writes change only the copy;
/// a save (eventual, immediate, an increment, or an eventual save of the user, which carries its object
/// along) writes every changed member in one transaction. A member never saved is gone after a restart,
/// as on a phone.
///
/// Created users are anonymous and belong to the options' profile; a simulated Facebook link gives the
/// user a local numeric id. Leaderboards rank the local players. Which answers succeed, fail, wait or
/// never come is the options' choice, read at each request.
///
/// Adding a host method: one row in parse_manager::MethodTable and its handler in both backend hosts.
class DesktopParseManager final : public DesktopBackendHost {
public:
    /// \brief The host class the game looks its methods up in.
    static constexpr const char* kClassName = parse_manager::kClassName;
    /// \brief The game object's class when the game has not named one yet.
    static constexpr const char* kDefaultGameObjectClass = parse_manager::kDefaultGameObjectClass;
    /// \brief Rows a leaderboard answer holds at most.
    static constexpr int kBoardLimit = parse_manager::kBoardLimit;
    /// \brief Number of tuning texts in a delivery, and the slot of the "GameUtils" section.
    static constexpr int kTuningSlots = 7;
    static constexpr int kGameUtilsSlot = 6;
    /// \brief The last version that must update, as the forced-update setting delivers it.
    static constexpr int kForceUpdateVersion = 1'000'000;

    /// \brief A host over `store` answering as `options` say; both must outlive it.
    DesktopParseManager(DesktopStore& store, const DesktopOptions& options);
    /// \brief Leaves the bridge if still registered there.
    ~DesktopParseManager() override;
    DesktopParseManager(const DesktopParseManager&) = delete;
    DesktopParseManager& operator=(const DesktopParseManager&) = delete;

    /// \brief Registers the class on the host bridge (replacing any class of that name).
    void registerOnBridge() override;
    /// \brief Removes the class from the bridge when it is this one.
    void unregisterFromBridge() override;

    /// \brief Every (method, signature) the class answers, in table order.
    static std::vector<std::pair<std::string, std::string>> methodKeys();
    /// \brief The file read for tuning slot `slot` ("0_InApp.json" …), or "" outside 0…6.
    static const char* tuningFileName(int slot);
    /// \brief The seven tuning texts as delivered: a missing or unreadable file gives "" for its slot
    /// (logged by name), which the game then skips. With the forced-update setting the "GameUtils"
    /// text says every build must update.
    std::vector<std::string> readTuningTexts() const;
    /// \brief `gameUtils` with "updateEnabledAndroidVersion" raised so every build must update; a text
    /// that does not parse is returned unchanged (logged).
    static std::string forcingUpdate(const std::string& gameUtils);

    /// \brief The signed-in user's id; "" before the first sign-in.
    const std::string& currentUserId() const override { return userId_; }
    /// \brief True once a game object is loaded or created.
    bool hasGameObject() const override { return objectId_ != 0; }
    /// \brief The game object's class in use.
    const std::string& gameObjectClass() const { return className_; }
    /// \brief The working copy of the game object, saved or not.
    const std::map<std::string, DesktopValue>& gameObjectFields() const override { return fields_; }
    /// \brief Members a game object made from now on starts with (unsaved, as if the game had written
    /// them): the tour's player, say, who is down to a few lives.
    void setNewObjectFields(std::map<std::string, DesktopValue> fields) override {
        newObjectFields_ = std::move(fields);
    }
    /// \brief Members changed since the last save.
    const std::set<std::string>& unsavedKeys() const override { return dirty_; }
    /// \brief The game object as lines "key = value" in key order, texts quoted, members never saved
    /// marked "(unsaved)"; for the end of a headless run.
    std::vector<std::string> recordLines() const override;

private:
    friend struct parse_manager::MethodTable<DesktopParseManager>;
    using Args = std::vector<engine::HostValue>;

    // Sign-in and the user.
    engine::HostValue enableAutomaticAnonymousUser(const Args& args);
    engine::HostValue refreshUser(const Args& args);
    engine::HostValue getUserID(const Args& args);
    engine::HostValue logOutUser(const Args& args);
    engine::HostValue isAnonymousUser(const Args& args);
    engine::HostValue saveIntValueInUserObject(const Args& args);
    engine::HostValue saveUserEventually(const Args& args);
    // The game object.
    engine::HostValue initGameObject(const Args& args);
    engine::HostValue saveIntValueInUserGameObject(const Args& args);
    engine::HostValue savefloatValueInUserGameObject(const Args& args);
    engine::HostValue saveBoolValueInUserGameObject(const Args& args);
    engine::HostValue saveStringValueInUserGameObject(const Args& args);
    engine::HostValue incrementAndSaveKey(const Args& args);
    engine::HostValue getIntValueInUserGameObject(const Args& args);
    engine::HostValue getfloatValueInUserGameObject(const Args& args);
    engine::HostValue getBoolValueInUserGameObject(const Args& args);
    engine::HostValue getStringValueInUserGameObject(const Args& args);
    engine::HostValue saveGameObjectEventually(const Args& args);
    engine::HostValue saveUserGameObject(const Args& args);
    // Tuning data, channels, Facebook and leaderboards.
    engine::HostValue getGameDataFromParse(const Args& args);
    engine::HostValue subscribeToChannel(const Args& args);
    engine::HostValue linkCurrentUserWithFacebook(const Args& args);
    engine::HostValue hasLoggedIntoFacebook(const Args& args);
    engine::HostValue getFBFriendsScoreSorted(const Args& args);
    engine::HostValue getFBPlayersScoreSorted(const Args& args);

    void setMember(const std::string& key, DesktopValue value, const char* method);
    const DesktopValue* member(const std::string& key) const;
    bool saveDirty(const char* why);
    void answerBoard(const char* native, const std::string& scoreKey, bool friends);

    DesktopStore& store_;
    const DesktopOptions& options_;
    std::shared_ptr<engine::HostClass> class_;

    std::string userId_;
    std::map<std::string, DesktopValue> userFields_;
    int64_t objectId_ = 0;
    std::string className_ = kDefaultGameObjectClass;
    std::map<std::string, DesktopValue> fields_;
    std::map<std::string, DesktopValue> newObjectFields_;
    std::set<std::string> dirty_;
};
