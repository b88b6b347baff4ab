/*
 * Calls the desktop activity as the game does, through the engine's host bridge, and checks which
 * native callbacks come back and on which frame. A call looks up a static method by class, name
 * and signature; the plan set in the shared options before it decides the outcome, and stepping
 * frames lets the answer arrive. The recorder keeps the answers under each native's name. The
 * bridge is shared by all activities, so registering and destroying one affects what later lookups
 * find.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "desktop/DesktopAppActivity.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/TestApp.h"

namespace {

using desktoptest::LogCatcher;
using desktoptest::NativeRecorder;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

class DesktopAppActivityTest : public ::testing::Test {
protected:
    DesktopAppActivityTest() : activity_(options_) {
        // The native for a finished movie is left out on purpose: the intro movie test first needs
        // a game that does not listen for it.
        for (const char* n : {"AppActivity.CBVideoCallback", "AppActivity.CBVideoCallbackFailed",
                              "AppActivity.RMVideoCallback", "AppActivity.RMVideoFailedCallback"})
            natives_.listen(n);
        activity_.registerOnBridge();
    }

    void call(const char* method, const char* signature, std::vector<engine::HostValue> args = {}) {
        engine::HostMethodInfo info;
        // A failed ASSERT leaves only this helper, so the test is marked as failed but carries on
        // after the call.
        ASSERT_TRUE(
            engine::HostBridge::getInstance()->getStaticMethodInfo(info, "AppActivity", method, signature));
        EXPECT_TRUE(engine::HostBridge::getInstance()->callStaticMethodWithValues(info, std::move(args)).ok);
    }

    // The order matters. The activity is built from the options, and being last it is destroyed
    // first, while the app, options and recorder still exist.
    engine::testing::TestApp app_;
    DesktopOptions options_;
    NativeRecorder natives_;
    DesktopAppActivity activity_;
};

TEST_F(DesktopAppActivityTest, TheVideoAndMovieMethodsAreThereUnderTheirExactSignatures) {
    const std::pair<const char*, const char*> methods[] = {
        {"playChartBoostRewardVideo", "()V"},
        {"showChartBoostInterstetial", "()V"},
        {"ShowRevMobRewardedVideo", "()V"},
        {"openVideo", "(Ljava/lang/String;)V"},
    };
    for (const auto& [name, signature] : methods) {
        engine::HostMethodInfo info;
        EXPECT_TRUE(
            engine::HostBridge::getInstance()->getStaticMethodInfo(info, "AppActivity", name, signature))
            << name;
    }
    // With every listed method found, an equal count means that no further one is registered.
    EXPECT_EQ(DesktopAppActivity::methodKeys().size(), std::size(methods));
}

struct VideoCase {
    const char* what;
    const char* method;
    Outcome outcome;
    const char* expected;  // null: no answer at all
    // The frame on which the answer must come, counted from the call; 0 when none is expected.
    int frames;
};

TEST_F(DesktopAppActivityTest, RewardedVideosReportCompletionAfterPlayingOrThatNoneIsAvailable) {
    const VideoCase cases[] = {
        {"Chartboost plays", "playChartBoostRewardVideo", Outcome::Success, "AppActivity.CBVideoCallback",
         120},
        {"Chartboost has none", "playChartBoostRewardVideo", Outcome::Failure,
         "AppActivity.CBVideoCallbackFailed", 1},
        {"Chartboost offline", "playChartBoostRewardVideo", Outcome::Offline,
         "AppActivity.CBVideoCallbackFailed", 1},
        {"RevMob plays", "ShowRevMobRewardedVideo", Outcome::Success, "AppActivity.RMVideoCallback", 120},
        {"RevMob has none", "ShowRevMobRewardedVideo", Outcome::Failure, "AppActivity.RMVideoFailedCallback",
         1},
        {"RevMob silent", "ShowRevMobRewardedVideo", Outcome::Silent, nullptr, 0},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the recorded calls are emptied. The names stay, so the natives are still listened
        // for in the next case.
        for (auto& [name, calls] : natives_.calls) calls.clear();
        // Every case plans 120 frames, yet the refusals are expected on frame 1: the length
        // applies only to a video that plays.
        options_.setPlan(Service::Video, {c.outcome, 120});
        call(c.method, "()V");
        if (c.frames > 1) {
            app_.stepFrames(c.frames - 1);
            EXPECT_EQ(natives_.count(c.expected), 0u) << "still playing";
        }
        // For a playing video, 119 frames have passed without an answer and this is the 120th. A
        // silent service gets 600 frames, five times the planned length, to show that nothing
        // comes late.
        app_.stepFrames(c.expected ? 1 : 600);
        // The sum over all natives also catches an answer sent to the wrong callback, such as the
        // other network's.
        size_t total = 0;
        for (const auto& [name, calls] : natives_.calls) total += calls.size();
        EXPECT_EQ(total, c.expected ? 1u : 0u);
        if (c.expected) {
            EXPECT_EQ(natives_.count(c.expected), 1u);
        }
    }
}

TEST_F(DesktopAppActivityTest, InterstitialsAreCountedWhenAvailableAndAnswerNothing) {
    call("showChartBoostInterstetial", "()V");
    options_.setPlan(Service::Interstitial, {Outcome::Failure, 1});
    call("showChartBoostInterstetial", "()V");
    // Being offline wins even over a plan of Success set afterwards, so of the three calls only
    // the first, under the default plan, is counted.
    options_.setOffline(true);
    options_.setPlan(Service::Interstitial, {Outcome::Success, 1});
    call("showChartBoostInterstetial", "()V");
    app_.stepFrames(120);
    EXPECT_EQ(activity_.interstitialsShown(), 1);
    for (const auto& [name, calls] : natives_.calls) EXPECT_TRUE(calls.empty()) << name;
}

TEST_F(DesktopAppActivityTest, TheIntroMovieEndsOnlyForAGameThatListensForIt) {
    LogCatcher log;
    call("openVideo", "(Ljava/lang/String;)V", {engine::HostValue("introMovie")});
    app_.stepFrames(400);
    EXPECT_EQ(activity_.moviesPlayed(), std::vector<std::string>{"introMovie"});
    EXPECT_TRUE(log.errors.empty()) << "a game that does not listen gets no call: "
                                    << testing::PrintToString(log.errors);

    natives_.listen(DesktopAppActivity::kVideoFinishedNative);
    call("openVideo", "(Ljava/lang/String;)V", {engine::HostValue("introMovie")});
    app_.stepFrames(1);
    // Not among the placeholder resources: it ends at once instead of running its length.
    EXPECT_EQ(natives_.count(DesktopAppActivity::kVideoFinishedNative), 1u);
}

TEST_F(DesktopAppActivityTest, AnActivityThatIsGoneLeavesTheBridge) {
    {
        // This registers the same method names as the fixture's activity. When it goes, the names
        // leave the bridge altogether: the fixture's activity is still alive, but its registration
        // does not come back.
        DesktopAppActivity other(options_);
        other.registerOnBridge();
        engine::HostMethodInfo info;
        ASSERT_TRUE(engine::HostBridge::getInstance()->getStaticMethodInfo(info, "AppActivity", "openVideo",
                                                                           "(Ljava/lang/String;)V"));
    }
    engine::HostMethodInfo info;
    EXPECT_FALSE(engine::HostBridge::getInstance()->getStaticMethodInfo(info, "AppActivity", "openVideo",
                                                                        "(Ljava/lang/String;)V"));
}

}  // namespace
