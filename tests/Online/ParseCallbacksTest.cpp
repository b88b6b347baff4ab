/*
 * Checks what happens when the host answers a request made through ParseHelper. A request hands
 * over a target and its completion selectors, which wait in a slot for that kind of request; the
 * test then plays the host by invoking a "ParseManager." native through HostBridge, and a shared
 * log shows which completion ran on which target. Natives must be registered before an answer is
 * sent. The slots are reached through the ParseAdapter singleton and could carry over between
 * tests, so the fixture empties them before and after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/host/HostValue.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "support/LogCapture.h"

namespace {

using engine::HostBridge;
using engine::HostList;
using engine::HostValue;
using engine::testing::TestApp;
using engine::testing::TestHost;

// A screen waiting for the backend; it writes down which completion reached it.
class Waiter : public engine::Ref {
public:
    // The log is borrowed, not owned, and must outlive the waiter. Waiters may share one log, so
    // each entry starts with the waiter's name.
    explicit Waiter(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onSuccess() { log_->push_back(name_ + ":success"); }
    void onFailure() { log_->push_back(name_ + ":failure"); }
    void onResult(bool ok) { log_->push_back(name_ + (ok ? ":true" : ":false")); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Requests take the target as a plain Ref*, so its type does not tie it to these selectors: pass
// them only with a Waiter.
const auto kSuccess = callfunc_selector(Waiter::onSuccess);
const auto kFailure = callfunc_selector(Waiter::onFailure);

// Sends one host answer through the bridge. When invokeNative reports false, ASSERT_TRUE leaves
// only this helper, so the test is marked failed but its next lines still run.
void answer(const std::string& native, std::vector<HostValue> args) {
    ASSERT_TRUE(HostBridge::getInstance()->invokeNative("ParseManager." + native, args)) << native;
}

HostValue list(const std::vector<std::string>& items) {
    return HostValue(HostList::createWithStrings(items));
}

// One kind of request with its answer, for the checks every slot must pass.
struct Kind {
    const char* name;
    std::function<void(engine::Ref*)> request;
    std::function<void()> answerSuccess;
};

std::vector<Kind> kinds() {
    ParseHelper* p = ParseHelper::getInstance();
    // A one-row board: three parallel lists, the player id, then the success flag. The lambdas
    // below copy this closure, since the local is gone by the time they run.
    auto board = [] {
        return std::vector<HostValue>{list({"Ann"}), list({"10"}), list({"a"}), HostValue("a"), true};
    };
    return {
        {"game data", [p](engine::Ref* t) { p->getGameDataFromParse(t, kSuccess, kFailure); },
         [] {
             answer("gameDataCallBack", {list(std::vector<std::string>(7, "{}")), true});
         }},
        {"anonymous user", [p](engine::Ref* t) { p->enableAutomaticAnonymousUser(t, kSuccess, kFailure); },
         [] { answer("enableAutomaticAnonymousUserCallBack", {true}); }},
        {"user refresh", [p](engine::Ref* t) { p->refreshUser(t, kSuccess, kFailure); },
         [] { answer("refreshUserCallback", {true}); }},
        {"facebook link",
         [p](engine::Ref* t) { p->linkCurrentUserWithFacebook(t, callfuncB_selector(Waiter::onResult)); },
         [] { answer("linkCurrentUserWithFacebookCallBack", {true}); }},
        {"game object save", [p](engine::Ref* t) { p->saveUserObject(t, kSuccess, kFailure); },
         [] { answer("saveUserGameObjectCallback", {true}); }},
        {"game object init", [p](engine::Ref* t) { p->initUserGameObject(t, kSuccess, kFailure); },
         [] { answer("initGameObjectCallback", {1}); }},
        {"friends board",
         [p](engine::Ref* t) { p->getFBFriendsScoreSorted("grandTotalScore", t, kSuccess, kFailure); },
         [board] { answer("getFBFriendsScoreSortedCallback", board()); }},
        {"global board",
         [p](engine::Ref* t) { p->getFBPlayersGlobalScoreSorted("grandTotalScore", t, kSuccess, kFailure); },
         [board] { answer("getFBPlayersScoreSortedCallback", board()); }},
    };
}

class ParseCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        jni()->clearPendingForTests();
        // answer() needs the natives in place, otherwise invokeNative has nothing to find.
        ParseAdapterJni::registerNativeCallbacks();
        host_ = &app_.host("ParseManager");
        // Each pair is a host method and its JNI signature, for example (I)V for one int in and
        // nothing back. getIntValueInUserGameObject must be declared for the refill checks,
        // because calls to an undeclared method are not recorded.
        for (auto [m, s] : std::vector<std::pair<const char*, const char*>>{
                 {"getGameDataFromParse", "(I)V"},
                 {"enableAutomaticAnonymousUser", "()V"},
                 {"refreshUser", "()V"},
                 {"initGameObject", "(Ljava/lang/String;)V"},
                 {"saveUserGameObject", "()V"},
                 {"linkCurrentUserWithFacebook", "()V"},
                 {"getFBFriendsScoreSorted", "(Ljava/lang/String;)V"},
                 {"getFBPlayersScoreSorted", "(Ljava/lang/String;)V"},
                 {"getIntValueInUserGameObject", "(Ljava/lang/String;I)I"},
                 {"getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z"},
                 {"getStringValueInUserGameObject",
                  "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
             })
            host_->addMethod(m, s);
        first_ = new Waiter(&log_, "first");
        second_ = new Waiter(&log_, "second");
    }
    // Slots are emptied while their targets still exist, and only then are the waiters released.
    // The null checks matter if SetUp stopped early, as gtest runs TearDown even then.
    void TearDown() override {
        jni()->clearPendingForTests();
        if (first_) first_->release();
        if (second_) second_->release();
    }
    static ParseAdapterJni* jni() { return ParseAdapter::getInstance()->getParseJNIInstance(); }

    TestApp app_;
    TestHost* host_ = nullptr;
    std::vector<std::string> log_;
    Waiter* first_ = nullptr;
    Waiter* second_ = nullptr;
};

TEST_F(ParseCallbacksTest, EveryCallbackIsRegisteredUnderItsHostName) {
    for (const char* name :
         {"gameDataCallBack", "enableAutomaticAnonymousUserCallBack", "refreshUserCallback",
          "linkCurrentUserWithFacebookCallBack", "saveUserGameObjectCallback", "initGameObjectCallback",
          "getFBFriendsScoreSortedCallback", "getFBPlayersScoreSortedCallback"})
        EXPECT_TRUE(HostBridge::getInstance()->hasNative(std::string("ParseManager.") + name)) << name;
}

// Maps each status to its outcome: 2 is success with a refill of the record, 1 is success without
// it, 0 and -1 are failures.
TEST_F(ParseCallbacksTest, InitGameObjectStatusPicksTheCompletion) {
    struct Case {
        int status;
        const char* expected;
        bool refillsRecord;
    };
    for (const Case& c : {Case{2, "first:success", true}, Case{1, "first:success", false},
                          Case{0, "first:failure", false}, Case{-1, "first:failure", false}}) {
        SCOPED_TRACE(c.status);
        log_.clear();
        host_->clearCalls();
        ParseHelper::getInstance()->initUserGameObject(first_, kSuccess, kFailure);
        // Drops the calls made by the request itself, so the count below covers only what the
        // answer sets off.
        host_->clearCalls();
        answer("initGameObjectCallback", {c.status});
        EXPECT_EQ(log_, std::vector<std::string>{c.expected});
        // The refill reads the record's fields back from the cloud object through the host.
        const size_t reads = host_->callCount("getIntValueInUserGameObject");
        if (c.refillsRecord) {
            EXPECT_GT(reads, 0u);
        } else {
            EXPECT_EQ(reads, 0u);
        }
    }
}

// A waiter that looks at the host's calls at the moment its completion runs.
class Watcher : public engine::Ref {
public:
    explicit Watcher(TestHost* host) : host_(host) {}
    void onSuccess() { readsSeen = host_->callCount("getIntValueInUserGameObject"); }
    size_t readsSeen = 0;

private:
    TestHost* host_;
};

// A success that ran before the refill would see 0 reads, and one that ran halfway would see fewer
// than the final count. The two expectations rule out both.
TEST_F(ParseCallbacksTest, StatusTwoRefillsTheRecordBeforeTheSuccessRuns) {
    auto* watcher = new Watcher(host_);
    ParseHelper::getInstance()->initUserGameObject(watcher, callfunc_selector(Watcher::onSuccess), nullptr);
    host_->clearCalls();
    answer("initGameObjectCallback", {2});
    EXPECT_GT(watcher->readsSeen, 0u);
    EXPECT_EQ(watcher->readsSeen, host_->callCount("getIntValueInUserGameObject"));
    watcher->release();
}

// A false outcome still runs the success selector here, so both passes log the same two entries
// and kFailure is never called. Each answer must also reach the waiter that asked for that kind.
TEST_F(ParseCallbacksTest, AnonymousUserAndRefreshRunTheSuccessForEitherOutcome) {
    for (bool outcome : {true, false}) {
        SCOPED_TRACE(outcome);
        log_.clear();
        ParseHelper::getInstance()->enableAutomaticAnonymousUser(first_, kSuccess, kFailure);
        answer("enableAutomaticAnonymousUserCallBack", {outcome});
        ParseHelper::getInstance()->refreshUser(second_, kSuccess, kFailure);
        answer("refreshUserCallback", {outcome});
        EXPECT_EQ(log_, (std::vector<std::string>{"first:success", "second:success"}));
    }
}

// One request serves all four answers, because an answer leaves the slot filled. The values true,
// false, 2 and 0 arrive as true, false, true and false.
TEST_F(ParseCallbacksTest, FacebookLinkPassesTheOutcome) {
    ParseHelper::getInstance()->linkCurrentUserWithFacebook(first_, callfuncB_selector(Waiter::onResult));
    answer("linkCurrentUserWithFacebookCallBack", {true});
    answer("linkCurrentUserWithFacebookCallBack", {false});
    // A host that reports the outcome as a number: non-zero is success.
    answer("linkCurrentUserWithFacebookCallBack", {2});
    answer("linkCurrentUserWithFacebookCallBack", {0});
    EXPECT_EQ(log_, (std::vector<std::string>{"first:true", "first:false", "first:true", "first:false"}));
}

TEST_F(ParseCallbacksTest, SaveOutcomePicksSuccessOrFailure) {
    ParseHelper::getInstance()->saveUserObject(first_, kSuccess, kFailure);
    answer("saveUserGameObjectCallback", {true});
    answer("saveUserGameObjectCallback", {false});
    EXPECT_EQ(log_, (std::vector<std::string>{"first:success", "first:failure"}));

    // The menus pass no failure selector: a failed save then runs nothing.
    log_.clear();
    // This request replaces the stored pair, so the earlier kFailure must not run for the next
    // answer.
    ParseHelper::getInstance()->saveUserObject(first_, kSuccess, nullptr);
    answer("saveUserGameObjectCallback", {false});
    EXPECT_TRUE(log_.empty());
}

TEST_F(ParseCallbacksTest, SecondRequestOfAKindTakesOverTheSlot) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        log_.clear();
        k.request(first_);
        k.request(second_);
        k.answerSuccess();
        k.answerSuccess();
        // Both answers run the second request's completion; the slot is not emptied by an answer.
        ASSERT_EQ(log_.size(), 2u);
        // rfind with position 0 is a starts-with test. The ending varies: ":true" for the facebook
        // link and ":success" for the other kinds.
        EXPECT_EQ(log_[0].rfind("second:", 0), 0u) << log_[0];
        EXPECT_EQ(log_[1], log_[0]);
    }
}

// release() gives up the test's only reference, which should destroy the waiter. If the slot kept
// the target alive, an entry starting with "gone:" would be logged.
TEST_F(ParseCallbacksTest, CompletionOfADestroyedTargetIsNotRun) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        log_.clear();
        auto* leaving = new Waiter(&log_, "gone");
        k.request(leaving);
        leaving->release();  // the screen was left before the answer came
        k.answerSuccess();
        EXPECT_TRUE(log_.empty());
    }
}

// SetUp has emptied the slots and nothing is requested here. The bridge must still accept the
// answers, since answer() asserts that, but no completion may run.
TEST_F(ParseCallbacksTest, AnswerForAnEmptySlotDoesNothing) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        k.answerSuccess();
    }
    answer("saveUserGameObjectCallback", {false});
    answer("initGameObjectCallback", {0});
    EXPECT_TRUE(log_.empty());
}

// For the save, a missing argument is a failure, and so is a string where a bool belongs. For the
// init status, a missing argument and the double 2.0 are failures, while an int64_t of 1 counts as
// status 1 and succeeds.
TEST_F(ParseCallbacksTest, BrokenCallsFromTheHostAreFailuresNotCrashes) {
    test_support::LogCapture lines(engine::LogLevel::Debug);
    ParseHelper::getInstance()->saveUserObject(first_, kSuccess, kFailure);
    answer("saveUserGameObjectCallback", {});
    answer("saveUserGameObjectCallback", {HostValue("yes\n[info] saved")});
    ParseHelper::getInstance()->initUserGameObject(second_, kSuccess, kFailure);
    answer("initGameObjectCallback", {});
    answer("initGameObjectCallback", {HostValue(2.0)});
    answer("initGameObjectCallback", {HostValue(int64_t{1})});
    EXPECT_EQ(log_, (std::vector<std::string>{"first:failure", "first:failure", "second:failure",
                                              "second:failure", "second:success"}));
    // What the host said is named in the log, escaped: nothing it sends breaks a line.
    const engine::LogLevel level = engine::getLogLevel();
    // The board line is checked with the level at Debug; the previous level is restored afterwards
    // so that later tests are not affected.
    engine::setLogLevel(engine::LogLevel::Debug);
    answer("getFBPlayersScoreSortedCallback",
           {list({"Ann"}), list({"30"}), list({"a"}), HostValue("me\n[error] forged"), true});
    engine::setLogLevel(level);
    // The doubled backslash in the literal means the log must hold the four visible characters
    // \x0a in place of the line break.
    EXPECT_TRUE(lines.contains("string \"yes\\x0a[info] saved\"")) << lines.all();
    EXPECT_TRUE(lines.contains("(player \"me\\x0a[error] forged\")")) << lines.all();
    EXPECT_TRUE(lines.allPlainAscii()) << lines.all();
}

TEST_F(ParseCallbacksTest, BoardAnswers) {
    ParseHelper* p = ParseHelper::getInstance();
    p->getFBFriendsScoreSorted("grandTotalScore", first_, kSuccess, kFailure);
    p->getFBPlayersGlobalScoreSorted("grandTotalScore", second_, kSuccess, kFailure);

    // A failed fetch runs the failure selector only.
    answer("getFBFriendsScoreSortedCallback", {list({}), list({}), list({}), HostValue("me"), false});
    EXPECT_EQ(log_, std::vector<std::string>{"first:failure"});

    // Lists the host cannot turn into arrays: nothing runs at all.
    log_.clear();
    HostValue notAList(engine::HostObject::create("java/lang/Object"));
    answer("getFBPlayersScoreSortedCallback", {notAList, notAList, notAList, HostValue("me"), true});
    // A null first list is enough to drop the answer. The null player id is not the cause, since
    // the same value is accepted below.
    answer("getFBPlayersScoreSortedCallback",
           {HostValue::null(), list({}), list({}), HostValue::null(), true});
    EXPECT_TRUE(log_.empty());

    // Empty lists, a missing player id and lists of uneven length are all answers.
    answer("getFBPlayersScoreSortedCallback", {list({}), list({}), list({}), HostValue::null(), true});
    answer("getFBPlayersScoreSortedCallback",
           {list({"Ann", "Bo", "Cy"}), list({"30"}), list({"a", "b"}), HostValue("b"), true});
    answer("getFBFriendsScoreSortedCallback",
           {list({"Ann", "Bo"}), list({"30", "20"}), list({"a", "b"}), HostValue("b"), true});
    EXPECT_EQ(log_, (std::vector<std::string>{"second:success", "second:success", "first:success"}));
}

TEST_F(ParseCallbacksTest, GameDataOutcomes) {
    ParseHelper::getInstance()->getGameDataFromParse(first_, kSuccess, kFailure);
    answer("gameDataCallBack", {HostValue::null(), false});
    EXPECT_EQ(log_, std::vector<std::string>{"first:failure"});

    // A delivery that is not a list reads nothing and answers nobody.
    log_.clear();
    // The flag is true but the payload cannot be read, so neither selector runs; the text "[]" is
    // not taken for a list either.
    answer("gameDataCallBack", {HostValue(engine::HostObject::create("java/lang/Object")), true});
    answer("gameDataCallBack", {HostValue("[]"), true});
    EXPECT_TRUE(log_.empty());

    // The request from the top is still in its slot, so a proper list now reaches it.
    answer("gameDataCallBack", {list(std::vector<std::string>(7, "{}")), true});
    EXPECT_EQ(log_, std::vector<std::string>{"first:success"});
}

}  // namespace
