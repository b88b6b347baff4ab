// The backend host. Sections: the method table, registration, sign-in and the user, the game object,
// tuning data, channels, Facebook, leaderboards.

#include "desktop/DesktopParseManager.h"

#include <json/json.h>

#include <limits>
#include <memory>

#include "desktop/DesktopDelivery.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopStore.h"
#include "desktop/GameObjectCopy.h"
#include "desktop/HostMethodTable.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostList.h"
#include "engine/storage/FileUtils.h"

using engine::HostValue;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

namespace {

using namespace parse_manager;  // the natives and initGameObject's answers

// The local store could not keep the object.
constexpr int kObjectStoreError = -1;

// Slot order of the delivery: the member each text holds is its file's stem.
constexpr const char* kTuningFiles[DesktopParseManager::kTuningSlots] = {
    "0_InApp.json", "1_Enemy.json",    "2_BossRewards.json", "3_Weapon.json",
    "4_World.json", "5_PowerUps.json", "6_GameUtils.json",
};

int frames(const DesktopOptions& o, Service s) {
    return o.delayFrames(s);
}

}  // namespace

// ---- the method table ----------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> DesktopParseManager::methodKeys() {
    return parse_manager::MethodTable<DesktopParseManager>::keys();
}

// ---- registration --------------------------------------------------------------------------------

DesktopParseManager::DesktopParseManager(DesktopStore& store, const DesktopOptions& options)
    : store_(store), options_(options) {}

// The methods were installed with a pointer to this object, so they have to leave the bridge
// before it goes.
DesktopParseManager::~DesktopParseManager() {
    unregisterFromBridge();
}

// May be called again: the earlier registration is taken down first. This also means
// host_table::uninstall is called when nothing has been installed yet, and must accept that.
void DesktopParseManager::registerOnBridge() {
    unregisterFromBridge();
    class_ =
        host_table::install(this, kClassName, parse_manager::MethodTable<DesktopParseManager>::methods());
}

void DesktopParseManager::unregisterFromBridge() {
    host_table::uninstall(class_, kClassName);
}

// ---- sign-in and the user ------------------------------------------------------------------------

HostValue DesktopParseManager::enableAutomaticAnonymousUser(const Args&) {
    // A user made earlier on this device is still signed in, whatever the network says.
    if (userId_.empty()) userId_ = store_.userForProfile(options_.profile());
    // Silent leaves before a user is made, so it creates nothing in the store. Failure and Offline
    // go on to answer false, though userId_ may already hold the profile's earlier user.
    Outcome outcome = options_.outcome(Service::User);
    if (outcome == Outcome::Silent) return {};
    bool ok = outcome == Outcome::Success;
    // Only a profile without a user gets a new one. For a known user a Success plan answers true
    // with no write to the store.
    if (ok && userId_.empty()) {
        userId_ = store_.createAnonymousUser(options_.profile(), options_.profile());
        // An empty id means the store could not make the user, and the game is told so.
        if (userId_.empty()) {
            ok = false;
        } else {
            ENGINE_LOG_INFO("desktop host: new anonymous player %s for profile \"%s\"", userId_.c_str(),
                            options_.profile().c_str());
        }
    }
    // The answer goes out through the delivery after the planned frames, not from inside this
    // call, so the game hears it only once the request has returned.
    DesktopDelivery::postNative(kAnonymousUserNative, {HostValue(ok)}, frames(options_, Service::User));
    return {};
}

HostValue DesktopParseManager::refreshUser(const Args&) {
    Outcome outcome = options_.outcome(Service::User);
    if (outcome == Outcome::Silent) return {};
    DesktopStore::User user;
    // The order counts: userFields_ is loaded only once the plan allows it and the user's record
    // has been found. `user` itself serves just as proof that the record exists.
    bool ok = outcome == Outcome::Success && !userId_.empty() && store_.findUser(userId_, user) &&
              store_.loadUserFields(userId_, userFields_);
    DesktopDelivery::postNative(kRefreshUserNative, {HostValue(ok)}, frames(options_, Service::User));
    return {};
}

