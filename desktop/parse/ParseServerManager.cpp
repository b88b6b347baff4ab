// The backend host over a game server. Sections: helpers, the method table, registration and the
// frame pump, the wire, sign-in and the user, the game object, the outbox, tuning data, channels,
// Facebook, leaderboards.

#include "desktop/parse/ParseServerManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <thread>

#include "desktop/DesktopDelivery.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/HostMethodTable.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostList.h"
#include "engine/scene/Director.h"

using engine::HostValue;

namespace {

// ---- helpers -------------------------------------------------------------------------------------

// The game's natives this host answers through, spelled once.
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

// The server's error codes the host acts on.
constexpr int kInvalidSessionToken = 209;
// Refusals of one member that take the whole save down with it: an unknown key, a wrong type.
constexpr int kOperationForbidden = 119;
constexpr int kIncorrectType = 111;
constexpr int kInvalidKeyName = 105;
// A request id the server has seen: the save reached it before, its answer was lost on the way.
constexpr int kDuplicateRequest = 159;

// The config parameter holding the seven tuning texts, in slot order.
constexpr const char* kTuningParam = "tuningTexts";

// Waits between attempts to reach a server that did not answer, growing to half a minute.
constexpr double kFirstRetrySeconds = 1.0;
// delivered() doubles the wait from kFirstRetrySeconds and cuts it off here.
constexpr double kLongestRetrySeconds = 30.0;

// The device type installations are made with: the platform the game reports itself as.
constexpr const char* kDeviceType = "android";

// The empty indentation makes jsoncpp write everything on one line without padding. Request
// bodies, outbox entries and the where filters of queries are made with it.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

// Returns false for malformed text and drops the parser's messages. A bare number or string is
// valid input to jsoncpp as well, so a true result does not mean an object: callers test
// isObject() before they look up a member by name.
bool parseJson(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

// Keeps the unreserved characters of a URL and writes each other byte as % and two hex digits, so
// the start of a where filter, {"a, becomes %7B%22a. Text in UTF-8 is encoded byte by byte.
std::string percentEncode(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: a byte of 0x80 or more would be negative as a plain
    // char, which isalnum() does not accept and which would index kHex below its start. The byte
    // 0xC3 gives c >> 4 = 12 and c & 15 = 3, hence %C3.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A version-4 UUID from the kernel's pool (never from the game's generator).
std::string newUuid() {
    std::string hex = DesktopStore::randomId(64);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < 32; ++i) {
        char c = kHex[static_cast<unsigned char>(hex[i]) % 16];
        if (i == 12) c = '4';
        // Digit 12 is the fixed version number 4. Digit 16 carries the variant, which allows only
        // 8, 9, a or b: 8 plus a remainder of 0 to 3.
        if (i == 16) c = kHex[8 + static_cast<unsigned char>(hex[i]) % 4];
        out += c;
        // The dashes after digits 7, 11, 15 and 19 give the usual groups of 8, 4, 4, 4 and 12.
        if (i == 7 || i == 11 || i == 15 || i == 19) out += '-';
    }
    return out;
}

// The server's error as "code 119: Permission denied", for log lines; the body may be anything.
std::string describeError(const ParseTransport::Result& r) {
    // ok says whether an answer came at all, whatever its status. A 404 has ok set and is
    // described from its body below; only a request that got no answer carries its reason in
    // r.error.
    if (!r.ok) return "no answer (" + r.error + ")";
    Json::Value body;
    if (parseJson(r.body, body) && body.isObject() && body["code"].isInt())
        return engine::stringFormat("HTTP %ld, code %d: %s", r.status, body["code"].asInt(),
                                    body["error"].isString() ? body["error"].asString().c_str() : "");
    return engine::stringFormat("HTTP %ld", r.status);
}

// Zero stands for "no code": no answer came, the body is not a JSON object, or it has no integer
// code. Callers compare with one of the non-zero constants above, so zero matches none of them.
int errorCode(const ParseTransport::Result& r) {
    Json::Value body;
    if (r.ok && parseJson(r.body, body) && body.isObject() && body["code"].isInt())
        return body["code"].asInt();
    return 0;
}

bool succeeded(const ParseTransport::Result& r) {
    return r.ok && r.status >= 200 && r.status < 300;
}

// A 2xx answer whose body is a JSON object; anything else is a failure the caller falls back from.
bool objectAnswer(const ParseTransport::Result& r, Json::Value& out, const char* what) {
    // Failures are logged here under the name given in what, so callers only pass the failure on.
    // out may be used only after a true result.
    if (!succeeded(r)) {
        ENGINE_LOG_ERROR("game server: %s failed: %s", what, describeError(r).c_str());
        return false;
    }
    if (!parseJson(r.body, out) || !out.isObject()) {
        ENGINE_LOG_ERROR("game server: %s: the answer is not a JSON object (%zu bytes); taken as a failure",
                         what, r.body.size());
        return false;
    }
    return true;
}

// Worth sending again later: no server, or a server that could not take it just now.
bool transient(const ParseTransport::Result& r) {
    // delivered() keeps a save in the outbox on these answers and treats the rest as final: a 503,
    // a 429 (too many requests) or a 408 (request timeout) is tried again later, while a 404 is
    // not.
    return !r.ok || r.status >= 500 || r.status == 429 || r.status == 408;
}

// The form in which the server's REST interface refers to another object; loadObject() compares
// the owner member with it.
Json::Value userPointer(const std::string& userId) {
    Json::Value p;
    p["__type"] = "Pointer";
    p["className"] = "_User";
    p["objectId"] = userId;
    return p;
}

// Members that the server or this host looks after. setMember() refuses them, loadObject() keeps
// them out of the game's members and saveUserEventually() leaves them out of what it sends, so the
// game can neither see nor overwrite them this way.
bool hostKey(const std::string& key) {
    return key == ParseServerManager::kOwnerKey || key == ParseServerManager::kPlayerNameKey ||
           key == ParseServerManager::kFacebookIdKey || key == "objectId" || key == "createdAt" ||
           key == "updatedAt" || key == "ACL";
}

}  // namespace

// ---- the method table ----------------------------------------------------------------------------

const std::vector<ParseServerManager::Method>& ParseServerManager::methods() {
    using M = ParseServerManager;
    // The signatures are JNI descriptors, and each handler reads its arguments with the accessors
    // that match: F goes with asFloat(), D with asDouble(). The float setter takes F while the
    // float getter takes and returns D, so change a signature and its handler together.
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

std::vector<std::pair<std::string, std::string>> ParseServerManager::methodKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Method& m : methods()) keys.emplace_back(m.name, m.signature);
    return keys;
}

// ---- registration and the frame pump -------------------------------------------------------------

ParseServerManager::ParseServerManager(DesktopStore& store, const DesktopOptions& options,
                                       std::unique_ptr<ParseTransport> transport)
    : store_(store), options_(options), transport_(std::move(transport)), inbox_(std::make_shared<Inbox>()) {}

