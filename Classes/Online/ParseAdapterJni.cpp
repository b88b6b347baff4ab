/*
 * Sends backend requests to static methods of one host class and reads back the values it returns
 * at once. Asynchronous requests first store their completion in a member slot and then go out
 * through callVoid; plain saves use callVoid with no slot. Getters that ask the host look the
 * method up themselves and read the result on the spot. Every path to the host starts with
 * getJNIStaticMethodInfo, and a failed lookup sends nothing: void calls just return, getters give
 * a fixed fallback. The slots filled here are run later by the callbacks in ParseCallbacks.cpp.
 */
#include "Online/ParseAdapterJni.h"

#include <utility>

#include "engine/host/HostBridge.h"
#include "engine/storage/StoredSettings.h"

using engine::HostBridge;
using engine::HostCallResult;
using engine::HostMethodInfo;
using engine::HostValue;

namespace {
// Every host method the game calls, with its signature; spelled once here.
constexpr const char* kStr = "(Ljava/lang/String;)V";
}  // namespace

// Ties each lookup to kHostClass, so callers give only the name and signature. Use `info` for a
// call only after this returns true.
bool ParseAdapterJni::getJNIStaticMethodInfo(HostMethodInfo& info, const char* method,
                                             const char* signature) {
    return HostBridge::getInstance()->getStaticMethodInfo(info, kHostClass, method, signature);
}

// Takes the arguments by value so they can be moved on to the bridge. Their order and kinds must
// match `signature`, which is JNI notation: "(Ljava/lang/String;I)V" needs a string, then an int,
// and returns nothing. No result is reported, so a caller cannot tell a skipped call from one that
// was made.
void ParseAdapterJni::callVoid(const char* method, const char* signature, std::vector<HostValue> args) {
    HostMethodInfo info;
    // A host without the method gets no call; the request simply has no effect.
    if (!getJNIStaticMethodInfo(info, method, signature)) return;
    HostBridge::getInstance()->callStaticMethodWithValues(info, std::move(args));
}

std::string ParseAdapterJni::gameObjectClassName() const {
    std::string name =
        engine::StoredSettings::getInstance()->getStringForKey(kGameObjectClassKey, kDefaultGameObjectClass);
    // A key stored with empty text counts as unset, so the host always gets a class name that is
    // not empty.
    return name.empty() ? std::string(kDefaultGameObjectClass) : name;
}

// ---- asynchronous requests ----------------------------------------------------------------------

void ParseAdapterJni::getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                           engine::SEL_CallFunc onFailure) {
    // The slot is filled before the call goes out, so an answer arriving even before callVoid
    // returns finds this completion and not the previous one. The other asynchronous requests keep
    // the same order.
    gameData_.set(target, onSuccess, onFailure);
    // 3 asks the host for every section of the current tuning set.
    callVoid("getGameDataFromParse", "(I)V", {HostValue(3)});
}

void ParseAdapterJni::enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess) {
    // There is no failure selector because enableAutomaticAnonymousUserCallBack runs the success
    // one whatever the outcome.
    anonymousUser_.set(target, onSuccess, nullptr);
    callVoid("enableAutomaticAnonymousUser", "()V", {});
}

void ParseAdapterJni::refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess) {
    // As with the anonymous user, refreshUserCallback ignores the outcome and runs success, so the
    // failure half stays null.
    userRefresh_.set(target, onSuccess, nullptr);
    callVoid("refreshUser", "()V", {});
}

void ParseAdapterJni::initGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                     engine::SEL_CallFunc onFailure) {
    gameObjectInit_.set(target, onSuccess, onFailure);
    // The class name is read from the settings on each request, so a changed setting takes effect
    // at the next call.
    callVoid("initGameObject", kStr, {HostValue(gameObjectClassName())});
}

void ParseAdapterJni::saveUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                         engine::SEL_CallFunc onFailure) {
    gameObjectSave_.set(target, onSuccess, onFailure);
    callVoid("saveUserGameObject", "()V", {});
}

void ParseAdapterJni::linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult) {
    // One selector receives the outcome as a bool, so this slot is a single callback pair and not
    // a success and failure Pending.
    facebookLink_ = {target, onResult};
    callVoid("linkCurrentUserWithFacebook", "()V", {});
}

void ParseAdapterJni::getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                              engine::SEL_CallFunc onSuccess,
                                              engine::SEL_CallFunc onFailure) {
    friendsBoard_.set(target, onSuccess, onFailure);
    callVoid("getFBFriendsScoreSorted", kStr, {HostValue(scoreKey)});
}

void ParseAdapterJni::getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                                    engine::SEL_CallFunc onSuccess,
                                                    engine::SEL_CallFunc onFailure) {
    globalBoard_.set(target, onSuccess, onFailure);
    // The host's name for this request lacks "Global". Its answer comes back through
    // getFBPlayersScoreSortedCallback, which runs globalBoard_.
    callVoid("getFBPlayersScoreSorted", kStr, {HostValue(scoreKey)});
}

// ---- immediate calls ----------------------------------------------------------------------------

std::string ParseAdapterJni::getUserID() {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "getUserID", "()Ljava/lang/String;")) return "";
    HostCallResult r = HostBridge::getInstance()->callStaticMethod(info);
    // No string back (null, or a failed call) reads as no id.
    return r.ok && r.value.is(HostValue::Kind::String) ? r.value.asString() : std::string();
}

