// The desktop's billing stand-in: its methods, what each outcome answers, purchases delivered again
// until finished, and a purchase through the game's pack catalogue end to end.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "RewardsAndPacks/StoreScreen.h"
#include "desktop/DesktopBillingService.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/LocalPlayers.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/TestApp.h"

namespace {

using desktoptest::NativeRecorder;
using engine::HostValue;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

constexpr const char* kSucceeded = "BillingService.onPurchaseSucceeded";
constexpr const char* kFailed = "BillingService.onPurchaseFailed";
constexpr const char* kCanceled = "BillingService.onPurchaseCanceled";
constexpr const char* kInitialized = "BillingService.onInitialized";

// The lookup must succeed before the call, since info is filled in by it. ASSERT_TRUE returns from
// this helper alone, so a test carries on after a failed lookup and its own later expectations
// fail as well.
void callHost(const char* method, const char* signature, std::vector<HostValue> args = {}) {
    engine::HostMethodInfo info;
    ASSERT_TRUE(
        engine::HostBridge::getInstance()->getStaticMethodInfo(info, "BillingService", method, signature))
        << method;
    EXPECT_TRUE(engine::HostBridge::getInstance()->callStaticMethodWithValues(info, std::move(args)).ok);
}

using pack_test::StoreScreen;

// Each test begins with a host already installed for the profile "ann". Tests move time forward
// through app_, read what the service answered from natives_, and restart the host with start() to
// see what outlives a run.
class DesktopBillingServiceTest : public ::testing::Test {
protected:
    DesktopBillingServiceTest() { start("ann"); }
    // The helper, the plugin's listener and the Parse adapter's pending calls are reached through
    // singletons or static functions, so they outlive the fixture and would carry over into the
    // next test. The host goes first, while app_ still exists.
    ~DesktopBillingServiceTest() override {
        host_.reset();
        IAPHelper::getInstance()->clearForTests(false);
        BillingPlugin::setListener(nullptr);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    }
    void start(const std::string& profile) {
        // The old host is destroyed before its successor is built. Without this reset, make_unique
        // would construct the new host while the old one was still alive. The options are fresh
        // too, so any plan set with setPlan is lost on a restart, while purchases in the store
        // remain.
        host_.reset();
        DesktopOptions options;
        options.setProfile(profile);
        host_ = std::make_unique<DesktopHost>(options);
        host_->install();
    }
    // The recorder belongs to the fixture and not to the host, so one call lasts through later
    // start() calls. Tests that restart clear the recorded calls themselves.
    void listen() {
        for (const char* n : {kSucceeded, kFailed, kCanceled, kInitialized}) natives_.listen(n);
    }
    // Counts by the profile given, whichever one the host is running as. That lets a test look at
    // ann's purchases while bo is signed in.
    size_t unfinished(const std::string& profile = "ann") {
        return host_->store().unfinishedPurchases(profile).size();
    }