ParseServerManager::~ParseServerManager() {
    // The bridge lets go first, so no game call can enter a half-destroyed object. Functions
    // already posted to the scheduler hold only a weak reference to life_; once it is false or
    // gone they return without touching this object.
    unregisterFromBridge();
    *life_ = false;
    // The worker stops before the inbox it hands answers to goes.
    transport_.reset();
}

void ParseServerManager::registerOnBridge() {
    unregisterFromBridge();
    class_ = host_table::install(this, kClassName, methods());
    // The record is about to keep a session token: only the player's own account may read it.
    if (store_.isPersistent()) {
        // The -wal and -shm files sit beside an SQLite database in write-ahead mode, and recent
        // writes, a session token among them, can be in the log before they reach the main file.
        // All three are therefore set to mode 0600. The side files need not exist at this moment,
        // which is why ENOENT is not reported.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string file = store_.path() + suffix;
            if (::chmod(file.c_str(), S_IRUSR | S_IWUSR) != 0 && errno != ENOENT)
                ENGINE_LOG_WARN("game server: cannot make %s private to this account", file.c_str());
        }
    }
    // The saves an earlier run left are sent once the device is signed in again.
    outbox_.clear();
    // The waiting saves are read only when a kept sign-in is found, in the order the store returns
    // them. Nothing is sent from here; enableAutomaticAnonymousUser() starts the pump once the
    // game asks for its user.
    if (store_.loadServerSession(serverKey(), options_.profile(), session_)) {
        for (DesktopStore::OutboxEntry& e : store_.outbox(serverKey(), options_.profile()))
            outbox_.push_back(e);
        if (!outbox_.empty())
            ENGINE_LOG_INFO("game server: %zu save(s) from an earlier run wait to be sent", outbox_.size());
    }
}

void ParseServerManager::unregisterFromBridge() {
    host_table::uninstall(class_, kClassName);
}

std::string ParseServerManager::serverKey() const {
    // One sign-in per server and application: two games on one server are two accounts.
    return options_.serverUrl() + " " + options_.secret("parseApplicationId");
}

void ParseServerManager::wake() {
    // Several calls in one frame post a single tick. wakePosted_ has no lock, so this belongs to
    // the main thread; the worker's callback in send() posts its own tick instead of calling
    // wake().
    if (wakePosted_) return;
    wakePosted_ = true;
    std::weak_ptr<bool> life = life_;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([life, this] {
        auto alive = life.lock();
        if (!alive || !*alive) return;
        // Cleared before tick() runs, because tick() may call wake() again while a retry is still
        // in the future. Clearing it afterwards would lose that request and the polling would
        // stop.
        wakePosted_ = false;
        tick();
    });
}

void ParseServerManager::tick() {
    std::deque<std::function<void()>> answers;
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        // The answers are taken out under the lock and run without it. An answer may call send(),
        // which in lockstep mode locks the same non-recursive mutex, so running answers under the
        // lock would deadlock. It also leaves the worker free to add new ones meanwhile.
        answers.swap(inbox_->answers);
    }
    for (auto& answer : answers) answer();
    // Needs no timer: while retryAt_ lies ahead, each tick posts the next one. When no session
    // exists pump() returns at once and the polling rests until signUp() pumps again.
    if (!outbox_.empty() && !sending_) {
        if (std::chrono::steady_clock::now() >= retryAt_) {
            pump();
        } else {
            wake();  // look again next frame
        }
    }
}

bool ParseServerManager::flush(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // One fresh attempt whatever the last one met; the first failure ends the wait.
    const int failuresBefore = failedAttempts_;
    while (!outbox_.empty() || sending_) {
        if (failedAttempts_ > failuresBefore && !sending_) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (!sending_) {
            // pump() holds back until retryAt_. Resetting it to the clock's epoch lets this
            // attempt go out now instead of merely posting a wake-up, which would not run while
            // this loop blocks the main thread.
            retryAt_ = {};
            pump();
            if (!sending_) break;  // nothing can go out (not signed in)
        }
        // Answers reach the inbox from the worker thread, but the posted ticks cannot run while
        // the main thread waits here. The loop therefore looks into the inbox itself every 5 ms; a
        // tick that runs later just finds it empty.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::deque<std::function<void()>> answers;
        {
            std::lock_guard<std::mutex> lock(inbox_->mutex);
            answers.swap(inbox_->answers);
        }
        for (auto& answer : answers) answer();
    }
    if (!outbox_.empty())
        ENGINE_LOG_INFO("game server: %zu save(s) kept in the outbox for the next run", outbox_.size());
    return outbox_.empty();
}

// ---- the wire ------------------------------------------------------------------------------------

void ParseServerManager::send(const std::string& method, const std::string& path, const std::string& body,
                              bool withSession, const std::string& requestId, Done done) {
    // The done callback does not run on the worker. The worker only puts the answer in the inbox,
    // and tick() or flush() calls done on the main thread, which is why the handlers in this class
    // change members without a lock.
    ParseTransport::Request request;
    request.method = method;
    // The slash is added here, so paths come without a leading one, as in "users/me". Query values
    // must already be percent-encoded by the caller.
    request.url = options_.serverUrl() + "/" + path;
    request.body = body;
    request.headers.push_back("X-Parse-Application-Id: " + options_.secret("parseApplicationId"));
    const std::string clientKey = options_.secret("parseClientKey");
    if (!clientKey.empty()) request.headers.push_back("X-Parse-Client-Key: " + clientKey);
    // The token is read from session_ at the moment of the call. A later sign-in or sign-out does
    // not change a request that has already been handed to the transport.
    if (withSession && !session_.sessionToken.empty())
        request.headers.push_back("X-Parse-Session-Token: " + session_.sessionToken);
    // Lets the server recognise a repeat of a request and answer it with kDuplicateRequest instead
    // of applying it twice. Reads pass an empty id, since repeating them changes nothing.
    if (!requestId.empty()) request.headers.push_back("X-Parse-Request-Id: " + requestId);
    if (method != "GET") request.headers.push_back("Content-Type: application/json");
    // The callback may fire on the worker while this object is being torn down. It holds the inbox
    // and the life flag weakly, so an answer that comes too late finds no inbox and is dropped.
    std::weak_ptr<Inbox> inbox = inbox_;
    std::weak_ptr<bool> life = life_;
    // Shared with the callback rather than kept on the stack, because the lockstep wait below can
    // time out and return before the callback has set it.
    auto answered = std::make_shared<bool>(false);
    transport_->start(
        std::move(request), [inbox, life, answered, this, done = std::move(done)](ParseTransport::Result r) {
            auto box = inbox.lock();
            if (!box) return;
            {
                std::lock_guard<std::mutex> lock(box->mutex);
                // Reachability is judged by whether any answer came, so an HTTP 500 still counts
                // as reached. The log line appears only when the state flips: ten failures in a
                // row give one line. saveUserGameObject() reads the flag to decide whether the
                // game should wait for an answer.
                box->answers.push_back([this, done, r = std::move(r)] {
                    bool reached = r.ok;
                    if (reached != reachable_)
                        ENGINE_LOG_INFO("game server: %s", reached ? "reachable again" : "cannot be reached");
                    reachable_ = reached;
                    done(r);
                });
                *answered = true;
            }
            box->arrived.notify_all();
            // Taken in at the start of the next frame, on the main thread.
            engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([life, this] {
                auto alive = life.lock();
                if (alive && *alive) tick();
            });
        });
    // Lockstep mode blocks the main thread until the answer is in the inbox, so an answer that
    // comes within the limit is taken in on the next frame however long the network took. It is
    // still not handled inside this call, so callers see the same order as in normal mode.
    if (lockstep_) {
        // The transport gives up on its own well within this.
        std::unique_lock<std::mutex> lock(inbox_->mutex);
        // The predicate is tested under the mutex before the first wait, so an answer that arrived
        // before this line is not missed. The callback sets the flag under the same mutex.
        inbox_->arrived.wait_for(lock, std::chrono::seconds(60), [&] { return *answered; });
        lock.unlock();
        // Taken in at the start of the next frame, whenever the worker's own note of it lands.
        wake();
    }
}

