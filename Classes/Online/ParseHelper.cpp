/*
 * Passes the game's cloud requests on to one ParseAdapter, so callers depend on a single object. A
 * caller first takes that object from getInstance, which builds it and stores the adapter pointer
 * under a lock; the forwarding methods then use the pointer without the lock, so it has to be in
 * place before the first request. Targets and selectors go through unchanged, and getters return
 * what the adapter answers. Values are not cached, checked or retried at this level, so a change
 * to keys, defaults or completion rules belongs in the adapter.
 */
#include "Online/ParseHelper.h"

#include <mutex>
#include <new>

namespace {
// Guards _phInstance while it is tested and filled; the requests themselves do not take it.
std::mutex _phMutex;
// Stays null until the first getInstance call, and also after a failed allocation, so the next
// call tries again.
ParseHelper* _phInstance = nullptr;
}  // namespace

// The lock covers the test, the allocation and the adapter assignment. Two threads making the
// first call therefore cannot build two objects, and neither can receive one whose adapter_ is not
// yet assigned.
ParseHelper* ParseHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_phMutex);
    // Lives for the whole process: late host answers may still come through it.
    if (!_phInstance) {
        // With std::nothrow a failed allocation gives null instead of an exception, which is why
        // the next line tests the pointer.
        _phInstance = new (std::nothrow) ParseHelper();
        // Fetched once and kept for good. This runs with the lock held, and std::mutex is not
        // recursive, so ParseAdapter::getInstance must not call back into this function.
        if (_phInstance) _phInstance->adapter_ = ParseAdapter::getInstance();
    }
    // Null when the allocation failed. The object stays owned here, so callers must not delete it.
    return _phInstance;
}

void ParseHelper::getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                       engine::SEL_CallFunc onFailure) {
    adapter_->getGameDataFromParse(target, onSuccess, onFailure);
}

void ParseHelper::enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                               engine::SEL_CallFunc onFailure) {
    adapter_->enableAutomaticAnonymousUser(target, onSuccess, onFailure);
}

void ParseHelper::refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                              engine::SEL_CallFunc onFailure) {
    adapter_->refreshUser(target, onSuccess, onFailure);
}

void ParseHelper::initUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                     engine::SEL_CallFunc onFailure) {
    adapter_->initUserGameObject(target, onSuccess, onFailure);
}

std::string ParseHelper::getUserId() {
    return adapter_->getUserID();
}

// The parameter type decides what is stored: passing 1.5f here converts it to 1 before the adapter
// sees it, so fractions need the float variant.
void ParseHelper::saveIntValueInUserGameObject(const std::string& key, int value) {
    adapter_->saveIntValueInUserGameObject(key, value);
}

void ParseHelper::savefloatValueInUserGameObject(const std::string& key, float value) {
    adapter_->savefloatValueInUserGameObject(key, value);
}

void ParseHelper::saveBoolValueInUserGameObject(const std::string& key, bool value) {
    adapter_->saveBoolValueInUserGameObject(key, value);
}

void ParseHelper::saveStringValueInUserGameObject(const std::string& key, const std::string& value) {
    adapter_->saveStringValueInUserGameObject(key, value);
}

// The step is signed and not checked here, so −3 reaches the adapter as −3.
void ParseHelper::incrementAndSaveKey(const std::string& key, int step) {
    adapter_->incrementAndSaveKey(key, step);
}

// The default is handed on, not applied here. A caller that passes 0 must therefore still expect
// the −1 that stands for a missing host.
int ParseHelper::getIntValueInUserGameObject(const std::string& key, int defaultValue) {
    return adapter_->getIntValueInUserGameObject(key, defaultValue);
}

float ParseHelper::getfloatValueInUserGameObject(const std::string& key, float defaultValue) {
    return adapter_->getfloatValueInUserGameObject(key, defaultValue);
}

// A false result is ambiguous: it can be the stored value, the caller's default or the answer
// without a host.
bool ParseHelper::getBoolValueInUserGameObject(const std::string& key, bool defaultValue) {
    return adapter_->getBoolValueInUserGameObject(key, defaultValue);
}

std::string ParseHelper::getStringValueInUserGameObject(const std::string& key,
                                                        const std::string& defaultValue) {
    return adapter_->getStringValueInUserGameObject(key, defaultValue);
}

void ParseHelper::saveUserGameObjectEventually() {
    adapter_->saveUserGameObjectEventually();
}

void ParseHelper::saveUserObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                 engine::SEL_CallFunc onFailure) {
    adapter_->saveUserObject(target, onSuccess, onFailure);
}

void ParseHelper::saveUserEventually() {
    adapter_->saveUserEventually();
}

void ParseHelper::saveIntValueInUserObject(const std::string& key, int value) {
    adapter_->saveIntValueInUserObject(key, value);
}

int ParseHelper::getIntValueFromUserObject(const std::string& key) {
    return adapter_->getIntValueFromUserObject(key);
}

// One selector serves both outcomes, so the handler has to test the flag it receives.
void ParseHelper::linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult) {
    adapter_->linkCurrentUserWithFacebook(target, onResult);
}

bool ParseHelper::hasLoggedIntoFacebook() {
    return adapter_->hasLoggedIntoFacebook();
}

void ParseHelper::getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                          engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure) {
    adapter_->getFBFriendsScoreSorted(scoreKey, target, onSuccess, onFailure);
}

void ParseHelper::getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                                engine::SEL_CallFunc onSuccess,
                                                engine::SEL_CallFunc onFailure) {
    adapter_->getFBPlayersGlobalScoreSorted(scoreKey, target, onSuccess, onFailure);
}

void ParseHelper::subscribeToChannel(const std::string& channel) {
    adapter_->subscribeToChannel(channel);
}

void ParseHelper::unsubscribeToChannel(const std::string& channel) {
    adapter_->unsubscribeToChannel(channel);
}

// Neither selector is run, so a caller must not wait for an answer before it goes on.
void ParseHelper::getFBInvitableFriendsList(engine::Ref*, engine::SEL_CallFunc, engine::SEL_CallFunc) {
    // The invite screen was never built; nothing asks the host for this list.
}

// The three texts share one type, so swapping the name, password or email at a call site still
// compiles; keep the order in step with the adapter's.
void ParseHelper::signUpUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                             engine::SEL_CallFunc onFailure, const std::string& userName,
                             const std::string& password, const std::string& email) {
    adapter_->signUpUser(target, onSuccess, onFailure, userName, password, email);
}

void ParseHelper::logInUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                            engine::SEL_CallFunc onFailure, const std::string& userName,
                            const std::string& password) {
    adapter_->logInUser(target, onSuccess, onFailure, userName, password);
}

void ParseHelper::buyProduct(const std::string& productId, engine::Ref* target, SEL_ParseText onSuccess,
                             SEL_ParseText onFailure) {
    adapter_->buyProduct(productId, target, onSuccess, onFailure);
}

void ParseHelper::queryIAPProducts() {
    adapter_->queryIAPProducts();
}

void ParseHelper::addObservor(const std::string& productId) {
    adapter_->addObservorForProduct(productId);
}

// Four neighbouring texts share one type, so their order is the sole thing telling category,
// action, label and detail apart.
void ParseHelper::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                             const std::string& detail, int value) {
    adapter_->TrackEvent(category, action, label, detail, value);
}