    // The order matters: app_ is built before the host and, being declared first, is destroyed
    // last.
    engine::testing::TestApp app_;
    std::unique_ptr<DesktopHost> host_;
    NativeRecorder natives_;
};

TEST_F(DesktopBillingServiceTest, TheBillingMethodsAreThereUnderTheirExactSignatures) {
    const std::pair<const char*, const char*> methods[] = {{"init", "()V"},
                                                           {"purchase", "(Ljava/lang/String;)V"},
                                                           {"finishTransaction", "(Ljava/lang/String;)V"}};
    for (const auto& [name, signature] : methods) {
        engine::HostMethodInfo info;
        EXPECT_TRUE(
            engine::HostBridge::getInstance()->getStaticMethodInfo(info, "BillingService", name, signature))
            << name;
    }
    // Comparing the counts makes a newly added billing method fail here until it is listed above
    // with its signature.
    EXPECT_EQ(DesktopBillingService::methodKeys().size(), std::size(methods));
}

TEST_F(DesktopBillingServiceTest, EachOutcomeAnswersAfterTheSheetsDelay) {
    listen();
    struct Case {
        Outcome outcome;
        const char* native;  // null: no answer
        size_t recorded;
    };
    // Running total of purchases the store should hold. Nothing in this test finishes one, so it
    // becomes 1 after Success and stays 1 through the four cases that record nothing.
    size_t paid = 0;
    for (const Case& c : {Case{Outcome::Success, kSucceeded, 1}, Case{Outcome::Failure, kFailed, 0},
                          Case{Outcome::Offline, kFailed, 0}, Case{Outcome::Canceled, kCanceled, 0},
                          Case{Outcome::Silent, nullptr, 0}}) {
        SCOPED_TRACE(DesktopOptions::outcomeName(c.outcome));
        // Empties each list of calls but keeps the map entries, so the recorder goes on listening
        // for the next case.
        for (auto& [name, calls] : natives_.calls) calls.clear();
        // A delay of 5 means the answer arrives on the fifth frame: four steps must leave all the
        // lists empty, and one more step brings it.
        host_->options().setPlan(Service::Billing, {c.outcome, 5});
        callHost("purchase", "(Ljava/lang/String;)V", {HostValue("duvovo.coins.pouch")});
        app_.stepFrames(4);
        for (const auto& [name, calls] : natives_.calls) EXPECT_TRUE(calls.empty()) << name;
        app_.stepFrames(1);
        paid += c.recorded;
        EXPECT_EQ(unfinished(), paid);
        // Answers are summed over all four callbacks, so an extra or misdirected one is noticed
        // too. Silent expects a sum of 0, the others exactly 1.
        size_t answers = 0;
        for (const auto& [name, calls] : natives_.calls) answers += calls.size();
        ASSERT_EQ(answers, c.native ? 1u : 0u);
        if (!c.native) continue;
        const auto& args = natives_.last(c.native);
        EXPECT_EQ(args[0], HostValue("duvovo.coins.pouch"));
        // This compares pointers, not text. It works because the table holds the very constants
        // declared at the top of the file.
        if (c.native == kSucceeded) {
            // A success carries the product and then the token of the newest stored purchase, the
            // same token finishTransaction takes later.
            EXPECT_EQ(args[1], HostValue(host_->store().unfinishedPurchases("ann").back().token));
        } else if (c.native == kFailed) {
            EXPECT_FALSE(args[1].asString().empty()) << "a failure says why";
        }
    }
}

TEST_F(DesktopBillingServiceTest, AnUnfinishedPurchaseIsDeliveredAgainAtEveryStartUntilFinished) {
    listen();
    callHost("purchase", "(Ljava/lang/String;)V", {HostValue("duvovo.coins.sack")});
    // No plan is set here, so the default billing delay applies; 60 frames leave ample room for
    // it.
    app_.stepFrames(60);
    ASSERT_EQ(natives_.count(kSucceeded), 1u);
    // Copied out now, because the recorded calls are cleared after each restart and the token is
    // needed to the end of the test.
    const std::string token = natives_.last(kSucceeded)[1].asString();

    // Two restarts show that delivering a purchase again does not finish it: the second run must
    // receive the same product and token as the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start("ann");
        for (auto& [name, calls] : natives_.calls) calls.clear();
        callHost("init", "()V");
        app_.stepFrames(1);
        EXPECT_EQ(natives_.last(kInitialized), std::vector<HostValue>{HostValue(true)});
        ASSERT_EQ(natives_.count(kSucceeded), 1u);
        EXPECT_EQ(natives_.last(kSucceeded),
                  (std::vector<HostValue>{HostValue("duvovo.coins.sack"), HostValue(token)}));
    }
    // Another account does not see it.
    start("bo");
    for (auto& [name, calls] : natives_.calls) calls.clear();
    callHost("init", "()V");
    app_.stepFrames(1);
    EXPECT_EQ(natives_.count(kSucceeded), 0u);
    // Sent while bo is the current profile. The token is genuine, yet ann's count has to stay at
    // 1.
    callHost("finishTransaction", "(Ljava/lang/String;)V", {HostValue(token)});
    EXPECT_EQ(unfinished("ann"), 1u) << "only its own account finishes a purchase";

