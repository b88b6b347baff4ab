#pragma once
// A small game server in memory speaking the part of the Parse REST API the desktop's server backend
// uses: anonymous sign-up, /users/me, user updates, one class of game objects with owner-only writes,
// queries ordered by a key, Increment, installations with channels, the config, and request ids that
// make a repeated write count once. Tests switch it off and on, and can put any answer in its mouth.

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/parse/ParseTransport.h"

namespace desktoptest {

class FakeGameServer {
public:
    using Request = ParseTransport::Request;
    using Result = ParseTransport::Result;

    /// One request as the server saw it.
    struct Seen {
        std::string method;
        std::string path;   // below the root, without the query
        std::string query;  // decoded
        std::string requestId;
        std::string sessionToken;
        std::string applicationId;
        std::string clientKey;
        Json::Value body;
        bool applied = false;  // a write that changed something (not a repeat, not refused)
    };

    explicit FakeGameServer(std::string root) : root_(std::move(root)) {}

    /// False: every request fails as with no server there.
    bool up = true;
    /// When it returns an answer, that is the answer (the request is still recorded).
    std::function<std::optional<Result>(const Seen&)> override;
    /// Applies the next write and then loses its answer, as a connection that drops at the wrong time.
    bool loseNextWriteAnswer = false;
    /// What the server's config holds.
    Json::Value configParams = Json::Value(Json::objectValue);
    /// The keys a game object may have; a save naming another is refused whole (code 119), as the
    /// real server's locked schema does. Empty: any key.
    std::set<std::string> schema;
    /// The application id the server insists on ("" takes any).
    std::string applicationId;

    std::vector<Seen> seen;

    Result handle(const Request& request);

    /// The objects of a class, by id.
    std::map<std::string, Json::Value>& objects(const std::string& className) { return classes_[className]; }
    /// The one object `userId` owns in `className`, or null.
    const Json::Value* objectOf(const std::string& className, const std::string& userId);
    /// A user's record (fields the client set), or null.
    const Json::Value* user(const std::string& userId) const;
    /// An installation's channels, by installation id.
    std::map<std::string, std::set<std::string>> installations;
    /// Writes that were applied, in order ("PUT classes/Lumerith/abc").
    std::vector<std::string> appliedWrites() const;
    /// Every session token the server has handed out.
    std::vector<std::string> sessionTokens() const;
    /// Ends every session (the next request with one gets code 209).
    void revokeSessions() { sessions_.clear(); }

private:
    Result reply(long status, const Json::Value& body) const;
    Result error(long status, int code, const std::string& text) const;
    Result route(Seen& s);

    std::string root_;
    std::map<std::string, Json::Value> users_;     // id → fields (authData, facebookId…)
    std::map<std::string, std::string> sessions_;  // token → user id
    std::vector<std::string> allTokens_;
    std::map<std::string, std::map<std::string, Json::Value>> classes_;
    std::map<std::string, Result> answered_;  // request id → first answer
    int nextId_ = 1;
    int nextStamp_ = 1;
};

/// The transport the host is given: every request goes to `server`, answered before `start` returns.
class FakeGameServerTransport final : public ParseTransport {
public:
    explicit FakeGameServerTransport(std::shared_ptr<FakeGameServer> server) : server_(std::move(server)) {}
    void start(Request request, std::function<void(Result)> done) override { done(server_->handle(request)); }

private:
    std::shared_ptr<FakeGameServer> server_;
};

}  // namespace desktoptest