// ---- sign-in and the user ------------------------------------------------------------------------

void ParseServerManager::keepSession() {
    // A failed write is only logged: session_ in memory stays valid and this run goes on with it.
    if (!store_.saveServerSession(serverKey(), options_.profile(), session_))
        ENGINE_LOG_ERROR("game server: the sign-in could not be kept; the next run signs in again");
}

void ParseServerManager::signUp(std::function<void(bool)> then) {
    // The same anonymous id signs back in to the same player whenever the session is lost.
    if (session_.anonymousId.empty()) {
        // The id is stored before the request goes out. If the answer is lost or the game is
        // killed, the next attempt uses the same id and reaches the same player instead of making
        // a second one.
        session_.anonymousId = newUuid();
        keepSession();
    }
    // The server signs up a new player for an id it does not know and logs an existing one in for
    // an id it does, so this one request serves the first sign-in as well as a renewed session.
    Json::Value body;
    body["authData"]["anonymous"]["id"] = session_.anonymousId;
    send("POST", "users", compact(body), false, newUuid(), [this, then](const Reply& r) {
        Json::Value user;
        if (!objectAnswer(r, user, "the anonymous sign-in")) return then(false);
        if (!user["objectId"].isString() || !user["sessionToken"].isString() ||
            user["objectId"].asString().empty() || user["sessionToken"].asString().empty()) {
            ENGINE_LOG_ERROR("game server: the sign-in answer has no user id or session; taken as a failure");
            return then(false);
        }
        // True for a player this device did not hold before, false when a lost session is renewed
        // for the same player. It must be worked out before userId is overwritten, and it keeps
        // the profile name from being queued again at each renewal.
        const bool fresh = session_.userId != user["objectId"].asString();
        session_.userId = user["objectId"].asString();
        session_.sessionToken = user["sessionToken"].asString();
        if (user[kFacebookIdKey].isString()) facebookId_ = user[kFacebookIdKey].asString();
        keepSession();
        if (fresh) {
            ENGINE_LOG_INFO("game server: signed in as player %s", session_.userId.c_str());
            // The boards show a player without a Facebook link by the profile's name.
            if (!user[kPlayerNameKey].isString()) {
                // The name goes through the outbox, so a failure here does not hold up the sign-in
                // and is tried again like any other save.
                Json::Value name;
                name[kPlayerNameKey] = options_.profile();
                queue("PUT", "users/" + session_.userId, name, nullptr);
            }
        }
        // Saves that had to wait for a session go out now; pump() needs the token that was set
        // above. If queue() has already started one, sending_ makes this call do nothing.
        pump();
        then(true);
    });
}

HostValue ParseServerManager::enableAutomaticAnonymousUser(const Args&) {
    if (!session_.sessionToken.empty() && !session_.userId.empty()) {
        // Signed in on an earlier run: the device goes on as that player whatever the network says.
        pump();
        DesktopDelivery::postNative(kAnonymousUserNative, {HostValue(true)}, 1);
        return {};
    }
    // No delay is needed on this path: the handler runs from tick() or flush(), after this call
    // has returned to the game.
    signUp([](bool ok) {
        engine::HostBridge::getInstance()->invokeNative(kAnonymousUserNative, {HostValue(ok)});
    });
    return {};
}

HostValue ParseServerManager::refreshUser(const Args&) {
    if (session_.sessionToken.empty()) {
        DesktopDelivery::postNative(kRefreshUserNative, {HostValue(false)}, 1);
        return {};
    }
    send("GET", "users/me", "", true, "", [this](const Reply& r) {
        auto answer = [](bool ok) {
            engine::HostBridge::getInstance()->invokeNative(kRefreshUserNative, {HostValue(ok)});
        };
        // Tested before objectAnswer(), which would report the ended session as an ordinary
        // failure. Clearing only the token keeps the anonymous id, so signUp() comes back as the
        // same player, and the game hears the result of that sign-in as the result of its refresh.
        if (r.ok && errorCode(r) == kInvalidSessionToken) {
            // The server forgot the session (expired, or revoked): sign in again as the same player.
            ENGINE_LOG_INFO("game server: the session has ended; signing in again");
            session_.sessionToken.clear();
            keepSession();
            signUp(answer);
            return;
        }
        Json::Value user;
        if (!objectAnswer(r, user, "reading the user")) return answer(false);
        // The comparison is made against the player signed in when the answer is handled. An
        // answer that carries no objectId at all passes this test.
        if (user["objectId"].isString() && user["objectId"].asString() != session_.userId) {
            ENGINE_LOG_ERROR("game server: /users/me names another player; the answer is ignored");
            return answer(false);
        }
        if (user[kFacebookIdKey].isString()) facebookId_ = user[kFacebookIdKey].asString();
        answer(true);
    });
    return {};
}

HostValue ParseServerManager::getUserID(const Args&) {
    return session_.userId.empty() ? HostValue::null() : HostValue(session_.userId);
}

HostValue ParseServerManager::logOutUser(const Args&) {
    if (session_.userId.empty()) return {};
    // Must come before session_ is reset, because send() reads the token from there. Nobody waits
    // for the answer: the device forgets the session whatever the server says.
    if (!session_.sessionToken.empty()) send("POST", "logout", "{}", true, "", [](const Reply&) {});
    // The next sign-in is a new anonymous player; the old one stays on the boards.
    session_ = DesktopStore::ServerSession{};
    // The emptied record is written out as well; otherwise the next run would load the old token
    // and carry on as the old player.
    keepSession();
    facebookId_.clear();
    userFields_.clear();
    // Without an object id, setMember() and queueSave() refuse to work until initGameObject() has
    // succeeded for the next player, so nothing can be written to the old player's object by its
    // former id.
    objectId_.clear();
    fields_.clear();
    dirty_.clear();
    return {};
}

HostValue ParseServerManager::isAnonymousUser(const Args&) {
    // Before sign-in this is false, and so is hasLoggedIntoFacebook(). Exactly one of the two is
    // true once a user is there.
    return HostValue(!session_.userId.empty() && facebookId_.empty());
}