    start("ann");
    // The same call from ann's own session removes the purchase at once, with no frame stepped in
    // between. The last restart then confirms that init has nothing left to deliver.
    callHost("finishTransaction", "(Ljava/lang/String;)V", {HostValue(token)});
    EXPECT_EQ(unfinished(), 0u);
    start("ann");
    for (auto& [name, calls] : natives_.calls) calls.clear();
    callHost("init", "()V");
    app_.stepFrames(1);
    EXPECT_EQ(natives_.count(kSucceeded), 0u);
}

// Uses the real callbacks and IAPHelper in place of the recorder. Setup goes in order: callbacks,
// a cleared helper as listener, billing init, the shipped pack tuning, sign-in, then the player's
// data. The ASSERT on the player record stops the test if that chain did not complete.
TEST_F(DesktopBillingServiceTest, APurchaseThroughThePackCatalogueIsGrantedSavedAndFinished) {
    ParseAdapterJni::registerNativeCallbacks();
    IAPHelper* iap = IAPHelper::getInstance();
    iap->clearForTests(false);
    BillingPlugin::setListener(iap);
    BillingPlugin::init();
    GameDataParser::dispatchGameData(
        {desktoptest::readFile(desktoptest::shippedTuningDir() + "/0_InApp.json")});
    desktoptest::signIn(app_);
    UserData::getInstance()->initDataFromParseUserGameObject();
    ASSERT_TRUE(iap->isPlayerRecordLoaded());
    // Coins are measured against the signed-in player's starting balance, so the test does not
    // depend on what a new player is given.
    const int before = UserData::getInstance()->getCoinCount();

    struct Case {
        Outcome outcome;
        // Here coins is the gain expected from that case, not a balance. A cancelled purchase
        // reaches the screen as a failure, so both unsuccessful cases expect one failure and no
        // coins.
        int successes, failures, coins;
    };
    int coins = before;
    for (const Case& c : {Case{Outcome::Canceled, 0, 1, 0}, Case{Outcome::Failure, 0, 1, 0},
                          Case{Outcome::Success, 1, 0, 1000}}) {
        SCOPED_TRACE(DesktopOptions::outcomeName(c.outcome));
        host_->options().setPlan(Service::Billing, {c.outcome, 3});
        engine::RefPtr<StoreScreen> screen(new StoreScreen(iap->getIAPPurchasePack(kIAPPack1)));
        // Gives up the reference that came with new, leaving the RefPtr as owner. The screen
        // therefore stays alive until its callbacks have run and its counters are read.
        screen->release();
        iap->buyProduct("duvovo.coins.pouch", screen.get(), callfunc_selector(StoreScreen::bought),
                        callfunc_selector(StoreScreen::failed));
        // Four frames cover the planned delay of three with one to spare.
        app_.stepFrames(4);
        // The total carries across the cases: before, before again, then before + 1000 once
        // Success has run.
        coins += c.coins;
        EXPECT_EQ(screen->successes, c.successes);
        EXPECT_EQ(screen->failures, c.failures);
        EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins);
    }
    // Saved with its token, and finished with the service.
    EXPECT_EQ(unfinished(), 0u);
    // A balance that is right in memory is not enough. No key may still be waiting to be saved,
    // and the stored game object must hold the same coin total.
    EXPECT_TRUE(host_->parseManager().unsavedKeys().empty());
    const DesktopValue& saved = host_->parseManager().gameObjectFields().at("CoinCount");
    EXPECT_EQ(saved, DesktopValue::ofInt(coins));
    EXPECT_EQ(host_->parseManager().gameObjectFields().count(IAPHelper::kGrantedPurchasesKey), 1u);
}

}  // namespace
