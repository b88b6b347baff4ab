/*
 * Plays the host's side of two rewarded video networks: a request goes out to the AppActivity
 * host, and the tests then call the native callbacks that report a finished or failed video.
 * Rewards are paid only in the completion callbacks, Chartboost in coins and RevMob in meteors,
 * and are written to the cloud object without a save of their own. The RevMob helper also keeps
 * one registered screen callback, shared between tests, which the fixture clears on both sides.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "RewardsAndPacks/RevmobHelper.h"
#include "RewardsAndPacks/RevmobJni.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "support/AnalyticsEvents.h"

namespace {

using engine::HostValue;
using engine::testing::RecordingAlerts;
using engine::testing::TestApp;
using engine::testing::TestHost;

// The power-up screen: counts the refreshes a reward asked for.
class StockScreen : public engine::Ref {
public:
    void refresh() { ++refreshes; }
    int refreshes = 0;
};

class RewardedVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any hostSays, which looks the callbacks up by name and fails the test
        // if one is not registered.
        ChartboostJni::registerNativeCallbacks();
        RevmobJni::registerNativeCallbacks();
        activity = &app.host("AppActivity");
        for (const char* m :
             {"playChartBoostRewardVideo", "showChartBoostInterstetial", "ShowRevMobRewardedVideo"})
            activity->addMethod(m, "()V");
        user = UserData::getInstance();
        user->setCoinCount(100);
        user->setNumBombPowerUps(3);
        user->setBgmStatus(true);
        user->setSfxStatus(true);
        // The helper is a shared instance, so a screen registered by an earlier test would
        // otherwise be called here.
        RevmobHelper::getInstance()->setRewardCallback(nullptr, nullptr);
    }
    void TearDown() override { RevmobHelper::getInstance()->setRewardCallback(nullptr, nullptr); }
    // "CBVideoCallback" is invoked as "AppActivity.CBVideoCallback". These callbacks take no
    // arguments, so the host does not say how much to pay.
    void hostSays(const char* native) {
        ASSERT_TRUE(
            engine::HostBridge::getInstance()->invokeNative(std::string("AppActivity.") + native, {}));
    }
    // The value the cloud object holds under `key`; −1 when never written.
    int lastWritten(const std::string& key) const { return cloud.has(key) ? cloud.get(key).asInt() : -1; }

    TestApp app;
    TestHost* activity = nullptr;
    duvovo_test::UserDataFakeGameObject cloud{app};
    UserData* user = nullptr;
    test_support::AnalyticsEvents events;
};

TEST_F(RewardedVideoTest, RequestsReachTheHostActivityAndPayNothingByThemselves) {
    ChartboostHelper::getInstance()->PlayVideoInterstetial();
    ChartboostHelper::getInstance()->ShowStaticInterstetial();
    RevmobHelper::getInstance()->PlayRewardedVideo();
    std::vector<std::string> methods;
    for (const TestHost::Call& c : activity->calls()) methods.push_back(c.method + " " + c.signature);
    // Name and signature are both compared, since the host finds a method by the pair.
    EXPECT_EQ(methods,
              (std::vector<std::string>{"playChartBoostRewardVideo ()V", "showChartBoostInterstetial ()V",
                                        "ShowRevMobRewardedVideo ()V"}));
    EXPECT_EQ(user->getCoinCount(), 100);
    EXPECT_EQ(user->getNumBombPowerUps(), 3);
    EXPECT_TRUE(events.empty());

    // A host without the methods: no ad, no message, no crash.
    RecordingAlerts alerts;
    for (const char* m : {"playChartBoostRewardVideo", "ShowRevMobRewardedVideo"})
        activity->failMethod(m, "()V");
    // Forgets the three successful calls above, so the empty list below speaks for the failing
    // methods alone.
    activity->clearCalls();
    ChartboostHelper::getInstance()->PlayVideoInterstetial();
    RevmobHelper::getInstance()->PlayRewardedVideo();
    EXPECT_TRUE(activity->calls().empty());
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(RewardedVideoTest, EachChartboostCompletionPaysFifteenCoinsSoTwoPayThirty) {
    int told = 0;
    // The lambda holds a reference to the local counter, so the observer has to be removed before
    // the test ends.
    engine::NotificationCenter::getInstance()->addObserver(
        nullptr, [&told](engine::Ref*) { ++told; }, ChartboostHelper::kVideoRewardNotification);
    hostSays("CBVideoCallback");
    hostSays("CBVideoCallback");
    engine::NotificationCenter::getInstance()->removeObserver(nullptr,
                                                              ChartboostHelper::kVideoRewardNotification);
    // 100 + 2 * 15: a second completion is paid in full and not taken for a repeat of the first.
    EXPECT_EQ(user->getCoinCount(), 130);
    EXPECT_EQ(told, 2);
    ASSERT_EQ(events.size(), 2u);
    for (const test_support::AnalyticsEvent& e : events) {
        EXPECT_EQ(e.kind, kEventCoinSource);
        EXPECT_EQ(e.detail, "Chartboost");
        // The amount in the event counts the video, not the 15 coins; the RevMob event below
        // carries the number of meteors instead.
        EXPECT_EQ(e.amount, 1);
    }
    // In the cloud object, waiting for the next save.
    EXPECT_EQ(lastWritten("CoinCount"), 130);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 0u);

    // A purse at its limit stays there.
    user->setCoinCount(INT_MAX - 5);
    hostSays("CBVideoCallback");
    // INT_MAX - 5 plus 15 would overflow, so the payment has to stop at the limit.
    EXPECT_EQ(user->getCoinCount(), INT_MAX);
}

TEST_F(RewardedVideoTest, AfterAChartboostRewardTheVolumesFollowTheSwitches) {
    struct Case {
        bool music, effects;
    };
    // All four combinations are tried, so a callback that looked at only one switch, or mixed the
    // two up, would fail.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", effects " +
                     (c.effects ? "on" : "off"));
        // The ad had the sound to itself.
        engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0.f);
        // Both volumes start at 0, so a 1 afterwards can only have been set by the callback.
        engine::AudioEngine::getInstance()->setEffectsVolume(0.f);
        user->setBgmStatus(c.music);
        user->setSfxStatus(c.effects);
        hostSays("CBVideoCallback");
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), c.music ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), c.effects ? 1.f : 0.f);
        // Checked in the audio backend too, as the engine could remember a volume without passing
        // it on.
        EXPECT_FLOAT_EQ(app.audio().getMusicVolume(), c.music ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(app.audio().getEffectsVolume(), c.effects ? 1.f : 0.f);
    }
}

TEST_F(RewardedVideoTest, ARevmobRewardPaysTwoMeteorsAndRunsOnlyALiveRegisteredCompletion) {
    // No screen registered: paid, nothing else runs.
    hostSays("RMVideoCallback");
    // 3 + 2; each further callback in this test adds another 2, giving 7 and then 9.
    EXPECT_EQ(user->getNumBombPowerUps(), 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kEventPowerUpSourceMeteor);
    EXPECT_EQ(events[0].detail, "RevMob");
    EXPECT_EQ(events[0].amount, 2);
    EXPECT_EQ(lastWritten("NumBombPowerUps"), 5);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 0u);

    auto* screen = new StockScreen();
    RevmobHelper::getInstance()->setRewardCallback(screen, callfunc_selector(StockScreen::refresh));
    hostSays("RMVideoCallback");
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(user->getNumBombPowerUps(), 7);

    // The screen went without clearing its registration: the reward is paid, the screen is not called.
    screen->release();
    EXPECT_FALSE(RevmobHelper::getInstance()->hasRewardCallback());
    hostSays("RMVideoCallback");
    EXPECT_EQ(user->getNumBombPowerUps(), 9);

    // Cleared with a null target.
    auto* other = new StockScreen();
    RevmobHelper::getInstance()->setRewardCallback(other, callfunc_selector(StockScreen::refresh));
    RevmobHelper::getInstance()->setRewardCallback(nullptr, nullptr);
    hostSays("RMVideoCallback");
    // This screen is still alive, so the 0 comes from clearing the registration and not from the
    // object being gone.
    EXPECT_EQ(other->refreshes, 0);
    other->release();
}

TEST_F(RewardedVideoTest, NoVideoToShowSaysSorryAndPaysNothing) {
    // Has to exist before the callbacks run, as it is what collects the messages they show.
    RecordingAlerts alerts;
    hostSays("CBVideoCallbackFailed");
    hostSays("RMVideoFailedCallback");
    ASSERT_EQ(alerts.alerts().size(), 2u);
    // Both networks use the same wording, so the player cannot tell which one had no video.
    for (const auto& a : alerts.alerts()) {
        EXPECT_EQ(a.title, "Sorry!");
        EXPECT_EQ(a.message, "A video ad is not available at the moment. Please try again later!");
    }
    EXPECT_EQ(user->getCoinCount(), 100);
    EXPECT_EQ(user->getNumBombPowerUps(), 3);
    EXPECT_TRUE(events.empty());
}

}  // namespace