HostValue DesktopParseManager::getUserID(const Args&) {
    // Looks the profile up in the store by itself, so a returning player has an id even before
    // enableAutomaticAnonymousUser has run. It does not create a user, and it ignores the planned
    // outcome.
    if (userId_.empty()) userId_ = store_.userForProfile(options_.profile());
    // No user yet: the host has no string to give.
    return userId_.empty() ? HostValue::null() : HostValue(userId_);
}

HostValue DesktopParseManager::logOutUser(const Args&) {
    if (userId_.empty()) return {};
    // The player stays on the boards; the profile gets a new anonymous user at the next sign-in.
    store_.detachUser(userId_);
    // Drops all that belongs to the player, changed members not yet saved included. With objectId_
    // at 0, setMember and saveDirty refuse to work until initGameObject succeeds again. The id is
    // cleared last of the two steps because detachUser needs it.
    userId_.clear();
    userFields_.clear();
    objectId_ = 0;
    fields_.clear();
    dirty_.clear();
    return {};
}

HostValue DesktopParseManager::isAnonymousUser(const Args&) {
    DesktopStore::User user;
    // facebookId may be read only after findUser has filled `user`. Without a signed-in user the
    // answer is false, and hasLoggedIntoFacebook says false then too.
    return HostValue(!userId_.empty() && store_.findUser(userId_, user) && user.facebookId.empty());
}

HostValue DesktopParseManager::saveIntValueInUserObject(const Args& args) {
    if (userId_.empty()) {
        ENGINE_LOG_ERROR("desktop host: saveIntValueInUserObject(\"%s\") before sign-in; ignored",
                         args[0].asString().c_str());
        return {};
    }
    // Changes memory only; saveUserEventually writes it out.
    userFields_[args[0].asString()] = DesktopValue::ofInt(args[1].asInt());
    return {};
}

HostValue DesktopParseManager::saveUserEventually(const Args&) {
    if (userId_.empty()) return {};
    // The user carries its game object, so a later save of the user saves the object too.
    if (!store_.saveUserFields(userId_, userFields_))
        ENGINE_LOG_ERROR("desktop host: the user could not be saved; it stays in memory");
    // Runs even when the user's own fields could not be written. No planned outcome is asked in
    // this method, so it also writes in offline mode.
    saveDirty("saveUserEventually");
    return {};
}

// ---- the game object -----------------------------------------------------------------------------

HostValue DesktopParseManager::initGameObject(const Args& args) {
    // Loads the player's object of the given class, or makes one, and answers with a status.
    // Whatever goes wrong, the working copy from an earlier call stays in use, as the members are
    // replaced only for a positive status.
    Outcome outcome = options_.outcome(Service::GameObject);
    if (outcome == Outcome::Silent) return {};
    int status = kObjectFailed;
    std::string className = args[0].asString();
    if (className.empty()) className = kDefaultGameObjectClass;
    if (outcome != Outcome::Success) {
        status = kObjectFailed;
    } else if (userId_.empty()) {
        ENGINE_LOG_ERROR("desktop host: initGameObject(\"%s\") before sign-in", className.c_str());
        status = kObjectFailed;
    } else {
        int64_t id = store_.findGameObject(userId_, className);
        std::map<std::string, DesktopValue> loaded;
        // An object that is found and loads gives kObjectLoaded; none found and one created gives
        // kObjectCreated. An object that is found but cannot be loaded falls through to the store
        // error, because the second test asks for id == 0; otherwise a second object would be made
        // beside the first.
        if (id != 0 && store_.loadFields(id, loaded)) {
            status = kObjectLoaded;
        } else if (id == 0 && (id = store_.createGameObject(userId_, className)) != 0) {
            status = kObjectCreated;
            // A copy, so the starting fields are there again for the next new object.
            loaded = newObjectFields_;
            ENGINE_LOG_INFO("desktop host: new %s game object for player %s", className.c_str(),
                            userId_.c_str());
        } else {
            status = kObjectStoreError;
        }
        // Relies on kObjectLoaded and kObjectCreated being positive and the failure codes being
        // zero or less. A new status has to keep to that.
        if (status > 0) {
            // A fetch replaces the working copy: what was never saved is gone, as on a phone.
            objectId_ = id;
            className_ = className;
            fields_ = std::move(loaded);
            dirty_.clear();
            // The store was given only the user and the class, so the starting fields exist just
            // in memory. Marking them all as changed makes the next save write them; fields that
            // were loaded already match the store.
            if (status == kObjectCreated)
                for (const auto& [key, value] : fields_) dirty_.insert(key);
        }
    }
    DesktopDelivery::postNative(kInitObjectNative, {HostValue(status)},
                                frames(options_, Service::GameObject));
    return {};
}