HostValue ParseServerManager::saveIntValueInUserObject(const Args& args) {
    if (session_.userId.empty()) {
        ENGINE_LOG_ERROR("game server: saveIntValueInUserObject(\"%s\") before sign-in; ignored",
                         args[0].asString().c_str());
        return {};
    }
    // Changes only the map in memory; saveUserEventually() is what sends it.
    userFields_[args[0].asString()] = DesktopValue::ofInt(args[1].asInt());
    return {};
}

HostValue ParseServerManager::saveUserEventually(const Args&) {
    if (session_.userId.empty()) return {};
    if (!userFields_.empty()) {
        // Starting from an object value makes the body {} rather than null when every key is left
        // out. userFields_ is kept after queuing, so each call sends the whole set again with its
        // latest values.
        Json::Value body(Json::objectValue);
        for (const auto& [key, value] : userFields_)
            if (!hostKey(key)) body[key] = toJson(value);
        queue("PUT", "users/" + session_.userId, body, nullptr);
    }
    // The user carries its game object, so a later save of the user saves the object too.
    if (!objectId_.empty()) queueSave("saveUserEventually", {}, nullptr);
    return {};
}

// ---- the game object -----------------------------------------------------------------------------

Json::Value ParseServerManager::toJson(const DesktopValue& v) {
    switch (v.type()) {
        case DesktopValue::Type::Int:
            return Json::Value(static_cast<Json::Int64>(v.intPart()));
        case DesktopValue::Type::Bool:
            return Json::Value(v.intPart() != 0);
        case DesktopValue::Type::Double:
            // JSON has no way to write NaN or infinity, so such a value goes out as 0.0.
            return std::isfinite(v.doublePart()) ? Json::Value(v.doublePart()) : Json::Value(0.0);
        case DesktopValue::Type::String:
            return Json::Value(v.stringPart());
    }
    return Json::Value();
}

bool ParseServerManager::fromJson(const Json::Value& json, DesktopValue& out) {
    if (json.isBool()) {
        out = DesktopValue::ofBool(json.asBool());
    } else if (json.isInt64()) {
        // The order of these tests matters. In jsoncpp isUInt64() and isDouble() accept ordinary
        // integers too, so a plain 7 has to be caught here or it would land in the clamping branch
        // below.
        out = DesktopValue::ofInt(json.asInt64());
    } else if (json.isUInt64()) {
        // Only numbers above the signed 64-bit range are left for this branch; 9223372036854775808
        // is held as 9223372036854775807.
        out = DesktopValue::ofInt(std::numeric_limits<int64_t>::max());
    } else if (json.isDouble()) {
        const double d = json.asDouble();
        // A whole number the server wrote as 12.0 is still the game's integer.
        if (std::nearbyint(d) == d && std::fabs(d) < 9.0e15) {
            // The bound 9.0e15 lies just under 2^53 (9007199254740992), up to which a double holds
            // each whole number exactly, so the cast changes nothing. A value such as 0.5 fails
            // the test and stays a double.
            out = DesktopValue::ofInt(static_cast<int64_t>(d));
        } else {
            out = DesktopValue::ofDouble(d);
        }
    } else if (json.isString()) {
        out = DesktopValue::ofString(json.asString());
    } else {
        // Null, lists and objects end here with out untouched. Callers choose their own fallback:
        // loadObject() leaves the member out, delivered() keeps the local value and answerBoard()
        // shows 0.
        return false;
    }
    return true;
}

