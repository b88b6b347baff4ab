/*
 * Forwards the backend calls the game needs to `ParseAdapterJni` and gives the remaining ones an
 * empty body or a fixed false. The first `getInstance` call makes the bridge and the adapter as a
 * pair under a lock; after that the bridge is handed each forwarded request along with the target
 * and selectors for its answer. Nothing is cached or checked on the way through, so keys, values
 * and defaults reach the bridge as the caller gave them. A method with an empty body calls no
 * selector, so no caller may wait on it.
 */
#include "Online/ParseAdapter.h"

#include <mutex>
#include <new>

#include "Online/ParseAdapterJni.h"

namespace {
std::mutex _paMutex;
ParseAdapter* _paInstance = nullptr;
}  // namespace

ParseAdapter* ParseAdapter::getInstance() {
    std::lock_guard<std::mutex> lock(_paMutex);
    // The adapter and its bridge are made together and live for the whole process.
    if (!_paInstance) {
        ParseAdapterJni* jni = new (std::nothrow) ParseAdapterJni();
        ParseAdapter* adapter = jni ? new (std::nothrow) ParseAdapter() : nullptr;
        if (!adapter) {
            // Deleting null does nothing, so this branch covers either allocation failing.
            // `_paInstance` stays null, and the next call tries again from the start.
            delete jni;
            return nullptr;
        }
        // The bridge is set before the adapter is published in `_paInstance`, because the
        // forwarding methods use `jni_` without a null check.
        adapter->jni_ = jni;
        _paInstance = adapter;
    }
    return _paInstance;
}

// Password accounts, purchases and tracking never go through the backend layer.
void ParseAdapter::signUpUser(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc, const std::string&,
                              const std::string&, const std::string&) {}

void ParseAdapter::logInUser(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc, const std::string&,
                             const std::string&) {}

// The answer is fixed and the bridge is not asked, so false here says nothing about whether the
// host holds a user.
bool ParseAdapter::isCurrentUserCached() {
    return false;
}

void ParseAdapter::logOutUser() {
    jni_->logOutUser();
}

void ParseAdapter::ResetPassword(const std::string&) {}

void ParseAdapter::saveUser(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc) {}

void ParseAdapter::saveUserEventually() {
    jni_->saveUserEventually();
}

void ParseAdapter::refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc) {
    // The caller's failure selector is not kept: a failed refresh still lets loading go on.
    jni_->refreshUser(target, onSuccess);
}

void ParseAdapter::saveUserGameObjectEventually() {
    jni_->saveGameObjectEventually();
}

// No login starts here and neither selector runs; `enableAutomaticAnonymousUser` is the anonymous
// path that reaches the bridge.
void ParseAdapter::logInAnonymously(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc) {}

void ParseAdapter::enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                                engine::SEL_CallFunc) {
    // As with the refresh: either outcome carries on, so only the success selector is kept.
    jni_->enableAutomaticAnonymousUser(target, onSuccess);
}

// This stays false even after `enableAutomaticAnonymousUser` has succeeded, so it cannot be used
// to detect an anonymous player.
bool ParseAdapter::isAnonymousUser() {
    return false;
}

void ParseAdapter::buyProduct(const std::string&, engine::Ref*, SEL_ParseText, SEL_ParseText) {}

void ParseAdapter::queryIAPProducts() {}

void ParseAdapter::addObservorForProduct(const std::string&) {}

// One selector receives both outcomes as its bool, so there is no separate failure selector to
// pass on.
void ParseAdapter::linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult) {
    jni_->linkCurrentUserWithFacebook(target, onResult);
}

bool ParseAdapter::hasLoggedIntoFacebook() {
    return jni_->hasLoggedIntoFacebook();
}

// Both selectors go to the bridge here, unlike the refresh, so the caller can tell a failed
// request from an answered one.
void ParseAdapter::getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                           engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure) {
    jni_->getFBFriendsScoreSorted(scoreKey, target, onSuccess, onFailure);
}