// The one way in for all setters of the game object. It changes the working copy and marks the
// key, and a save writes it later. `method` is only there to name the caller in the log.
void DesktopParseManager::setMember(const std::string& key, DesktopValue value, const char* method) {
    if (objectId_ == 0) {
        ENGINE_LOG_ERROR("desktop host: %s(\"%s\") before the game object was loaded; ignored", method,
                         key.c_str());
        return;
    }
    if (key.empty()) {
        ENGINE_LOG_ERROR("desktop host: %s with an empty key ignored", method);
        return;
    }
    // The two lines belong together: a value changed without its mark would not be saved, and a
    // mark without a value would make saveDirty write a default one.
    fields_[key] = std::move(value);
    dirty_.insert(key);
}

// Null when the key is not there, which incrementAndSaveKey counts as 0.
const DesktopValue* DesktopParseManager::member(const std::string& key) const {
    return game_object_copy::find(fields_, key);
}

// Writes the marked members and nothing else. With an object loaded and no marks it returns true
// without a write, so saveUserGameObject reports success for it.
bool DesktopParseManager::saveDirty(const char* why) {
    if (objectId_ == 0) {
        ENGINE_LOG_ERROR("desktop host: %s before the game object was loaded; nothing to save", why);
        return false;
    }
    if (dirty_.empty()) return true;
    std::map<std::string, DesktopValue> changed;
    // Each marked key is already in fields_, as setMember and initGameObject mark only what they
    // have put there, so the [] adds nothing.
    for (const std::string& key : dirty_) changed[key] = fields_[key];
    if (!store_.saveFields(objectId_, changed)) {
        // The members stay marked, so the next save tries them again.
        ENGINE_LOG_ERROR("desktop host: %s could not write %zu member(s); they wait for the next save", why,
                         changed.size());
        return false;
    }
    // Cleared only after the store has taken the members; any earlier and a failed write would
    // lose track of them.
    dirty_.clear();
    return true;
}

HostValue DesktopParseManager::saveIntValueInUserGameObject(const Args& args) {
    setMember(args[0].asString(), DesktopValue::ofInt(args[1].asInt()), "saveIntValueInUserGameObject");
    return {};
}

HostValue DesktopParseManager::savefloatValueInUserGameObject(const Args& args) {
    // Widening a float keeps its exact value, so 0.1f is stored as about 0.100000001, not as 0.1.
    setMember(args[0].asString(), DesktopValue::ofDouble(static_cast<double>(args[1].asFloat())),
              "savefloatValueInUserGameObject");
    return {};
}

HostValue DesktopParseManager::saveBoolValueInUserGameObject(const Args& args) {
    setMember(args[0].asString(), DesktopValue::ofBool(args[1].asBool()), "saveBoolValueInUserGameObject");
    return {};
}

