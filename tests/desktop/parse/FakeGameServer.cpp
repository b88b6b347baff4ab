/*
 * Plays the game's server in memory, so that client code can be tested without a network. Each
 * request enters through handle, which turns it into a Seen record, lets a test answer in the
 * server's place, checks the application id and repeated request ids, and passes the rest to
 * route. Route reads and changes the stored users, sessions, installations and class objects, and
 * marks the record as applied when a write took effect. The records stay in seen in order of
 * arrival, for tests to inspect.
 */
#include "desktop/parse/FakeGameServer.h"

#include <algorithm>
#include <memory>

namespace desktoptest {

namespace {

bool parse(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

// A percent sign is decoded only when two characters follow it, otherwise it is copied as it is.
// "%41+b" becomes "A b".
std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// The query is split before its values are decoded, so an encoded "&" inside a value does not cut
// it short. Keys are not decoded, a pair without "=" is dropped, and the last of several equal
// keys wins.
std::map<std::string, std::string> queryParams(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        if (eq != std::string::npos) out[pair.substr(0, eq)] = decode(pair.substr(eq + 1));
        start = end + 1;
    }
    return out;
}

// The name must match exactly, including case, and be followed by a colon and one space. A missing
// header gives an empty text.
std::string header(const std::vector<std::string>& headers, const std::string& name) {
    for (const std::string& h : headers)
        if (h.rfind(name + ": ", 0) == 0) return h.substr(name.size() + 2);
    return "";
}

// A condition that is no object, such as the null left by a query without one, matches everything.
// Apart from $exists, conditions are plain equality, and a field the object lacks compares as
// null.
bool matches(const Json::Value& object, const Json::Value& where) {
    if (!where.isObject()) return true;
    for (const std::string& key : where.getMemberNames()) {
        const Json::Value& cond = where[key];
        if (cond.isObject() && cond.isMember("$exists")) {
            if (object.isMember(key) != cond["$exists"].asBool()) return false;
        } else if (object[key] != cond) {
            return false;
        }
    }
    return true;
}

}  // namespace

FakeGameServer::Result FakeGameServer::reply(long status, const Json::Value& body) const {
    Result r;
    // An answer arrived, which is all this flag says: error replies carry it too and differ only
    // in their status.
    r.ok = true;
    r.status = status;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    r.body = Json::writeString(w, body);
    return r;
}

FakeGameServer::Result FakeGameServer::error(long status, int code, const std::string& text) const {
    Json::Value body;
    body["code"] = code;
    body["error"] = text;
    return reply(status, body);
}

// Searches by the owner that was set when the object was created. The pointer leads into the
// server's own storage, so later writes show through it.
const Json::Value* FakeGameServer::objectOf(const std::string& className, const std::string& userId) {
    for (auto& [id, object] : classes_[className])
        if (object["owner"]["objectId"].asString() == userId) return &object;
    return nullptr;
}

const Json::Value* FakeGameServer::user(const std::string& userId) const {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second;
}

// Lists only writes that changed something, as "POST users" for a new user; refused requests are
// in seen but not here.
std::vector<std::string> FakeGameServer::appliedWrites() const {
    std::vector<std::string> out;
    for (const Seen& s : seen)
        if (s.applied) out.push_back(s.method + " " + s.path);
    return out;
}

std::vector<std::string> FakeGameServer::sessionTokens() const {
    return allTokens_;
}

FakeGameServer::Result FakeGameServer::handle(const Request& request) {
    Seen s;
    s.method = request.method;
    // A URL outside the root is kept whole, so it matches no path and ends as an unknown route.
    std::string rest =
        request.url.rfind(root_ + "/", 0) == 0 ? request.url.substr(root_.size() + 1) : request.url;
    size_t q = rest.find('?');
    s.path = rest.substr(0, q);
    if (q != std::string::npos) s.query = rest.substr(q + 1);
    s.requestId = header(request.headers, "X-Parse-Request-Id");
    s.sessionToken = header(request.headers, "X-Parse-Session-Token");
    s.applicationId = header(request.headers, "X-Parse-Application-Id");
    s.clientKey = header(request.headers, "X-Parse-Client-Key");
    if (!request.body.empty()) parse(request.body, s.body);
    // While the server is down a request is still recorded, but nothing is applied and its id is
    // not remembered, so it can be sent again later.
    if (!up) {
        seen.push_back(s);
        Result r;
        r.error = "Failed to connect to the server: Connection refused";
        return r;
    }
    // An answer from the test skips every check below and leaves the request id unused. An empty
    // optional lets the request go its normal way.
    if (override) {
        if (std::optional<Result> r = override(s)) {
            seen.push_back(s);
            return *r;
        }
    }
    Result r;
    // An empty applicationId on the server accepts requests from any application.
    if (!applicationId.empty() && s.applicationId != applicationId) {
        r = error(403, 0, "unauthorized");
    } else if (request.method != "GET" && !s.requestId.empty() && answered_.count(s.requestId)) {
        r = error(400, 159, "Duplicate request");
    } else {
        r = route(s);
        // Refused writes are remembered as well, so a retry has to bring a new id to be looked at
        // again. Reads may repeat freely.
        if (request.method != "GET" && !s.requestId.empty()) answered_[s.requestId] = r;
    }
    // Recorded only after routing, because route sets the applied mark on this record.
    seen.push_back(s);
    // The write has taken effect and its id is stored, but the client sees a broken connection. If
    // it retries with the same id it gets error 159, which tells it that the first attempt
    // arrived. The switch turns itself off after one write.
    if (s.applied && loseNextWriteAnswer) {
        loseNextWriteAnswer = false;
        Result lost;
        lost.error = "Connection reset by peer";
        return lost;
    }
    return r;
}

FakeGameServer::Result FakeGameServer::route(Seen& s) {
    auto sessionUser = [&]() -> std::string {
        auto it = sessions_.find(s.sessionToken);
        return it == sessions_.end() ? "" : it->second;
    };
    // Users, tokens and objects draw from one counter: if it stands at 5, a new user becomes u5
    // and its session r:token6.
    auto newSession = [&](const std::string& userId) {
        std::string token = "r:token" + std::to_string(nextId_++);
        sessions_[token] = userId;
        allTokens_.push_back(token);
        return token;
    };
    // An unknown token is refused on every route, while a request without one goes on and each
    // route decides whether it needs a user.
    if (!s.sessionToken.empty() && sessionUser().empty()) return error(400, 209, "Invalid session token");
    const std::map<std::string, std::string> params = queryParams(s.query);

    if (s.method == "GET" && s.path == "config") {
        Json::Value body;
        body["params"] = configParams;
        return reply(200, body);
    }
    if (s.method == "POST" && s.path == "users") {
        const std::string anon = s.body["authData"]["anonymous"]["id"].asString();
        if (anon.empty()) return error(400, 252, "no auth data");
        // The anonymous id identifies the player: sending it again returns the same user with
        // status 200 and a further session, and the earlier tokens stay valid. Nothing is marked
        // as applied in that case.
        for (auto& [id, fields] : users_) {
            if (fields["authData"]["anonymous"]["id"].asString() == anon) {
                Json::Value body = fields;
                body["objectId"] = id;
                body["sessionToken"] = newSession(id);
                return reply(200, body);
            }
        }
        const std::string id = "u" + std::to_string(nextId_++);
        users_[id]["authData"] = s.body["authData"];
        s.applied = true;
        Json::Value body;
        body["objectId"] = id;
        body["sessionToken"] = newSession(id);
        return reply(201, body);
    }
    if (s.method == "GET" && s.path == "users/me") {
        const std::string id = sessionUser();
        // Only a request without a token gets here with an empty id, since unknown tokens were
        // turned away above.
        if (id.empty()) return error(400, 209, "Invalid session token");
        Json::Value body = users_[id];
        body["objectId"] = id;
        body["sessionToken"] = s.sessionToken;
        return reply(200, body);
    }
    if (s.method == "POST" && s.path == "logout") return reply(200, Json::Value(Json::objectValue));
    if (s.method == "PUT" && s.path.rfind("users/", 0) == 0) {
        const std::string id = s.path.substr(6);
        // A session may change only its own user. Without a session the id would have to be empty
        // to match, and then no such user is found.
        if (sessionUser() != id || !users_.count(id)) return error(400, 206, "cannot modify user");
        // Fields are replaced one by one, and those the request leaves out keep their values.
        for (const std::string& key : s.body.getMemberNames()) users_[id][key] = s.body[key];
        s.applied = true;
        // The boards read the link and the name from the player's object.
        for (auto& [className, objects] : classes_)
            for (auto& [oid, object] : objects)
                if (object["owner"]["objectId"].asString() == id)
                    for (const char* key : {"fbId", "displayName"})
                        if (users_[id].isMember(key)) object[key] = users_[id][key];
        Json::Value body;
        body["updatedAt"] = "now";
        return reply(200, body);
    }
    if (s.method == "POST" && s.path == "installations") {
        const std::string iid = s.body["installationId"].asString();
        if (iid.empty() || !s.body["deviceType"].isString())
            return error(400, 135, "deviceType must be specified");
        // Channels are added to those the installation already has, so registering again does not
        // remove earlier ones.
        for (const Json::Value& c : s.body["channels"]["objects"]) installations[iid].insert(c.asString());
        s.applied = true;
        Json::Value body;
        body["objectId"] = "i" + iid.substr(0, 4);
        return reply(201, body);
    }
    if (s.path.rfind("classes/", 0) == 0) {
        std::string rest = s.path.substr(8);
        // "classes/Game/o3" gives the class Game and the id o3, while "classes/Game" gives an
        // empty id and so means the whole class.
        size_t slash = rest.find('/');
        const std::string className = rest.substr(0, slash);
        const std::string id = slash == std::string::npos ? "" : rest.substr(slash + 1);
        auto& objects = classes_[className];
        if (s.method == "GET" && id.empty()) {
            Json::Value where;
            if (params.count("where") && !parse(params.at("where"), where))
                return error(400, 102, "bad where");
            std::vector<Json::Value> rows;
            for (auto& [oid, object] : objects)
                if (matches(object, where)) rows.push_back(object);
            if (params.count("order")) {
                std::vector<std::string> keys;
                std::string order = params.at("order");
                size_t start = 0;
                // "-score,name" gives the keys "-score" and "name", compared in that order.
                while (start <= order.size()) {
                    size_t end = order.find(',', start);
                    if (end == std::string::npos) end = order.size();
                    keys.push_back(order.substr(start, end - start));
                    start = end + 1;
                }
                // Rows equal in all keys keep the order they were collected in, so results are
                // repeatable.
                std::stable_sort(rows.begin(), rows.end(), [&](const Json::Value& a, const Json::Value& b) {
                    for (const std::string& k : keys) {
                        bool desc = !k.empty() && k[0] == '-';
                        std::string key = desc ? k.substr(1) : k;
                        const Json::Value& x = a[key];
                        const Json::Value& y = b[key];
                        // Equal values must move on to the next key. Under a descending key the
                        // reversal below would otherwise put each of the two before the other,
                        // which breaks the sort.
                        if (x == y) continue;
                        // Numbers compare by value because jsoncpp orders by type first and would
                        // put the integer 9 before the double 2.5.
                        bool less = x.isNumeric() && y.isNumeric() ? x.asDouble() < y.asDouble() : x < y;
                        return desc ? !less : less;
                    }
                    return false;
                });
            }
            // Without a limit at most 100 rows are returned; a limit of 0 gives an empty list.
            size_t limit = params.count("limit") ? std::stoul(params.at("limit")) : 100;
            Json::Value body;
            body["results"] = Json::Value(Json::arrayValue);
            for (size_t i = 0; i < rows.size() && i < limit; ++i) body["results"].append(rows[i]);
            return reply(200, body);
        }
        const std::string user = sessionUser();
        // The server fills these fields itself, so a write that names one is refused as a whole
        // before anything changes.
        for (const char* key : {"owner", "fbId", "displayName"})
            if (s.method != "GET" && s.body.isMember(key)) return error(400, 119, "kept by the server");
        // An empty schema allows every column. Otherwise a single unknown key refuses the whole
        // write.
        if (s.method != "GET" && !schema.empty())
            for (const std::string& key : s.body.getMemberNames())
                if (!schema.count(key)) return error(400, 119, "no such column: " + key);
        if (s.method == "POST" && id.empty()) {
            if (user.empty()) return error(400, 209, "Invalid session token");
            // Each player has at most one object per class.
            if (objectOf(className, user)) return error(400, 137, "this player already has a game object");
            const std::string oid = "o" + std::to_string(nextId_++);
            Json::Value object = s.body;
            object["objectId"] = oid;
            object["owner"]["__type"] = "Pointer";
            object["owner"]["className"] = "_User";
            object["owner"]["objectId"] = user;
            // Everyone may read the object but only its owner may write it; the update route below
            // checks this entry.
            object["ACL"] = Json::Value(Json::objectValue);
            object["ACL"]["*"]["read"] = true;
            object["ACL"][user]["read"] = true;
            object["ACL"][user]["write"] = true;
            // Takes over a link or name the user got before the object existed. Later changes
            // arrive through the update of the user.
            for (const char* key : {"fbId", "displayName"})
                if (users_[user].isMember(key)) object[key] = users_[user][key];
            // The stamp is a rising counter, so ordering by createdAt gives the order of creation.
            object["createdAt"] = nextStamp_++;
            objects[oid] = object;
            s.applied = true;
            Json::Value body;
            body["objectId"] = oid;
            body["createdAt"] = object["createdAt"];
            return reply(201, body);
        }
        if (s.method == "PUT" && !id.empty()) {
            auto it = objects.find(id);
            // An object the session may not write is, to it, an object that is not there.
            if (it == objects.end() || user.empty() || !it->second["ACL"][user]["write"].asBool())
                return error(404, 101, "Object not found.");
            Json::Value body;
            body["updatedAt"] = "now";
            for (const std::string& key : s.body.getMemberNames()) {
                const Json::Value& v = s.body[key];
                // An increment works on the stored value, with a missing field counting as 0: 40
                // and an amount of 5 give 45, and a new field gets 5. The sum goes back in the
                // reply because the client cannot know it, whereas plain values are not echoed.
                if (v.isObject() && v["__op"].asString() == "Increment") {
                    it->second[key] = it->second[key].asInt64() + v["amount"].asInt64();
                    body[key] = it->second[key];
                } else {
                    it->second[key] = v;
                }
            }
            s.applied = true;
            return reply(200, body);
        }
    }
    // Reading a single object by its id also ends here, as does any method the branches above do
    // not handle.
    return error(404, 0, "unknown route " + s.method + " " + s.path);
}

}  // namespace desktoptest