void ParseAdapter::getFBInvitableFriendsList(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc) {}

void ParseAdapter::getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                                 engine::SEL_CallFunc onSuccess,
                                                 engine::SEL_CallFunc onFailure) {
    jni_->getFBPlayersGlobalScoreSorted(scoreKey, target, onSuccess, onFailure);
}

void ParseAdapter::initParseDataWithFacebookDetails(engine::Ref*, engine::SEL_CallFuncB) {}

// No rank is looked up and neither selector runs, so the player's place has to come from
// elsewhere.
void ParseAdapter::getPlayerRankInFBPLayersGlobalLB(const std::string&, engine::Ref*, engine::SEL_CallFunc,
                                                    engine::SEL_CallFunc) {}

// Failure is passed on as well, which leaves the choice of how to carry on to the caller.
void ParseAdapter::getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                        engine::SEL_CallFunc onFailure) {
    jni_->getGameDataFromParse(target, onSuccess, onFailure);
}

// Uses the bridge's call for the user object, which is separate from the user game object calls
// further down. A key written here is read back with `getIntValueFromUserObject`.
void ParseAdapter::saveIntValueInUserObject(const std::string& key, int value) {
    jni_->saveIntValueInUserObject(key, value);
}

int ParseAdapter::getIntValueFromUserObject(const std::string& key) {
    return jni_->getIntValueFromUserObject(key);
}

// Asks the bridge to save the user game object and report the outcome;
// `saveUserGameObjectEventually` takes no selectors and so reports none.
void ParseAdapter::saveUserObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                  engine::SEL_CallFunc onFailure) {
    jni_->saveUserGameObject(target, onSuccess, onFailure);
}

void ParseAdapter::initUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                      engine::SEL_CallFunc onFailure) {
    jni_->initGameObject(target, onSuccess, onFailure);
}

void ParseAdapter::saveIntValueInUserGameObject(const std::string& key, int value) {
    jni_->saveIntValueInUserGameObject(key, value);
}

void ParseAdapter::savefloatValueInUserGameObject(const std::string& key, float value) {
    jni_->savefloatValueInUserGameObject(key, value);
}

void ParseAdapter::saveStringValueInUserGameObject(const std::string& key, const std::string& value) {
    jni_->saveStringValueInUserGameObject(key, value);
}

void ParseAdapter::saveBoolValueInUserGameObject(const std::string& key, bool value) {
    jni_->saveBoolValueInUserGameObject(key, value);
}

// `step` is handed over without a range check, and the new total is not returned; a caller that
// needs it has to read the key again.
void ParseAdapter::incrementAndSaveKey(const std::string& key, int step) {
    jni_->incrementAndSaveKey(key, step);
}

// The default travels down with the key, so the bridge, not the adapter, decides when it applies.
// The other three game object getters work the same way.
int ParseAdapter::getIntValueInUserGameObject(const std::string& key, int defaultValue) {
    return jni_->getIntValueInUserGameObject(key, defaultValue);
}

float ParseAdapter::getfloatValueInUserGameObject(const std::string& key, float defaultValue) {
    return jni_->getfloatValueInUserGameObject(key, defaultValue);
}

std::string ParseAdapter::getStringValueInUserGameObject(const std::string& key,
                                                         const std::string& defaultValue) {
    return jni_->getStringValueInUserGameObject(key, defaultValue);
}

bool ParseAdapter::getBoolValueInUserGameObject(const std::string& key, bool defaultValue) {
    return jni_->getBoolValueInUserGameObject(key, defaultValue);
}

void ParseAdapter::TrackEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                              int) {}

std::string ParseAdapter::getUserID() {
    return jni_->getUserID();
}

// `unsubscribeToChannel` has no effect, so a subscription made here cannot be taken back through
// this class.
void ParseAdapter::subscribeToChannel(const std::string& channel) {
    jni_->subscribeToChannel(channel);
}

void ParseAdapter::unsubscribeToChannel(const std::string&) {
    // The host offers no way to leave a channel; the player simply stays subscribed to lower tiers.
}