HostValue DesktopParseManager::saveStringValueInUserGameObject(const Args& args) {
    // A null text from the game is stored as an empty one.
    setMember(args[0].asString(), DesktopValue::ofString(args[1].asString()),
              "saveStringValueInUserGameObject");
    return {};
}

HostValue DesktopParseManager::incrementAndSaveKey(const Args& args) {
    const std::string& key = args[0].asString();
    // A member that does not exist yet counts from 0: a first step of 5 stores 5.
    int64_t current = 0;
    if (const DesktopValue* v = member(key)) {
        // A member that cannot be read as a whole number is not overwritten, and nothing is saved.
        if (!v->toLong(current)) {
            ENGINE_LOG_ERROR("desktop host: incrementAndSaveKey(\"%s\"): the member is a text; left alone",
                             key.c_str());
            return {};
        }
    }
    // Wider than the game's integers, pinned so that repeated steps cannot wrap.
    int64_t step = args[1].asInt();
    // __builtin_add_overflow reports true when the sum does not fit, and leaves the wrapped result
    // in next. A sum can only pass the top with a positive step and the bottom with a negative
    // one, so the sign of the step picks the limit: the largest value plus 1 stays the largest
    // value.
    int64_t next = current;
    if (__builtin_add_overflow(current, step, &next))
        next = step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    setMember(key, DesktopValue::ofInt(next), "incrementAndSaveKey");
    // The new value is in the working copy whatever the plan says; only the write depends on it.
    // The write takes along all other marked members too. No answer is posted here, so Silent is
    // handled like any other failure.
    if (options_.outcome(Service::Save) == Outcome::Success) {
        saveDirty("incrementAndSaveKey");
    } else {
        ENGINE_LOG_INFO(
            "desktop host: incrementAndSaveKey(\"%s\") could not reach the backend; kept for the next "
            "save",
            key.c_str());
    }
    return {};
}

HostValue DesktopParseManager::getIntValueInUserGameObject(const Args& args) {
    // This getter and the three below read the working copy, so the game sees a value it has set
    // even before it is saved.
    return game_object_copy::readInt(fields_, args);
}

HostValue DesktopParseManager::getfloatValueInUserGameObject(const Args& args) {
    return game_object_copy::readFloat(fields_, args);
}

HostValue DesktopParseManager::getBoolValueInUserGameObject(const Args& args) {
    return game_object_copy::readBool(fields_, args);
}

HostValue DesktopParseManager::getStringValueInUserGameObject(const Args& args) {
    return game_object_copy::readString(fields_, args);
}

HostValue DesktopParseManager::saveGameObjectEventually(const Args&) {
    // The device's own queue is the store itself: an eventual save is on disk when this returns.
    saveDirty("saveGameObjectEventually");
    return {};
}

HostValue DesktopParseManager::saveUserGameObject(const Args&) {
    Outcome outcome = options_.outcome(Service::Save);
    if (outcome == Outcome::Silent) return {};
    // saveDirty is reached only when the plan is Success. With any other plan the members stay
    // marked, and a later save writes them.
    bool ok = outcome == Outcome::Success && saveDirty("saveUserGameObject");
    DesktopDelivery::postNative(kSaveObjectNative, {HostValue(ok)}, frames(options_, Service::Save));
    return {};
}

std::vector<std::string> DesktopParseManager::recordLines() const {
    return game_object_copy::recordLines(fields_, dirty_);
}

// ---- tuning data ---------------------------------------------------------------------------------