void ParseAdapterJni::logOutUser() {
    callVoid("logOutUser", "()V", {});
}

void ParseAdapterJni::saveUserEventually() {
    callVoid("saveUserEventually", "()V", {});
}

void ParseAdapterJni::saveGameObjectEventually() {
    callVoid("saveGameObjectEventually", "()V", {});
}

// The host method name is the same text as the C++ name here and in the saves below; renaming the
// string breaks the lookup, and the save is then silently dropped.
void ParseAdapterJni::saveIntValueInUserGameObject(const std::string& key, int value) {
    callVoid("saveIntValueInUserGameObject", "(Ljava/lang/String;I)V", {HostValue(key), HostValue(value)});
}

// Saving sends a float (F), while the matching getter exchanges doubles (D); each signature must
// stay paired with the value kinds passed beside it.
void ParseAdapterJni::savefloatValueInUserGameObject(const std::string& key, float value) {
    callVoid("savefloatValueInUserGameObject", "(Ljava/lang/String;F)V", {HostValue(key), HostValue(value)});
}

void ParseAdapterJni::saveBoolValueInUserGameObject(const std::string& key, bool value) {
    callVoid("saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V", {HostValue(key), HostValue(value)});
}

void ParseAdapterJni::saveStringValueInUserGameObject(const std::string& key, const std::string& value) {
    callVoid("saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V",
             {HostValue(key), HostValue(value)});
}

// Only the key and the step cross to the host; no current value is read on this side first.
void ParseAdapterJni::incrementAndSaveKey(const std::string& key, int step) {
    callVoid("incrementAndSaveKey", "(Ljava/lang/String;I)V", {HostValue(key), HostValue(step)});
}

// `defaultValue` is only handed to the host. If the lookup or the call fails, the result is -1
// whatever default was given, so a caller passing 5 can still get -1.
int ParseAdapterJni::getIntValueInUserGameObject(const std::string& key, int defaultValue) {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "getIntValueInUserGameObject", "(Ljava/lang/String;I)I")) return -1;
    HostCallResult r = HostBridge::getInstance()->callStaticMethod(info, key, defaultValue);
    return r.ok ? r.value.asInt() : -1;
}

float ParseAdapterJni::getfloatValueInUserGameObject(const std::string& key, float defaultValue) {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "getfloatValueInUserGameObject", "(Ljava/lang/String;D)D")) return -1.f;
    // The host keeps doubles: widen the default on the way in, narrow the answer on the way out.
    HostCallResult r =
        HostBridge::getInstance()->callStaticMethod(info, key, static_cast<double>(defaultValue));
    return r.ok ? static_cast<float>(r.value.asDouble()) : -1.f;
}

// A failed lookup or call gives false, even when `defaultValue` is true; the default counts only
// once the host has been reached.
bool ParseAdapterJni::getBoolValueInUserGameObject(const std::string& key, bool defaultValue) {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z")) return false;
    HostCallResult r = HostBridge::getInstance()->callStaticMethod(info, key, defaultValue);
    return r.ok && r.value.asBool();
}

std::string ParseAdapterJni::getStringValueInUserGameObject(const std::string& key,
                                                            const std::string& defaultValue) {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "getStringValueInUserGameObject",
                                "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"))
        return "";
    // Two fallbacks differ here: a missing host method gives "" above, while a failed call or an
    // answer that is not a string gives `defaultValue`.
    HostCallResult r = HostBridge::getInstance()->callStaticMethod(info, key, defaultValue);
    // A host that finds no string answers null: the caller's default stands.
    if (!r.ok || !r.value.is(HostValue::Kind::String)) return defaultValue;
    return r.value.asString();
}

void ParseAdapterJni::saveIntValueInUserObject(const std::string& key, int value) {
    callVoid("saveIntValueInUserObject", "(Ljava/lang/String;I)V", {HostValue(key), HostValue(value)});
}

int ParseAdapterJni::getIntValueFromUserObject(const std::string&) {
    return -1;
}

bool ParseAdapterJni::hasLoggedIntoFacebook() {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "hasLoggedIntoFacebook", "()Z")) return false;
    return HostBridge::getInstance()->callStaticBooleanMethod(info);
}

void ParseAdapterJni::subscribeToChannel(const std::string& channel) {
    callVoid("subscribeToChannel", kStr, {HostValue(channel)});
}

bool ParseAdapterJni::isCurrentUserCached() {
    return false;
}

bool ParseAdapterJni::isAnonymousUser() {
    HostMethodInfo info;
    if (!getJNIStaticMethodInfo(info, "isAnonymousUser", "()Z")) return false;
    return HostBridge::getInstance()->callStaticBooleanMethod(info);
}

void ParseAdapterJni::clearPendingForTests() {
    // A new Pending member has to be added to this list, or its completion survives the reset. The
    // Facebook slot is a different type and is cleared on its own below.
    for (Pending* p : {&gameData_, &anonymousUser_, &friendsBoard_, &globalBoard_, &userRefresh_,
                       &gameObjectInit_, &gameObjectSave_}) {
        p->success.clear();
        p->failure.clear();
    }
    facebookLink_.clear();
}
