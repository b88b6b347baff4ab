#pragma once
// The host class "ParseManager" as both backend hosts (the local store and the game server) put it on
// the host bridge: its methods, listed once, and the game's natives its answers go through.

#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"

namespace parse_manager {

// The host class the game looks its backend methods up in.
constexpr const char* kClassName = "ParseManager";
// The game object's class when the game has not named one yet.
constexpr const char* kDefaultGameObjectClass = "Lumerith";
// Rows a leaderboard answer holds at most.
constexpr int kBoardLimit = 100;

// The game's natives a backend host answers through, spelled once.
constexpr const char* kGameDataNative = "ParseManager.gameDataCallBack";
constexpr const char* kAnonymousUserNative = "ParseManager.enableAutomaticAnonymousUserCallBack";
constexpr const char* kRefreshUserNative = "ParseManager.refreshUserCallback";
constexpr const char* kFacebookLinkNative = "ParseManager.linkCurrentUserWithFacebookCallBack";
constexpr const char* kSaveObjectNative = "ParseManager.saveUserGameObjectCallback";
constexpr const char* kInitObjectNative = "ParseManager.initGameObjectCallback";
constexpr const char* kFriendsBoardNative = "ParseManager.getFBFriendsScoreSortedCallback";
constexpr const char* kGlobalBoardNative = "ParseManager.getFBPlayersScoreSortedCallback";

// initGameObject answers: a fresh object, or one loaded that must replace the device's record.
constexpr int kObjectCreated = 1;
constexpr int kObjectLoaded = 2;
constexpr int kObjectFailed = 0;

/// \brief The method table of a backend host class `Host`, which declares one handler per row and
/// befriends `MethodTable<Host>` (its handlers are private). Adding a method: one row here and its
/// handler in each host.
template <class Host>
struct MethodTable {
    using Handler = engine::HostValue (Host::*)(const std::vector<engine::HostValue>&);
    struct Method {
        const char* name;
        const char* signature;
        Handler handler;
    };

    static const std::vector<Method>& methods() {
        using M = Host;
        static const std::vector<Method> kMethods = {
            {"getGameDataFromParse", "(I)V", &M::getGameDataFromParse},
            {"enableAutomaticAnonymousUser", "()V", &M::enableAutomaticAnonymousUser},
            {"refreshUser", "()V", &M::refreshUser},
            {"getUserID", "()Ljava/lang/String;", &M::getUserID},
            {"logOutUser", "()V", &M::logOutUser},
            {"isAnonymousUser", "()Z", &M::isAnonymousUser},
            {"initGameObject", "(Ljava/lang/String;)V", &M::initGameObject},
            {"saveIntValueInUserGameObject", "(Ljava/lang/String;I)V", &M::saveIntValueInUserGameObject},
            {"savefloatValueInUserGameObject", "(Ljava/lang/String;F)V", &M::savefloatValueInUserGameObject},
            {"saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V", &M::saveBoolValueInUserGameObject},
            {"saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V",
             &M::saveStringValueInUserGameObject},
            {"incrementAndSaveKey", "(Ljava/lang/String;I)V", &M::incrementAndSaveKey},
            {"getIntValueInUserGameObject", "(Ljava/lang/String;I)I", &M::getIntValueInUserGameObject},
            {"getfloatValueInUserGameObject", "(Ljava/lang/String;D)D", &M::getfloatValueInUserGameObject},
            {"getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z", &M::getBoolValueInUserGameObject},
            {"getStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
             &M::getStringValueInUserGameObject},
            {"saveGameObjectEventually", "()V", &M::saveGameObjectEventually},
            {"saveUserGameObject", "()V", &M::saveUserGameObject},
            {"saveUserEventually", "()V", &M::saveUserEventually},
            {"saveIntValueInUserObject", "(Ljava/lang/String;I)V", &M::saveIntValueInUserObject},
            {"linkCurrentUserWithFacebook", "()V", &M::linkCurrentUserWithFacebook},
            {"hasLoggedIntoFacebook", "()Z", &M::hasLoggedIntoFacebook},
            {"getFBFriendsScoreSorted", "(Ljava/lang/String;)V", &M::getFBFriendsScoreSorted},
            {"getFBPlayersScoreSorted", "(Ljava/lang/String;)V", &M::getFBPlayersScoreSorted},
            {"subscribeToChannel", "(Ljava/lang/String;)V", &M::subscribeToChannel},
        };
        return kMethods;
    }

    /// \brief Every (method, signature) of the table, in table order.
    static std::vector<std::pair<std::string, std::string>> keys() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Method& m : methods()) out.emplace_back(m.name, m.signature);
        return out;
    }
};

}  // namespace parse_manager