std::string DesktopParseManager::forcingUpdate(const std::string& gameUtils) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Anything but an object under "GameUtils" is refused, since a member cannot be written into a
    // number or a list. An absent one passes and is created by the assignment below. On refusal
    // the text goes back unchanged, as it does for the empty text of a missing file.
    if (!reader->parse(gameUtils.data(), gameUtils.data() + gameUtils.size(), &root, &errors) ||
        !root.isObject() || !(root["GameUtils"].isObject() || root["GameUtils"].isNull())) {
        ENGINE_LOG_ERROR("desktop host: the GameUtils tuning text does not parse; no update is forced");
        return gameUtils;
    }
    // Every build at or below this version is told to update.
    root["GameUtils"]["updateEnabledAndroidVersion"] = kForceUpdateVersion;
    ENGINE_LOG_INFO("desktop host: the tuning data tells this build to update");
    // The whole document is written anew, so its layout and the order of its members can differ
    // from the file's.
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

const char* DesktopParseManager::tuningFileName(int slot) {
    return slot >= 0 && slot < kTuningSlots ? kTuningFiles[slot] : "";
}

std::vector<std::string> DesktopParseManager::readTuningTexts() const {
    // All slots exist from the start as empty texts, so a missing file leaves a gap and does not
    // move the later texts into the wrong slot.
    std::vector<std::string> texts(kTuningSlots);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int slot = 0; slot < kTuningSlots; ++slot) {
        // Slot 1 is "tuning/1_Enemy.json" by default, or "mydir/1_Enemy.json" for a tuning folder
        // "mydir".
        std::string name = options_.tuningDir().empty() ? std::string("tuning/") + kTuningFiles[slot]
                                                        : options_.tuningDir() + "/" + kTuningFiles[slot];
        std::string path = files->fullPathForFilename(name);
        if (path.empty()) {
            ENGINE_LOG_ERROR("desktop host: tuning file %s is missing; slot %d goes out empty", name.c_str(),
                             slot);
            continue;
        }
        texts[slot] = files->getStringFromFile(path);
        if (texts[slot].empty())
            ENGINE_LOG_ERROR("desktop host: tuning file %s is empty or unreadable; slot %d goes out empty",
                             path.c_str(), slot);
    }
    // Has to come after the loop, as it rewrites the text that was read into that slot.
    if (options_.isForceUpdate()) texts[kGameUtilsSlot] = forcingUpdate(texts[kGameUtilsSlot]);
    return texts;
}

HostValue DesktopParseManager::getGameDataFromParse(const Args& args) {
    // The game asks for set 3, the layout of seven sections; the desktop has only the one set.
    if (args[0].asInt() != 3)
        ENGINE_LOG_WARN("desktop host: tuning set %d asked for; delivering the local set", args[0].asInt());
    Outcome outcome = options_.outcome(Service::GameData);
    if (outcome == Outcome::Silent) return {};
    int delay = frames(options_, Service::GameData);
    // A failed request still answers, with no list and false, so the game is not left waiting.
    // Only Silent does that.
    if (outcome != Outcome::Success) {
        DesktopDelivery::postNative(kGameDataNative, {HostValue::null(), HostValue(false)}, delay);
        return {};
    }
    // The files are read now and the texts are copied into the delivery, so a change made to a
    // file during the delay is not seen.
    std::vector<std::string> texts = readTuningTexts();
    // The list is made when the answer goes out, on the main thread like every host object.
    DesktopDelivery::post(
        [texts] {
            // The arguments must keep the order of the failed answer above: the list, then the
            // flag.
            engine::HostBridge::getInstance()->invokeNative(
                kGameDataNative, {HostValue(engine::HostList::createWithStrings(texts)), HostValue(true)});
        },
        delay);
    return {};
}

// ---- channels ------------------------------------------------------------------------------------

HostValue DesktopParseManager::subscribeToChannel(const Args& args) {
    const std::string& channel = args[0].asString();
    // Both refusals are only logged. The game gets no answer for a subscription in any case, and
    // the planned outcomes are not asked.
    if (userId_.empty() || channel.empty()) {
        ENGINE_LOG_ERROR("desktop host: subscribeToChannel(\"%s\") %s; ignored", channel.c_str(),
                         userId_.empty() ? "before sign-in" : "without a channel name");
        return {};
    }
    if (!store_.subscribe(userId_, channel))
        ENGINE_LOG_ERROR("desktop host: the subscription to %s could not be kept", channel.c_str());
    return {};
}