bool ParseServerManager::isPlainKey(const std::string& key) {
    // Allows 1 to 64 letters, digits and underscores. Class names that pass are put into request
    // paths without encoding, so a slash, a question mark or a space must not get through here.
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void ParseServerManager::loadObject(std::function<void(int)> then) {
    // The object is looked up by its owner rather than by a stored id, so a device that signs in
    // to an existing player finds that player's object.
    Json::Value where;
    where[kOwnerKey] = userPointer(session_.userId);
    const std::string path = "classes/" + className_ + "?limit=1&where=" + percentEncode(compact(where));
    send("GET", path, "", true, "", [this, then](const Reply& r) {
        Json::Value found;
        if (!objectAnswer(r, found, "loading the game object")) return then(kObjectFailed);
        const Json::Value& results = found["results"];
        if (!results.isArray()) {
            ENGINE_LOG_ERROR("game server: the game object query has no list of results; taken as a failure");
            return then(kObjectFailed);
        }
        // Each failure above has returned already, so an empty list really means that the server
        // has no object for this player. Taking an error for "none yet" would make a second
        // object.
        if (!results.empty()) {
            const Json::Value& object = results[0];
            if (!object.isObject() || !object["objectId"].isString() ||
                object["objectId"].asString().empty()) {
                ENGINE_LOG_ERROR("game server: the game object has no id; taken as a failure");
                return then(kObjectFailed);
            }
            // Collected aside and moved over fields_ as a whole, so a member that no longer exists
            // on the server disappears from the working copy too.
            std::map<std::string, DesktopValue> loaded;
            for (const std::string& key : object.getMemberNames()) {
                if (hostKey(key)) continue;
                DesktopValue v;
                if (fromJson(object[key], v)) {
                    loaded[key] = v;
                } else {
                    ENGINE_LOG_WARN(
                        "game server: member \"%s\" of the game object is of a kind the game cannot "
                        "hold; left out",
                        key.c_str());
                }
            }
            if (object[kFacebookIdKey].isString() && facebookId_.empty())
                facebookId_ = object[kFacebookIdKey].asString();
            // A fetch replaces the working copy: what was never saved is gone, as on a phone.
            objectId_ = object["objectId"].asString();
            fields_ = std::move(loaded);
            dirty_.clear();
            return then(kObjectLoaded);
        }
        // None yet: the player's object is made. The server makes it the player's own (readable by
        // everyone for the boards, writable by its owner alone) and copies the name and link onto it.
        Json::Value body(Json::objectValue);
        // The same starting values are sent and then taken as the working copy, so nothing is
        // marked unsaved and the two sides agree without reading the object back.
        for (const auto& [key, value] : newObjectFields_) body[key] = toJson(value);
        send("POST", "classes/" + className_, compact(body), true, newUuid(),
             [this, then](const Reply& made) {
                 Json::Value answer;
                 if (!objectAnswer(made, answer, "making the game object")) return then(kObjectFailed);
                 if (!answer["objectId"].isString() || answer["objectId"].asString().empty()) {
                     ENGINE_LOG_ERROR("game server: the new game object has no id; taken as a failure");
                     return then(kObjectFailed);
                 }
                 objectId_ = answer["objectId"].asString();
                 fields_ = newObjectFields_;
                 dirty_.clear();
                 ENGINE_LOG_INFO("game server: new %s game object for player %s", className_.c_str(),
                                 session_.userId.c_str());
                 then(kObjectCreated);
             });
    });
}

HostValue ParseServerManager::initGameObject(const Args& args) {
    std::string className = args[0].asString();
    if (className.empty()) className = kDefaultGameObjectClass;
    auto answer = [](int status) {
        engine::HostBridge::getInstance()->invokeNative(kInitObjectNative, {HostValue(status)});
    };
    if (session_.userId.empty() || session_.sessionToken.empty() || !isPlainKey(className)) {
        ENGINE_LOG_ERROR(
            "game server: initGameObject(\"%s\") %s", className.c_str(),
            isPlainKey(className) ? "before sign-in" : "with a class name the server cannot have");
        // The refusal arrives a frame later rather than inside the call, as a refusal by the
        // network would; the last argument is the delay in frames.
        DesktopDelivery::postNative(kInitObjectNative, {HostValue(kObjectFailed)}, 1);
        return {};
    }
    // Saves and leaderboard queries build their paths from className_ too, so the class chosen
    // here is also the one whose scores are ranked.
    className_ = className;
    // The saves of an earlier run reach the server before the object is read back from it.
    whenOutboxEmpty([this, answer](bool emptied) {
        // Loading anyway would replace fields_ with server values older than the saves still
        // waiting in the outbox.
        if (!emptied) {
            ENGINE_LOG_ERROR("game server: earlier saves could not be sent; the game object is not loaded");
            return answer(kObjectFailed);
        }
        loadObject(answer);
    });
    return {};
}

void ParseServerManager::setMember(const std::string& key, DesktopValue value, const char* method) {
    // Changes only memory: the value goes into fields_ and its key into dirty_, and the next
    // queueSave() sends it. Refusals are logged and otherwise silent, so a caller that must know
    // looks at dirty_, as incrementAndSaveKey() does.
    if (objectId_.empty()) {
        ENGINE_LOG_ERROR("game server: %s(\"%s\") before the game object was loaded; ignored", method,
                         key.c_str());
        return;
    }
    if (!isPlainKey(key) || hostKey(key)) {
        ENGINE_LOG_ERROR("game server: %s with the key \"%s\", which the server cannot take; ignored", method,
                         key.c_str());
        return;
    }
    // dirty_ holds keys, not values. Ten writes to one key before a save make one member in the
    // body, with the last value.
    fields_[key] = std::move(value);
    dirty_.insert(key);
}

// The pointer leads into fields_ and must be used at once; a load or a sign-out replaces the map's
// contents.
const DesktopValue* ParseServerManager::member(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : &it->second;
}

HostValue ParseServerManager::saveIntValueInUserGameObject(const Args& args) {
    setMember(args[0].asString(), DesktopValue::ofInt(args[1].asInt()), "saveIntValueInUserGameObject");
    return {};
}

HostValue ParseServerManager::savefloatValueInUserGameObject(const Args& args) {
    // Widening keeps the float's exact value, so 0.1f is stored as about 0.10000000149 and not as
    // 0.1.
    setMember(args[0].asString(), DesktopValue::ofDouble(static_cast<double>(args[1].asFloat())),
              "savefloatValueInUserGameObject");
    return {};
}

HostValue ParseServerManager::saveBoolValueInUserGameObject(const Args& args) {
    setMember(args[0].asString(), DesktopValue::ofBool(args[1].asBool()), "saveBoolValueInUserGameObject");
    return {};
}

HostValue ParseServerManager::saveStringValueInUserGameObject(const Args& args) {
    setMember(args[0].asString(), DesktopValue::ofString(args[1].asString()),
              "saveStringValueInUserGameObject");
    return {};
}

HostValue ParseServerManager::incrementAndSaveKey(const Args& args) {
    const std::string& key = args[0].asString();
    // A member that does not exist yet counts from zero, so the first step becomes its value.
    int64_t current = 0;
    if (const DesktopValue* v = member(key)) {
        if (!v->toLong(current)) {
            ENGINE_LOG_ERROR("game server: incrementAndSaveKey(\"%s\"): the member is a text; left alone",
                             key.c_str());
            return {};
        }
    }
    const int64_t step = args[1].asInt();
    int64_t next = current;
    // On overflow the builtin leaves a wrapped number in next, which is replaced by the nearest
    // limit: the largest int64 plus 1 stays the largest int64.
    if (__builtin_add_overflow(current, step, &next))
        next = step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    setMember(key, DesktopValue::ofInt(next), "incrementAndSaveKey");
    // setMember() marks the key only if it took the value, so a missing mark means it refused and
    // there is nothing to send.
    if (!dirty_.count(key)) return {};
    // The server adds the step to what it holds, so steps from two devices both count.
    dirty_.erase(key);
    // With 10 held locally and a step of 5, the game reads 15 at once while the body carries
    // {"__op":"Increment","amount":5}. The key had to leave dirty_ first, or queueSave() would
    // write the plain 15 under the same key. Other unsaved members travel in the same save.
    queueSave("incrementAndSaveKey", {{key, step}}, nullptr);
    return {};
}

HostValue ParseServerManager::getIntValueInUserGameObject(const Args& args) {
    // The caller's default stands unless the member exists and converts. The separate variable
    // keeps a failed conversion from disturbing it; the float and bool getters below work the same
    // way.
    int32_t v = args[1].asInt();
    if (const DesktopValue* m = member(args[0].asString())) {
        int32_t converted = 0;
        if (m->toInt(converted)) v = converted;
    }
    return HostValue(static_cast<int>(v));
}

HostValue ParseServerManager::getfloatValueInUserGameObject(const Args& args) {
    double v = args[1].asDouble();
    if (const DesktopValue* m = member(args[0].asString())) {
        double converted = 0;
        if (m->toDouble(converted)) v = converted;
    }
    return HostValue(v);
}

HostValue ParseServerManager::getBoolValueInUserGameObject(const Args& args) {
    bool v = args[1].asBool();
    if (const DesktopValue* m = member(args[0].asString())) {
        bool converted = false;
        if (m->toBool(converted)) v = converted;
    }
    return HostValue(v);
}

HostValue ParseServerManager::getStringValueInUserGameObject(const Args& args) {
    const DesktopValue* m = member(args[0].asString());
    // Absent: the caller's default. Present but not a text: no string, as a phone backend answers.
    if (!m) return args[1];
    std::string text;
    return m->toString(text) ? HostValue(text) : HostValue::null();
}

HostValue ParseServerManager::saveGameObjectEventually(const Args&) {
    queueSave("saveGameObjectEventually", {}, nullptr);
    return {};
}

HostValue ParseServerManager::saveUserGameObject(const Args&) {
    // queueSave() leaves seq at 0 when there was nothing new to store, which is how the branches
    // tell that case from a queued save. In the last branch seq 0 implies a non-empty outbox, so
    // back() is valid: with saves 7 and 8 waiting and nothing new, the answer is given when 8 is
    // settled.
    int64_t seq = 0;
    if (!queueSave("saveUserGameObject", {}, &seq)) {
        DesktopDelivery::postNative(kSaveObjectNative, {HostValue(false)}, 1);
    } else if (seq == 0 && outbox_.empty()) {
        // Nothing changed and nothing waits: the server holds it all already.
        DesktopDelivery::postNative(kSaveObjectNative, {HostValue(true)}, 1);
    } else if (!reachable_ && !sending_) {
        // The server was not there at the last attempt: the save waits in the outbox, the game hears
        // now that it did not go through.
        DesktopDelivery::postNative(kSaveObjectNative, {HostValue(false)}, 1);
    } else {
        // Answered when the save (or, with nothing new, the last one queued) reaches the server.
        saveAnswers_.push_back(seq != 0 ? seq : outbox_.back().seq);
    }
    return {};
}

std::vector<std::string> ParseServerManager::recordLines() const {
    std::vector<std::string> lines;
    // Gives lines such as name = "Bo" (unsaved), in the order of the map. The quotes set the text
    // "12" apart from the number 12.
    for (const auto& [key, value] : fields_) {
        std::string text = value.type() == DesktopValue::Type::String ? "\"" + value.stringPart() + "\""
                           : value.type() == DesktopValue::Type::Bool ? (value.intPart() ? "true" : "false")
                                                                      : value.displayText();
        lines.push_back(key + " = " + text + (dirty_.count(key) ? " (unsaved)" : ""));
    }
    return lines;
}

// ---- the outbox ----------------------------------------------------------------------------------

bool ParseServerManager::queueSave(const char* why, const std::map<std::string, int64_t>& increments,
                                   int64_t* seq) {
    // A true result with *seq still 0 means there was nothing to save; false means that no object
    // is loaded or the store could not keep the entry.
    if (seq) *seq = 0;
    if (objectId_.empty()) {
        ENGINE_LOG_ERROR("game server: %s before the game object was loaded; nothing to save", why);
        return false;
    }
    if (dirty_.empty() && increments.empty()) return true;
    Json::Value body(Json::objectValue);
    // The body is a snapshot. A member changed after this point is marked again and goes out in a
    // later save of its own.
    for (const std::string& key : dirty_) body[key] = toJson(fields_[key]);
    for (const auto& [key, step] : increments) {
        // A key must not be in dirty_ and in increments at once: body[key] would then already hold
        // a plain value, and jsoncpp does not allow a member to be set by name on one.
        body[key]["__op"] = "Increment";
        body[key]["amount"] = static_cast<Json::Int64>(step);
    }
    if (!queue("PUT", "classes/" + className_ + "/" + objectId_, body, seq)) {
        // The members stay marked, so the next save tries them again.
        ENGINE_LOG_ERROR(
            "game server: %s could not be kept in the outbox; %zu member(s) wait for the next save", why,
            dirty_.size());
        return false;
    }
    // Cleared as soon as the entry is stored, not when it is delivered: from here on the outbox
    // entry carries these values and repeats them until the server has answered.
    dirty_.clear();
    return true;
}

bool ParseServerManager::queue(const std::string& method, const std::string& path, const Json::Value& body,
                               int64_t* seq) {
    DesktopStore::OutboxEntry entry;
    // The id is made once and stored with the entry, so each repeat, even in a later run, carries
    // the same one. That is what lets the server answer kDuplicateRequest when only its first
    // answer was lost.
    entry.requestId = newUuid();
    entry.method = method;
    entry.path = path;
    entry.body = compact(body);
    // On disk before anything goes out: a save the game was told about survives a kill.
    entry.seq = store_.addToOutbox(serverKey(), options_.profile(), entry);
    // A seq of 0 is the store's sign of failure. Nothing is queued in memory either, so the two
    // queues stay alike.
    if (entry.seq == 0) return false;
    outbox_.push_back(entry);
    if (seq) *seq = entry.seq;
    pump();
    return true;
}

void ParseServerManager::pump() {
    // One save is in flight at a time and the front goes first, so two saves of the same member
    // reach the server in the order they were made. Calling this too often does no harm: each case
    // with nothing to do returns here.
    if (sending_ || outbox_.empty() || session_.sessionToken.empty()) return;
    if (std::chrono::steady_clock::now() < retryAt_) {
        wake();
        return;
    }
    sending_ = true;
    // A copy, because outbox_ can change while the request is under way. The entry itself stays at
    // the front until delivered() has judged the answer by comparing this copy's seq.
    const DesktopStore::OutboxEntry entry = outbox_.front();
    send(entry.method, entry.path, entry.body, true, entry.requestId,
         [this, entry](const Reply& r) { delivered(entry, r); });
}

void ParseServerManager::delivered(const DesktopStore::OutboxEntry& entry, const Reply& r) {
    // Cleared before anything else, since the branches below may start the next request through
    // pump() and pump() refuses while this is set.
    sending_ = false;
    if (outbox_.empty() || outbox_.front().seq != entry.seq) return;  // the player logged out meanwhile
    // Has to be tested before the refusals further down, which would drop the save. The entry
    // stays at the front, and the pump() at the end of signUp() sends it again with the same
    // request id and the new token.
    if (r.ok && errorCode(r) == kInvalidSessionToken) {
        ENGINE_LOG_INFO("game server: the session has ended; signing in again before the next save");
        session_.sessionToken.clear();
        keepSession();
        signUp([](bool) {});
        return;
    }
    if (transient(r)) {
        // Kept, in order, for a later attempt; the player is not held up.
        ++failedAttempts_;
        // Failures 1, 2, 3, 4 and 5 in a row give waits of 1, 2, 4, 8 and 16 seconds; the sixth
        // would give 32 and is held at 30. Limiting the exponent to 8 keeps the power small
        // however long the server is away.
        const double wait = std::min(kLongestRetrySeconds,
                                     kFirstRetrySeconds * std::pow(2.0, std::min(failedAttempts_ - 1, 8)));
        retryAt_ = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(wait));
        // Only the first failure of a row is logged; the repeats would say the same thing every
        // half minute.
        if (failedAttempts_ == 1)
            ENGINE_LOG_INFO("game server: a save could not be sent (%s); %zu kept for later",
                            describeError(r).c_str(), outbox_.size());
        // The largest possible seq covers each answer still owed. The game is told false now,
        // although the saves stay queued and may still go through later.
        settleSaveAnswers(std::numeric_limits<int64_t>::max(), false);
        // The list is emptied before the calls, so a waiter that ends up in whenOutboxEmpty()
        // again adds to a fresh list and not to the one being walked.
        for (auto& waiter : std::exchange(outboxWaiters_, {})) waiter(false);
        wake();
        return;
    }
    // Reached only when the server gave a lasting verdict. Even a refusal shows that it is
    // working, so the next failure starts again from the shortest wait.
    failedAttempts_ = 0;
    retryAt_ = {};
    bool ok = succeeded(r);
    if (!ok && errorCode(r) == kDuplicateRequest) {
        ENGINE_LOG_INFO("game server: a save sent again had reached the server already; counted once");
        ok = true;
    } else if (!ok && splitRefusedSave(entry, r)) {
        // The pieces already stand in the entry's place and the first is on its way, so the
        // removal below must not run: it would take a piece off the front.
        return;
    } else if (!ok) {
        // Refused for good (no such object, not this player's): sending it again cannot help.
        ENGINE_LOG_ERROR("game server: the server refused a save to %s (%s); it is dropped",
                         entry.path.c_str(), describeError(r).c_str());
    } else {
        // The server's sums after an Increment, for members the player has not changed since.
        Json::Value answer, sent;
        if (parseJson(r.body, answer) && answer.isObject() && parseJson(entry.body, sent) &&
            sent.isObject() && entry.path.rfind("classes/", 0) == 0) {
            // Only an operation, sent as an object, has a result the device cannot know; a plain
            // value is already the local one. With 15 shown locally after a step of 5, and 20 held
            // by the server thanks to another device, the answer 25 replaces the 15. A key in
            // dirty_ keeps its newer local value.
            for (const std::string& key : sent.getMemberNames()) {
                DesktopValue v;
                if (sent[key].isObject() && !dirty_.count(key) && fromJson(answer[key], v)) fields_[key] = v;
            }
        }
    }
    if (!store_.removeFromOutbox(entry.seq))
        ENGINE_LOG_ERROR(
            "game server: a delivered save could not be taken off the outbox; the server's request "
            "id keeps it from counting twice");
    outbox_.pop_front();
    // Done after the entry has left both queues, so a handler in the game that asks for another
    // save meets the outbox in its new state.
    settleSaveAnswers(entry.seq, ok);
    // True tells the waiters that nothing is left to send, not that each save was accepted: one
    // that was refused for good has left the queue as well.
    if (outbox_.empty()) {
        for (auto& waiter : std::exchange(outboxWaiters_, {})) waiter(true);
    }
    // Sends the next entry, if any. When an answer or a waiter above has started a request
    // already, sending_ turns this into a no-op.
    pump();
}

