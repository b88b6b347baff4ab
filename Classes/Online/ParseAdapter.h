/*
 * Declares the single point through which backend requests pass on their way to the host bridge.
 * Requests that are answered later take a target and selectors, the keyed getters return their
 * value directly, and the "eventually" saves have nothing to call back. Two sets of keyed methods
 * exist, one for the user object and one for the user game object, and a key has to be read
 * through the set that wrote it. The adapter must come from `getInstance`, which alone sets the
 * bridge pointer the forwarding methods rely on.
 */
#pragma once

#include <string>

#include "engine/core/Callback.h"

// A forward declaration is enough because only a pointer is held here; code that calls the bridge
// itself has to include its header.
class ParseAdapterJni;

/// \brief Completion receiving a text (the unused purchase path).
using SEL_ParseText = void (engine::Ref::*)(const std::string&);

/// \brief The backend operations. Those the game uses reach the host through `ParseAdapterJni`; the
/// rest answer at once.
class ParseAdapter {
public:
    /// \brief The process-wide adapter, made on first use together with its host bridge.
    static ParseAdapter* getInstance();
    /// \brief The host bridge behind the adapter.
    ParseAdapterJni* getParseJNIInstance() const { return jni_; }

    // Neither selector is called and the account details are dropped; the sign-up status and error
    // text below stay as they were.
    virtual void signUpUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                            engine::SEL_CallFunc onFailure, const std::string& userName,
                            const std::string& password, const std::string& email);
    virtual void logInUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                           engine::SEL_CallFunc onFailure, const std::string& userName,
                           const std::string& password);
    virtual bool isCurrentUserCached();
    virtual void logOutUser();
    virtual void ResetPassword(const std::string& email);
    virtual void saveUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                          engine::SEL_CallFunc onFailure);
    virtual void saveUserEventually();
    // `onFailure` is never called. `onSuccess` is the only selector handed on, and it stands for a
    // finished refresh whichever way it went.
    virtual void refreshUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                             engine::SEL_CallFunc onFailure);
    virtual void saveUserGameObjectEventually();
    virtual void logInAnonymously(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                  engine::SEL_CallFunc onFailure);
    // `onFailure` is dropped here too, so a caller cannot tell from the selectors that no
    // anonymous user was made.
    virtual void enableAutomaticAnonymousUser(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                              engine::SEL_CallFunc onFailure);
    virtual bool isAnonymousUser();
    virtual void buyProduct(const std::string& productId, engine::Ref* target, SEL_ParseText onSuccess,
                            SEL_ParseText onFailure);
    virtual void queryIAPProducts();
    virtual void addObservorForProduct(const std::string& productId);
    virtual void linkCurrentUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult);
    virtual bool hasLoggedIntoFacebook();
    // The selectors carry no arguments, so they tell only that the request has ended; the scores
    // themselves are not passed through them.
    virtual void getFBFriendsScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                         engine::SEL_CallFunc onSuccess, engine::SEL_CallFunc onFailure);
    virtual void getFBInvitableFriendsList(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                           engine::SEL_CallFunc onFailure);
    virtual void getFBPlayersGlobalScoreSorted(const std::string& scoreKey, engine::Ref* target,
                                               engine::SEL_CallFunc onSuccess,
                                               engine::SEL_CallFunc onFailure);
    virtual void initParseDataWithFacebookDetails(engine::Ref* target, engine::SEL_CallFuncB onResult);
    virtual void getPlayerRankInFBPLayersGlobalLB(const std::string& scoreKey, engine::Ref* target,
                                                  engine::SEL_CallFunc onSuccess,
                                                  engine::SEL_CallFunc onFailure);
    virtual void getGameDataFromParse(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                      engine::SEL_CallFunc onFailure);
    virtual void saveIntValueInUserObject(const std::string& key, int value);
    // Unlike the user game object getters, this one takes no default, so the caller cannot choose
    // what a missing key reads as.
    virtual int getIntValueFromUserObject(const std::string& key);
    virtual void saveUserObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                engine::SEL_CallFunc onFailure);
    virtual void initUserGameObject(engine::Ref* target, engine::SEL_CallFunc onSuccess,
                                    engine::SEL_CallFunc onFailure);
    // There is one setter for each value type, and the type is part of the call: a key saved as an
    // int should be read with the int getter.
    virtual void saveIntValueInUserGameObject(const std::string& key, int value);
    virtual void savefloatValueInUserGameObject(const std::string& key, float value);
    virtual void saveStringValueInUserGameObject(const std::string& key, const std::string& value);
    virtual void saveBoolValueInUserGameObject(const std::string& key, bool value);
    virtual void incrementAndSaveKey(const std::string& key, int step);
    virtual int getIntValueInUserGameObject(const std::string& key, int defaultValue);
    virtual float getfloatValueInUserGameObject(const std::string& key, float defaultValue);
    virtual std::string getStringValueInUserGameObject(const std::string& key,
                                                       const std::string& defaultValue);
    virtual bool getBoolValueInUserGameObject(const std::string& key, bool defaultValue);
    virtual void TrackEvent(const std::string& category, const std::string& action, const std::string& label,
                            const std::string& detail, int value);
    /// \brief Sign-up and log-in bookkeeping; nothing in the game sets these.
    virtual std::string getSignUpErrorString() const { return signUpErrorString_; }
    // Text and status are independent: setting an error text leaves the status as it was, and the
    // other way round. The log-in pair below behaves the same.
    virtual void setSignUpErrorString(const std::string& text) { signUpErrorString_ = text; }
    virtual bool getSignUpStatus() const { return signUpStatus_; }
    virtual void setSignUpStatus(bool status) { signUpStatus_ = status; }
    virtual std::string getLogInErrorString() const { return logInErrorString_; }
    virtual void setLogInErrorString(const std::string& text) { logInErrorString_ = text; }
    virtual bool getLogInStatus() const { return logInStatus_; }
    virtual void setLogInStatus(bool status) { logInStatus_ = status; }
    /// \brief The backend user's id, or "".
    virtual std::string getUserID();

    virtual ~ParseAdapter() = default;

    /// \brief Subscribes the device to a push channel.
    void subscribeToChannel(const std::string& channel);
    /// \brief Not offered by the host: no effect.
    void unsubscribeToChannel(const std::string& channel);

private:
    // Private so that `getInstance` is the only maker; an adapter built elsewhere would have a
    // null `jni_`.
    ParseAdapter() = default;

    // These four hold plain values that only their setters change; no request in this class
    // updates them, so they read as empty and false until set.
    std::string signUpErrorString_;
    bool signUpStatus_ = false;
    std::string logInErrorString_;
    bool logInStatus_ = false;

    // Null only between construction and the assignment in `getInstance`. The adapter's destructor
    // does not delete it, which fits a pair that lasts as long as the process.
    ParseAdapterJni* jni_ = nullptr;
};
