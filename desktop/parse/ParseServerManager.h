#pragma once

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopBackendHost.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopValue.h"
#include "desktop/ParseManagerMethods.h"
#include "desktop/parse/ParseTransport.h"
#include "engine/host/HostValue.h"

namespace engine {
class HostClass;
}

class DesktopOptions;

/// \brief The class "ParseManager" on the host bridge answered by a game server over the Parse REST
/// API: the same methods and natives as the local host, with the server keeping the players.
///
/// The game never waits on the network. Reads and single-key writes use the working copy of the game
/// object; a save turns the changed members into one request that is first written to the outbox in
/// the local store and then sent, oldest first. A save the server does not take because it cannot be
/// reached stays in the outbox and is sent again later (after a restart too); each carries its own
/// request id, sent as X-Parse-Request-Id, so a save that reached the server before its answer was
/// lost is not applied twice. Requests go over the transport's worker thread; their answers are taken
/// in on the main thread at the start of a frame, so no native is ever called inside a request.
///
/// The device signs up anonymously (authData "anonymous" with an id of its own) and keeps the id and
/// the session token in the local store, per server and profile. The Facebook link is simulated, as on
/// the local host: a 15-digit id stored on the user ("fbId", with the name as "displayName"; a new
/// player's name is its profile). The server keeps, beside the game's own members, "owner" (the user)
/// and copies of "fbId" and "displayName" on the player's object, which the leaderboards show; the
/// working copy leaves them out, and the server sets the object's owner and permissions itself.
///
/// The application id and client key are settings (the "secrets" parseApplicationId and
/// parseClientKey); neither they nor the session token are ever logged.
class ParseServerManager final : public DesktopBackendHost {
public:
    /// \brief The host class the game looks its methods up in.
    static constexpr const char* kClassName = parse_manager::kClassName;
    /// \brief The game object's class when the game has not named one yet.
    static constexpr const char* kDefaultGameObjectClass = parse_manager::kDefaultGameObjectClass;
    /// \brief Rows a leaderboard answer holds at most.
    static constexpr int kBoardLimit = parse_manager::kBoardLimit;
    /// \brief Members of the player's object that the host keeps for itself.
    static constexpr const char* kOwnerKey = "owner";
    static constexpr const char* kPlayerNameKey = "displayName";
    static constexpr const char* kFacebookIdKey = "fbId";

    /// \brief A host over the server the options name, keeping its sign-in and outbox in `store`,
    /// speaking through `transport`. `store` and `options` must outlive it.
    ParseServerManager(DesktopStore& store, const DesktopOptions& options,
                       std::unique_ptr<ParseTransport> transport);
    /// \brief Leaves the bridge; what is still in the outbox stays there for the next run.
    ~ParseServerManager() override;
    ParseServerManager(const ParseServerManager&) = delete;
    ParseServerManager& operator=(const ParseServerManager&) = delete;

    void registerOnBridge() override;
    void unregisterFromBridge() override;

    /// \brief Every (method, signature) the class answers, in table order.
    static std::vector<std::pair<std::string, std::string>> methodKeys();

    const std::string& currentUserId() const override { return session_.userId; }
    bool hasGameObject() const override { return !objectId_.empty(); }
    const std::map<std::string, DesktopValue>& gameObjectFields() const override { return fields_; }
    const std::set<std::string>& unsavedKeys() const override { return dirty_; }
    void setNewObjectFields(std::map<std::string, DesktopValue> fields) override {
        newObjectFields_ = std::move(fields);
    }
    std::vector<std::string> recordLines() const override;

    /// \brief The server's id of the player's game object; "" before it is loaded.
    const std::string& gameObjectId() const { return objectId_; }
    /// \brief Saves waiting for the server (in the outbox, the one under way included).
    size_t outboxSize() const { return outbox_.size(); }
    /// \brief False after a request found no server, until one gets an answer again.
    bool serverReachable() const { return reachable_; }
    /// \brief For runs whose time is counted in frames (headless, the autoplay): each request is
    /// waited for before the call returns, so the answer is there at the start of the next frame and
    /// a frame never outruns the network. Its answer still reaches the game a frame later.
    void setLockstep(bool lockstep) { lockstep_ = lockstep; }
    /// \brief Takes in the answers that have arrived and sends what is due (called every frame).
    void tick();
    /// \brief Waits up to `seconds` for the outbox to empty, taking answers in meanwhile; gives up at
    /// once when the server cannot be reached. True when nothing is left to send. For the end of a run.
    bool flush(double seconds);

    /// \brief A value of the game object as the REST API carries it; null for none.
    static Json::Value toJson(const DesktopValue& value);
    /// \brief A member the server sent, as a value; false for a kind the game cannot hold (objects,
    /// lists, dates, null), which the working copy leaves out.
    static bool fromJson(const Json::Value& json, DesktopValue& out);
    /// \brief True for a key the host may put in a query: 1 to 64 letters, digits and '_'.
    static bool isPlainKey(const std::string& key);

private:
    friend struct parse_manager::MethodTable<ParseServerManager>;
    using Args = std::vector<engine::HostValue>;

    // Answers of the transport, handed over from its thread.
    struct Inbox {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::function<void()>> answers;
    };
    using Reply = ParseTransport::Result;
    using Done = std::function<void(const Reply&)>;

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

    // The wire.
    void send(const std::string& method, const std::string& path, const std::string& body, bool withSession,
              const std::string& requestId, Done done);
    void signUp(std::function<void(bool)> then);
    void loadObject(std::function<void(int)> then);
    void answerBoard(const char* native, const std::string& scoreKey, bool friends);

    // The working copy and the outbox.
    void setMember(const std::string& key, DesktopValue value, const char* method);
    const DesktopValue* member(const std::string& key) const;
    /// Queues the changed members (and `increments`) as one save; false when there is no object or
    /// the save could not be kept. `seq` receives its place in the outbox (0: nothing to send).
    bool queueSave(const char* why, const std::map<std::string, int64_t>& increments, int64_t* seq);
    bool queue(const std::string& method, const std::string& path, const Json::Value& body, int64_t* seq);
    void pump();
    void delivered(const DesktopStore::OutboxEntry& entry, const Reply& reply);
    bool splitRefusedSave(const DesktopStore::OutboxEntry& entry, const Reply& reply);
    void settleSaveAnswers(int64_t upTo, bool ok);
    void whenOutboxEmpty(std::function<void(bool)> then);
    void keepSession();
    void wake();
    std::string serverKey() const;

    DesktopStore& store_;
    const DesktopOptions& options_;
    std::unique_ptr<ParseTransport> transport_;
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<engine::HostClass> class_;
    // Cleared when the host goes: what the frame queue still holds for it then does nothing.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    bool wakePosted_ = false;
    bool lockstep_ = false;

    DesktopStore::ServerSession session_;
    std::string facebookId_;
    std::map<std::string, DesktopValue> userFields_;
    std::string className_ = kDefaultGameObjectClass;
    std::string objectId_;
    std::map<std::string, DesktopValue> fields_;
    std::map<std::string, DesktopValue> newObjectFields_;
    std::set<std::string> dirty_;

    std::deque<DesktopStore::OutboxEntry> outbox_;
    bool sending_ = false;
    bool reachable_ = true;
    int failedAttempts_ = 0;
    std::chrono::steady_clock::time_point retryAt_{};
    // Immediate saves waiting for their request to reach the server: (outbox place, answer owed).
    std::vector<int64_t> saveAnswers_;
    // Who waits for the outbox to empty (the object's load goes after the saves before it).
    std::vector<std::function<void(bool)>> outboxWaiters_;
};