bool ParseServerManager::splitRefusedSave(const DesktopStore::OutboxEntry& entry, const Reply& r) {
    const int code = errorCode(r);
    if (code != kOperationForbidden && code != kIncorrectType && code != kInvalidKeyName) return false;
    Json::Value body;
    // Only saves of game objects are split, and only with two or more members. A piece with a
    // single member fails this test, so when it is refused again delivered() drops it and the
    // splitting comes to an end.
    if (entry.path.rfind("classes/", 0) != 0 || !parseJson(entry.body, body) || !body.isObject() ||
        body.size() < 2)
        return false;
    // The server turns a whole save down for one member it cannot take: the others go again one by
    // one, in the save's place, so only that member is lost.
    ENGINE_LOG_ERROR("game server: the server refused a save of %u members (%s); sending them one by one",
                     body.size(), describeError(r).c_str());
    std::vector<DesktopStore::OutboxEntry> entries;
    for (const std::string& key : body.getMemberNames()) {
        Json::Value one;
        one[key] = body[key];
        // The copy keeps the method and the path. Each piece needs an id of its own, because the
        // server would take a second request with the same id for a repeat and not apply it.
        DesktopStore::OutboxEntry piece = entry;
        piece.requestId = newUuid();
        piece.body = compact(one);
        entries.push_back(piece);
    }
    const size_t pieces = entries.size();
    // Starts at 1 because entry 0 is the refused save, which the pieces replace. The rest keep
    // their order behind them.
    for (size_t i = 1; i < outbox_.size(); ++i) entries.push_back(outbox_[i]);
    std::vector<int64_t> oldSeqs;
    for (const DesktopStore::OutboxEntry& e : outbox_) oldSeqs.push_back(e.seq);
    // Rewrites the whole queue in the store; the remapping below relies on the seq that each entry
    // has afterwards. On failure outbox_ is still unchanged, and delivered() goes on to drop the
    // refused save.
    if (!store_.replaceOutbox(serverKey(), options_.profile(), entries)) return false;
    // Answers owed for the old places move to the new ones (the refused save's to its last piece).
    for (int64_t& seq : saveAnswers_) {
        // With 3 pieces and old numbers 7, 8 and 9, the new list has 5 entries: 7 maps to index 2,
        // the last piece, 8 to index 3 and 9 to index 4. An answer owed for the whole save thus
        // waits until its last piece is settled.
        for (size_t i = 0; i < oldSeqs.size(); ++i) {
            if (oldSeqs[i] != seq) continue;
            seq = entries[i == 0 ? pieces - 1 : pieces - 1 + i].seq;
            // seq is a reference that has just been given its new number. Going on would compare
            // that number with the remaining old ones and might move it a second time.
            break;
        }
    }
    outbox_.assign(entries.begin(), entries.end());
    pump();
    return true;
}