// ---- Facebook ------------------------------------------------------------------------------------

HostValue DesktopParseManager::linkCurrentUserWithFacebook(const Args&) {
    Outcome outcome = options_.outcome(Service::Facebook);
    if (outcome == Outcome::Silent) return {};
    bool ok = false;
    DesktopStore::User user;
    if (outcome == Outcome::Success && !userId_.empty() && store_.findUser(userId_, user)) {
        // A linked user keeps the id it has. Linking again would give it a new random one on each
        // call.
        if (!user.facebookId.empty()) {
            ok = true;
        } else {
            // Without a name from the options the player is called after the profile.
            std::string name = options_.facebookName().empty() ? options_.profile() : options_.facebookName();
            ok = store_.linkFacebook(userId_, DesktopStore::randomDigits(15), name);
        }
    }
    DesktopDelivery::postNative(kFacebookLinkNative, {HostValue(ok)}, frames(options_, Service::Facebook));
    return {};
}

HostValue DesktopParseManager::hasLoggedIntoFacebook(const Args&) {
    DesktopStore::User user;
    return HostValue(!userId_.empty() && store_.findUser(userId_, user) && !user.facebookId.empty());
}

// ---- leaderboards --------------------------------------------------------------------------------

void DesktopParseManager::answerBoard(const char* native, const std::string& scoreKey, bool friends) {
    // Serves both boards, `friends` choosing which. Except for a Silent plan an answer always goes
    // out; when something is lacking it carries empty lists and false.
    Outcome outcome = options_.outcome(Service::Leaderboard);
    if (outcome == Outcome::Silent) return;
    int delay = frames(options_, Service::Leaderboard);
    DesktopStore::User user;
    bool signedIn = !userId_.empty() && store_.findUser(userId_, user);
    // A player without a stored user gets no board, nor does an empty score key.
    bool ok = outcome == Outcome::Success && signedIn && !scoreKey.empty();
    if (ok && friends && user.facebookId.empty()) {
        // Without a Facebook link there are no friends to ask about.
        ENGINE_LOG_INFO("desktop host: friends board asked for without a Facebook link");
        ok = false;
    }
    // The three lists run in parallel: entry i of each describes the same row, so they must be
    // filled together.
    std::vector<std::string> names, scores, ids;
    std::string playerId;
    if (ok) {
        // A linked player is known by the Facebook id, any other by the store's own user id.
        playerId = user.facebookId.empty() ? user.id : user.facebookId;
        for (const DesktopStore::BoardRow& row :
             store_.leaderboard(className_, scoreKey, friends, kBoardLimit)) {
            names.push_back(row.name);
            scores.push_back(row.score);
            ids.push_back(row.playerId);
        }
    }
    // The lists are copied into the task because this call is over when the answer falls due.
    // `native` is copied as a bare pointer, so it has to be a text that outlives the delay, as the
    // constants passed by the two callers do.
    DesktopDelivery::post(
        [native, names, scores, ids, playerId, ok] {
            engine::HostBridge::getInstance()->invokeNative(
                native,
                {HostValue(engine::HostList::createWithStrings(names)),
                 HostValue(engine::HostList::createWithStrings(scores)),
                 HostValue(engine::HostList::createWithStrings(ids)), HostValue(playerId), HostValue(ok)});
        },
        delay);
}

HostValue DesktopParseManager::getFBFriendsScoreSorted(const Args& args) {
    // The board for friends needs a Facebook link; the one for all players, just below, does not.
    answerBoard(kFriendsBoardNative, args[0].asString(), true);
    return {};
}

HostValue DesktopParseManager::getFBPlayersScoreSorted(const Args& args) {
    answerBoard(kGlobalBoardNative, args[0].asString(), false);
    return {};
}
