/*
 * Checks the outgoing half of ParseHelper: which call reaches the host's "ParseManager" object,
 * with which JNI signature and arguments, and what comes back to the caller. hostOperations() is
 * the central table: fullHost() declares its methods on the test host, and tests run its entries
 * and look at the calls the host recorded. Other tests set answers, or leave the methods out, to
 * pin down return values and fallbacks. The adapter is a shared singleton, so the fixture clears
 * pending requests around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "engine/host/HostValue.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using engine::testing::TestHost;

// A screen that asked the backend for something.
class Asker : public engine::Ref {
public:
    Asker() = default;
    // Empty because no test here sends an answer; the selectors only have to exist so that
    // requests can carry them.
    void onSuccess() {}
    void onFailure() {}
    void onResult(bool) {}
};

struct Operation {
    const char* name;
    std::function<void(ParseHelper*, engine::Ref*)> run;
    // May differ from the facade's name: initUserGameObject must arrive as initGameObject,
    // getUserId as getUserID, and getFBPlayersGlobalScoreSorted as getFBPlayersScoreSorted.
    const char* method;
    const char* signature;
    // Expected arguments in order, including ones the caller never passed: getGameDataFromParse is
    // given no number, yet 3 must arrive.
    std::vector<HostValue> args;
};

// Every facade operation that reaches the host, with the call the host must see.
std::vector<Operation> hostOperations() {
    // Captured by value in the rows below, because the rows are run after this function has
    // returned.
    auto ok = callfunc_selector(Asker::onSuccess);
    auto bad = callfunc_selector(Asker::onFailure);
    // Shared by the four rows that pass one string and get nothing back.
    const char* s = "(Ljava/lang/String;)V";
    return {
        {"getGameDataFromParse",
         [=](ParseHelper* p, engine::Ref* t) { p->getGameDataFromParse(t, ok, bad); },
         "getGameDataFromParse",
         "(I)V",
         {HostValue(3)}},
        {"enableAutomaticAnonymousUser",
         [=](ParseHelper* p, engine::Ref* t) { p->enableAutomaticAnonymousUser(t, ok, bad); },
         "enableAutomaticAnonymousUser",
         "()V",
         {}},
        {"refreshUser",
         [=](ParseHelper* p, engine::Ref* t) { p->refreshUser(t, ok, bad); },
         "refreshUser",
         "()V",
         {}},
        {"initUserGameObject",
         [=](ParseHelper* p, engine::Ref* t) { p->initUserGameObject(t, ok, bad); },
         "initGameObject",
         s,
         {HostValue("Lumerith")}},
        {"getUserId",
         [](ParseHelper* p, engine::Ref*) { p->getUserId(); },
         "getUserID",
         "()Ljava/lang/String;",
         {}},
        {"saveIntValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->saveIntValueInUserGameObject("coins", 42); },
         "saveIntValueInUserGameObject",
         "(Ljava/lang/String;I)V",
         {HostValue("coins"), HostValue(42)}},
        {"savefloatValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->savefloatValueInUserGameObject("ratio", 1.5f); },
         "savefloatValueInUserGameObject",
         "(Ljava/lang/String;F)V",
         {HostValue("ratio"), HostValue(1.5f)}},
        {"saveBoolValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->saveBoolValueInUserGameObject("music", true); },
         "saveBoolValueInUserGameObject",
         "(Ljava/lang/String;Z)V",
         {HostValue("music"), HostValue(true)}},
        {"saveStringValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->saveStringValueInUserGameObject("name", "Zoë"); },
         "saveStringValueInUserGameObject",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {HostValue("name"), HostValue("Zoë")}},
        {"incrementAndSaveKey",
         [](ParseHelper* p, engine::Ref*) { p->incrementAndSaveKey("kills", -2); },
         "incrementAndSaveKey",
         "(Ljava/lang/String;I)V",
         {HostValue("kills"), HostValue(-2)}},
        {"getIntValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->getIntValueInUserGameObject("lives", 15); },
         "getIntValueInUserGameObject",
         "(Ljava/lang/String;I)I",
         {HostValue("lives"), HostValue(15)}},
        {"getfloatValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->getfloatValueInUserGameObject("ratio", 0.25f); },
         "getfloatValueInUserGameObject",
         "(Ljava/lang/String;D)D",
         {HostValue("ratio"), HostValue(0.25)}},
        {"getBoolValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->getBoolValueInUserGameObject("sfx", true); },
         "getBoolValueInUserGameObject",
         "(Ljava/lang/String;Z)Z",
         {HostValue("sfx"), HostValue(true)}},
        {"getStringValueInUserGameObject",
         [](ParseHelper* p, engine::Ref*) { p->getStringValueInUserGameObject("since", "today"); },
         "getStringValueInUserGameObject",
         "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
         {HostValue("since"), HostValue("today")}},
        {"saveUserGameObjectEventually",
         [](ParseHelper* p, engine::Ref*) { p->saveUserGameObjectEventually(); },
         "saveGameObjectEventually",
         "()V",
         {}},
        {"saveUserObject",
         [=](ParseHelper* p, engine::Ref* t) { p->saveUserObject(t, ok, bad); },
         "saveUserGameObject",
         "()V",
         {}},
        {"saveUserEventually",
         [](ParseHelper* p, engine::Ref*) { p->saveUserEventually(); },
         "saveUserEventually",
         "()V",
         {}},
        {"saveIntValueInUserObject",
         [](ParseHelper* p, engine::Ref*) { p->saveIntValueInUserObject("age", 7); },
         "saveIntValueInUserObject",
         "(Ljava/lang/String;I)V",
         {HostValue("age"), HostValue(7)}},
        {"linkCurrentUserWithFacebook",
         [](ParseHelper* p, engine::Ref* t) {
             // This completion receives the outcome as a bool, so it needs callfuncB_selector and
             // not the plain selector used by the other rows.
             p->linkCurrentUserWithFacebook(t, callfuncB_selector(Asker::onResult));
         },
         "linkCurrentUserWithFacebook",
         "()V",
         {}},
        {"hasLoggedIntoFacebook",
         [](ParseHelper* p, engine::Ref*) { p->hasLoggedIntoFacebook(); },
         "hasLoggedIntoFacebook",
         "()Z",
         {}},
        {"getFBFriendsScoreSorted",
         [=](ParseHelper* p, engine::Ref* t) {
             p->getFBFriendsScoreSorted("grandTotalScore", t, ok, nullptr);
         },
         "getFBFriendsScoreSorted",
         s,
         {HostValue("grandTotalScore")}},
        {"getFBPlayersGlobalScoreSorted",
         [=](ParseHelper* p, engine::Ref* t) {
             p->getFBPlayersGlobalScoreSorted("grandTotalScore", t, ok, nullptr);
         },
         "getFBPlayersScoreSorted",
         s,
         {HostValue("grandTotalScore")}},
        {"subscribeToChannel",
         [](ParseHelper* p, engine::Ref*) { p->subscribeToChannel("SCORE_TIER_2"); },
         "subscribeToChannel",
         s,
         {HostValue("SCORE_TIER_2")}},
    };
}

class ParseHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Requests in this suite are left unanswered, so a slot could otherwise still refer to a
        // target from the previous test.
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        asker_ = new Asker();
    }
    void TearDown() override {
        // Slots are emptied before the asker they may refer to is released.
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        asker_->release();
    }
    // Gives the host every method the game may call, answering defaults.
    TestHost& fullHost() {
        TestHost& host = app_.host("ParseManager");
        // Declared methods come straight from the table, so a new row needs no extra line here.
        for (const Operation& op : hostOperations()) host.addMethod(op.method, op.signature);
        // These two have no row in the table: the tests reach them through the adapter and its
        // bridge, not through ParseHelper.
        host.addMethod("logOutUser", "()V");
        host.addMethod("isAnonymousUser", "()Z");
        return host;
    }

    TestApp app_;
    Asker* asker_ = nullptr;
};

// Each row must cause exactly one host call, matching in name, signature and arguments. A row that
// makes a second call, even a read, fails.
TEST_F(ParseHelperTest, EveryOperationCallsItsHostMethodWithItsSignatureAndArguments) {
    TestHost& host = fullHost();
    for (const Operation& op : hostOperations()) {
        SCOPED_TRACE(op.name);
        host.clearCalls();
        op.run(ParseHelper::getInstance(), asker_);
        // Must be fatal, since front() on an empty record would be undefined.
        ASSERT_EQ(host.calls().size(), 1u);
        const TestHost::Call& call = host.calls().front();
        EXPECT_EQ(call.method, op.method);
        EXPECT_EQ(call.signature, op.signature);
        // The float read passes 0.25f while the host takes a double. 0.25 has an exact binary
        // form, so it equals the expected 0.25 after widening; a value such as 0.1f would not
        // equal 0.1.
        EXPECT_EQ(call.args, op.args);
    }
}

TEST_F(ParseHelperTest, AdapterOnlyOperationsReachTheBridge) {
    TestHost& host = fullHost();
    ParseAdapter* adapter = ParseAdapter::getInstance();
    adapter->logOutUser();
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].method, "logOutUser");
    EXPECT_EQ(host.calls()[0].signature, "()V");

    // The adapter answers these two itself; the bridge is never asked.
    host.clearCalls();
    // fullHost() declares isAnonymousUser, so the empty record below cannot be put down to a
    // missing method.
    EXPECT_FALSE(adapter->isAnonymousUser());
    EXPECT_FALSE(adapter->isCurrentUserCached());
    EXPECT_TRUE(host.calls().empty());
    // The bridge's own isAnonymousUser does reach the host.
    host.setAnswer("isAnonymousUser", "()Z", HostValue(true));
    // The same question asked one layer lower: the true set above comes back, while the adapter
    // answered false.
    EXPECT_TRUE(adapter->getParseJNIInstance()->isAnonymousUser());
    EXPECT_EQ(host.callCount("isAnonymousUser"), 1u);
}

// The setting is looked up at each request and not remembered: LumerithStaging is passed on as it
// is, and emptying the setting gives Lumerith on the very next request.
TEST_F(ParseHelperTest, GameObjectClassNameComesFromStoredSettings) {
    TestHost& host = fullHost();
    engine::StoredSettings::getInstance()->setStringForKey("ParseGameObjectClass", "LumerithStaging");
    ParseHelper::getInstance()->initUserGameObject(asker_, callfunc_selector(Asker::onSuccess), nullptr);
    // An empty setting falls back to the shipped class rather than asking for a nameless one.
    engine::StoredSettings::getInstance()->setStringForKey("ParseGameObjectClass", "");
    ParseHelper::getInstance()->initUserGameObject(asker_, callfunc_selector(Asker::onSuccess), nullptr);
    auto calls = host.calls("initGameObject");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<HostValue>{HostValue("LumerithStaging")});
    EXPECT_EQ(calls[1].args, std::vector<HostValue>{HostValue("Lumerith")});
}

// Each answer differs from the fallback passed in, for example 1234 against 0 and true against
// false, so a fallback cannot be mistaken for the host's value.
TEST_F(ParseHelperTest, ReadsReturnWhatTheHostAnswers) {
    TestHost& host = fullHost();
    host.setAnswer("getUserID", "()Ljava/lang/String;", HostValue("u-981"));
    host.setAnswer("getIntValueInUserGameObject", "(Ljava/lang/String;I)I", HostValue(1234));
    host.setAnswer("getfloatValueInUserGameObject", "(Ljava/lang/String;D)D", HostValue(2.75));
    host.setAnswer("getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z", HostValue(true));
    host.setAnswer("getStringValueInUserGameObject",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", HostValue("2,5"));
    host.setAnswer("hasLoggedIntoFacebook", "()Z", HostValue(true));
    ParseHelper* p = ParseHelper::getInstance();
    EXPECT_EQ(p->getUserId(), "u-981");
    EXPECT_EQ(p->getIntValueInUserGameObject("coins", 0), 1234);
    EXPECT_FLOAT_EQ(p->getfloatValueInUserGameObject("ratio", 0.f), 2.75f);
    EXPECT_TRUE(p->getBoolValueInUserGameObject("sfx", false));
    EXPECT_EQ(p->getStringValueInUserGameObject("worlds", ""), "2,5");
    EXPECT_TRUE(p->hasLoggedIntoFacebook());
}

// With no method to call, the caller's own fallback is not used: 50 still gives -1, 3 gives -1,
// true gives false and "0" gives an empty string. Callers must not expect their default in this
// case.
TEST_F(ParseHelperTest, MissingHostMethodsGiveTheFallbacksAndMakeNoCall) {
    TestHost& host = app_.host("ParseManager");  // no methods at all
    ParseHelper* p = ParseHelper::getInstance();
    EXPECT_EQ(p->getUserId(), "");
    EXPECT_EQ(p->getIntValueInUserGameObject("coins", 50), -1);
    EXPECT_FLOAT_EQ(p->getfloatValueInUserGameObject("ratio", 3.f), -1.f);
    EXPECT_FALSE(p->getBoolValueInUserGameObject("sfx", true));
    EXPECT_EQ(p->getStringValueInUserGameObject("worlds", "0"), "");
    EXPECT_FALSE(p->hasLoggedIntoFacebook());
    for (const Operation& op : hostOperations()) op.run(p, asker_);
    EXPECT_TRUE(host.calls().empty());
}

// The methods exist here but answer null, which is a different case from a missing method: the
// string read now returns the caller's "0", where a missing method gives an empty string.
TEST_F(ParseHelperTest, NoStringFromTheHost) {
    TestHost& host = fullHost();
    host.setAnswer("getUserID", "()Ljava/lang/String;", HostValue::null());
    host.setAnswer("getStringValueInUserGameObject",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", HostValue::null());
    ParseHelper* p = ParseHelper::getInstance();
    EXPECT_EQ(p->getUserId(), "");
    EXPECT_EQ(p->getStringValueInUserGameObject("PurchaseUnlockWorlds", "0"), "0");
}

// The outcome depends on the kind of read: the int read gives -1 and ignores the caller's 5, while
// the string read gives the caller's "x".
TEST_F(ParseHelperTest, HostAnsweringTheWrongKindGivesTheFallback) {
    TestHost& host = fullHost();
    host.setAnswer("getIntValueInUserGameObject", "(Ljava/lang/String;I)I", HostValue("many"));
    host.setAnswer("getStringValueInUserGameObject",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", HostValue(12));
    ParseHelper* p = ParseHelper::getInstance();
    EXPECT_EQ(p->getIntValueInUserGameObject("coins", 5), -1);
    EXPECT_EQ(p->getStringValueInUserGameObject("since", "x"), "x");
}

// The host has its full set of methods, so a call to any of them would be recorded. The empty
// record shows that these operations end before the host.
TEST_F(ParseHelperTest, OperationsWithoutHostMethodTouchNothing) {
    TestHost& host = fullHost();
    ParseHelper* p = ParseHelper::getInstance();
    auto ok = callfunc_selector(Asker::onSuccess);
    EXPECT_EQ(p->getIntValueFromUserObject("coins"), -1);
    p->unsubscribeToChannel("SCORE_TIER_1");
    p->getFBInvitableFriendsList(asker_, ok, nullptr);
    p->signUpUser(asker_, ok, nullptr, "a", "b", "c");
    p->logInUser(asker_, ok, nullptr, "a", "b");
    p->buyProduct("coins_1", asker_, nullptr, nullptr);
    p->queryIAPProducts();
    p->addObservor("coins_1");
    p->trackEvent("a", "b", "c", "d", 1);
    EXPECT_TRUE(host.calls().empty());
}

// Unsubscribing makes no host call, so the pair leaves a single record, the subscription to
// SCORE_TIER_2.
TEST_F(ParseHelperTest, UnsubscribeThenSubscribeIsOneHostCall) {
    TestHost& host = fullHost();
    ParseHelper::getInstance()->unsubscribeToChannel("SCORE_TIER_1");
    ParseHelper::getInstance()->subscribeToChannel("SCORE_TIER_2");
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].method, "subscribeToChannel");
    EXPECT_EQ(host.calls()[0].args, std::vector<HostValue>{HostValue("SCORE_TIER_2")});
}

// The adapter has to hand back these four values just as they were set.
TEST_F(ParseHelperTest, SignUpAndLogInBookkeepingKeepsWhatIsSet) {
    ParseAdapter* adapter = ParseAdapter::getInstance();
    adapter->setSignUpErrorString("taken");
    adapter->setSignUpStatus(true);
    adapter->setLogInErrorString("wrong");
    adapter->setLogInStatus(true);
    EXPECT_EQ(adapter->getSignUpErrorString(), "taken");
    EXPECT_TRUE(adapter->getSignUpStatus());
    EXPECT_EQ(adapter->getLogInErrorString(), "wrong");
    EXPECT_TRUE(adapter->getLogInStatus());
    // The adapter lives on after this test, so the values are put back to empty and false. The
    // checks above are EXPECT and not ASSERT, so a failed one does not skip this reset.
    adapter->setSignUpErrorString("");
    adapter->setSignUpStatus(false);
    adapter->setLogInErrorString("");
    adapter->setLogInStatus(false);
}

// Tests and fixture fetch these pointers afresh through getInstance(), so state set through one
// call must be visible through the next.
TEST_F(ParseHelperTest, SingletonsStayTheSame) {
    EXPECT_EQ(ParseHelper::getInstance(), ParseHelper::getInstance());
    EXPECT_EQ(ParseAdapter::getInstance(), ParseAdapter::getInstance());
    EXPECT_NE(ParseAdapter::getInstance()->getParseJNIInstance(), nullptr);
}

}  // namespace