void ParseServerManager::settleSaveAnswers(int64_t upTo, bool ok) {
    std::vector<int64_t> left;
    for (int64_t seq : saveAnswers_) {
        // Each owed answer gets a call of its own, even if two wait for the same seq. With 7, 8
        // and 10 owed and upTo at 8, the game hears twice and 10 stays on the list.
        if (seq <= upTo) {
            engine::HostBridge::getInstance()->invokeNative(kSaveObjectNative, {HostValue(ok)});
        } else {
            left.push_back(seq);
        }
    }
    saveAnswers_ = std::move(left);
}

void ParseServerManager::whenOutboxEmpty(std::function<void(bool)> then) {
    if (outbox_.empty()) {
        // Still a frame later, never inside the call.
        std::weak_ptr<bool> life = life_;
        // then may use the object that queued it, so the life flag is checked when the delayed
        // call runs.
        DesktopDelivery::post(
            [life, then] {
                auto alive = life.lock();
                if (alive && *alive) then(true);
            },
            1);
        return;
    }
    // Called once and then forgotten: with true when the queue has drained, or with false at the
    // first attempt that cannot get through. Later retries of the same saves no longer concern it.
    outboxWaiters_.push_back(std::move(then));
    retryAt_ = {};  // the player is waiting on it: try now
    pump();
}

// ---- tuning data ---------------------------------------------------------------------------------

HostValue ParseServerManager::getGameDataFromParse(const Args& args) {
    // The game asks for set 3, the layout of seven sections; the server keeps the one set.
    if (args[0].asInt() != 3)
        ENGINE_LOG_WARN("game server: tuning set %d asked for; delivering the server's set", args[0].asInt());
    // The tuning data belongs to the application and not to a player, so it is read without a
    // session and can be fetched before sign-in.
    send("GET", "config", "", false, "", [](const Reply& r) {
        auto fail = [] {
            engine::HostBridge::getInstance()->invokeNative(kGameDataNative,
                                                            {HostValue::null(), HostValue(false)});
        };
        Json::Value config;
        if (!objectAnswer(r, config, "fetching the tuning data")) return fail();
        // The isObject() test comes first because jsoncpp does not allow a lookup by name in a
        // text or a number. If there are no params, the null value used instead fails the
        // isArray() test below.
        const Json::Value& list =
            config["params"].isObject() ? config["params"][kTuningParam] : Json::Value();
        if (!list.isArray()) {
            ENGINE_LOG_ERROR(
                "game server: the config holds no list of tuning texts; the tuning data is not there");
            return fail();
        }
        // All slots exist from the start, so a missing text leaves a gap in its own place and the
        // later ones do not move up. Texts beyond the last slot are ignored.
        std::vector<std::string> texts(DesktopParseManager::kTuningSlots);
        for (int slot = 0; slot < DesktopParseManager::kTuningSlots; ++slot) {
            const Json::ArrayIndex i = static_cast<Json::ArrayIndex>(slot);
            if (i < list.size() && list[i].isString()) {
                texts[slot] = list[i].asString();
            } else {
                // The game skips an empty slot and reads the other six.
                ENGINE_LOG_ERROR("game server: tuning text %d is missing or not a text; it goes out empty",
                                 slot);
            }
        }
        engine::HostBridge::getInstance()->invokeNative(
            kGameDataNative, {HostValue(engine::HostList::createWithStrings(texts)), HostValue(true)});
    });
    return {};
}

// ---- channels ------------------------------------------------------------------------------------

HostValue ParseServerManager::subscribeToChannel(const Args& args) {
    const std::string& channel = args[0].asString();
    if (session_.userId.empty() || !isPlainKey(channel)) {
        ENGINE_LOG_ERROR("game server: subscribeToChannel(\"%s\") %s; ignored", channel.c_str(),
                         session_.userId.empty() ? "before sign-in" : "with a name the server cannot take");
        return {};
    }
    // The id is kept with the session before it is first used, so subscriptions in this and later
    // runs name the same installation.
    if (session_.installationId.empty()) {
        session_.installationId = newUuid();
        keepSession();
    }
    // The device's installation is made by its first subscription and found by its id afterwards.
    Json::Value body;
    body["installationId"] = session_.installationId;
    body["deviceType"] = kDeviceType;
    // AddUnique adds the channel only if the list lacks it, so subscribing again at each start
    // does not make the list grow, and channels from earlier calls remain.
    body["channels"]["__op"] = "AddUnique";
    body["channels"]["objects"].append(channel);
    // Goes through the outbox like a save, so a subscription made without a connection is sent
    // later. The game gets no answer either way.
    if (!queue("POST", "installations", body, nullptr))
        ENGINE_LOG_ERROR("game server: the subscription to %s could not be kept", channel.c_str());
    return {};
}

// ---- Facebook ------------------------------------------------------------------------------------

HostValue ParseServerManager::linkCurrentUserWithFacebook(const Args&) {
    auto answer = [](bool ok) {
        engine::HostBridge::getInstance()->invokeNative(kFacebookLinkNative, {HostValue(ok)});
    };
    if (!facebookId_.empty()) {
        DesktopDelivery::postNative(kFacebookLinkNative, {HostValue(true)}, 1);
        return {};
    }
    if (session_.userId.empty() || session_.sessionToken.empty()) {
        DesktopDelivery::postNative(kFacebookLinkNative, {HostValue(false)}, 1);
        return {};
    }
    // No Facebook here: the link is simulated with an id of Facebook's shape, kept on the user.
    const std::string id = DesktopStore::randomDigits(15);
    // The profile's name stands in when no separate Facebook name is set.
    const std::string name = options_.facebookName().empty() ? options_.profile() : options_.facebookName();
    Json::Value body;
    body[kFacebookIdKey] = id;
    body["displayName"] = name;
    // Sent directly and not through the outbox, because the game waits for the result. On failure
    // the id is thrown away and facebookId_ stays empty, so the player remains anonymous and a new
    // attempt picks another id.
    send("PUT", "users/" + session_.userId, compact(body), true, newUuid(),
         [this, id, answer](const Reply& r) {
             Json::Value ignored;
             if (!objectAnswer(r, ignored, "linking Facebook")) return answer(false);
             // The server copies the link and the name onto the game object, where the boards read them.
             facebookId_ = id;
             answer(true);
         });
    return {};
}

HostValue ParseServerManager::hasLoggedIntoFacebook(const Args&) {
    return HostValue(!session_.userId.empty() && !facebookId_.empty());
}

// ---- leaderboards --------------------------------------------------------------------------------

void ParseServerManager::answerBoard(const char* native, const std::string& scoreKey, bool friends) {
    // A failure has the same five arguments as a success: three lists, the player's id and the
    // flag, here empty and false. The lambda holds only native, which points at a string constant,
    // so it can be posted below without a life check.
    auto fail = [native] {
        engine::HostBridge::getInstance()->invokeNative(
            native, {HostValue(engine::HostList::createWithStrings({})),
                     HostValue(engine::HostList::createWithStrings({})),
                     HostValue(engine::HostList::createWithStrings({})), HostValue(""), HostValue(false)});
    };
    if (session_.userId.empty() || !isPlainKey(scoreKey) || (friends && facebookId_.empty())) {
        // Without a Facebook link there are no friends to ask about.
        DesktopDelivery::post(fail, 1);
        return;
    }
    Json::Value where;
    where[scoreKey]["$exists"] = true;
    // The friends board is the same query narrowed to objects that carry a Facebook id, so it
    // lists the linked players of this class.
    if (friends) where[kFacebookIdKey]["$exists"] = true;
    // The minus sign sorts from the highest score down, and createdAt settles ties: of two players
    // with 500 points, the one whose object is older comes first. The key and the filter are
    // encoded separately, so that the & and = between the parameters keep their meaning.
    const std::string path = "classes/" + className_ + "?limit=" + std::to_string(kBoardLimit) +
                             "&order=" + percentEncode("-" + scoreKey + ",createdAt") +
                             "&where=" + percentEncode(compact(where));
    send("GET", path, "", true, "", [this, native, scoreKey, fail](const Reply& r) {
        Json::Value found;
        if (!objectAnswer(r, found, "fetching a leaderboard")) return fail();
        const Json::Value& results = found["results"];
        if (!results.isArray()) {
            ENGINE_LOG_ERROR("game server: the leaderboard has no list of results; taken as a failure");
            return fail();
        }
        // Three parallel lists: index i names the same player in each. A row must therefore add to
        // all three or to none, which is why a row that is not an object is skipped before
        // anything is added.
        std::vector<std::string> names, scores, ids;
        for (const Json::Value& row : results) {
            if (!row.isObject()) continue;
            DesktopValue score;
            // A score of a kind the game cannot hold, such as a list, is shown as 0 and the row
            // keeps its place.
            if (!fromJson(row[scoreKey], score)) score = DesktopValue::ofInt(0);
            std::string id = row[kFacebookIdKey].isString() ? row[kFacebookIdKey].asString() : "";
            if (id.empty() && row[kOwnerKey].isObject() && row[kOwnerKey]["objectId"].isString())
                id = row[kOwnerKey]["objectId"].asString();
            names.push_back(row[kPlayerNameKey].isString() ? row[kPlayerNameKey].asString() : "Player");
            scores.push_back(score.displayText());
            ids.push_back(id);
        }
        // Follows the same rule as the row ids, Facebook id first and user id otherwise, so that
        // the game can find the player's own row by comparing the two.
        const std::string playerId = facebookId_.empty() ? session_.userId : facebookId_;
        engine::HostBridge::getInstance()->invokeNative(
            native,
            {HostValue(engine::HostList::createWithStrings(names)),
             HostValue(engine::HostList::createWithStrings(scores)),
             HostValue(engine::HostList::createWithStrings(ids)), HostValue(playerId), HostValue(true)});
    });
}

HostValue ParseServerManager::getFBFriendsScoreSorted(const Args& args) {
    answerBoard(kFriendsBoardNative, args[0].asString(), true);
    return {};
}

HostValue ParseServerManager::getFBPlayersScoreSorted(const Args& args) {
    answerBoard(kGlobalBoardNative, args[0].asString(), false);
    return {};
}
