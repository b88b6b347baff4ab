#include <gtest/gtest.h>

#include <string>

#include "PrimaryRound/GameTimer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using engine::testing::TestApp;

class GameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        // 60 frames: the wall clock now sits exactly on a whole second.
        app.stepFrames(60);
        timer = GameTimer::create();
        ASSERT_NE(timer, nullptr);
        scene->addChild(timer);
    }

    std::string shown() const { return timer->getTimeLabel()->getString(); }

    TestApp app;
    engine::Scene* scene = nullptr;
    GameTimer* timer = nullptr;
};

TEST_F(GameTimerTest, ShowsSixtyUntilStartedAndPlacesItsFigureInTheWindow) {
    EXPECT_EQ(shown(), "60");
    app.stepFrames(5);
    EXPECT_EQ(shown(), "60");  // not counting before InitCountdown
    const engine::Size box = timer->getContentSize();
    EXPECT_GT(box.width, 0.f);
    EXPECT_EQ(timer->getTimeLabel()->getPosition(), engine::Vec2(box.width * 2 / 3, box.height * 2 / 3 - 10));
    EXPECT_EQ(timer->getTimeLabel()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(GameTimerTest, CountsWallClockSecondsAndStopsAtZeroOnTheFrameItGetsThere) {
    timer->InitCountdown(3);
    app.stepFrames(1);
    EXPECT_EQ(shown(), "3");
    app.stepFrames(178);  // 179 frames after the start: 2.98 s
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(timer->getTimeRemaining(), 1);
    EXPECT_FALSE(timer->isTimerPaused());

    app.stepFrames(1);  // the 180th frame: 3 s
    EXPECT_EQ(shown(), "0");
    EXPECT_TRUE(timer->isTimerPaused());
    EXPECT_EQ(timer->getTimeRemaining(), 0);

    // Run out stays run out, whatever the clock does.
    app.advanceWallClock(100);
    app.stepFrames(3);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(timer->getTimeRemaining(), 0);
}

TEST_F(GameTimerTest, AStalledFrameLoopStillRunsTheClockDown) {
    timer->InitCountdown(5);
    app.advanceWallClock(12);  // no frame for 12 s
    // Between frames a running timer reports the clock as it is.
    EXPECT_EQ(timer->getTimeRemaining(), -7);
    app.stepFrames(1);
    EXPECT_EQ(shown(), "-7");  // that frame shows what it found...
    EXPECT_TRUE(timer->isTimerPaused());
    EXPECT_EQ(timer->getTimeRemaining(), 0);
    app.stepFrames(1);
    EXPECT_EQ(shown(), "0");  // ...and from then on it reads 0
}

TEST_F(GameTimerTest, APausedTimerKeepsItsSecondsAndTakesExtraTime) {
    timer->InitCountdown(20);
    app.advanceWallClock(13);
    timer->PauseTimer();
    EXPECT_EQ(timer->getTimeRemaining(), 7);
    app.advanceWallClock(500);
    app.stepFrames(30);
    EXPECT_EQ(shown(), "7");
    EXPECT_EQ(timer->getTimeRemaining(), 7);

    timer->Addtime(10);
    EXPECT_EQ(timer->getTimeRemaining(), 17);
    app.stepFrames(1);
    EXPECT_EQ(shown(), "17");

    timer->ResumeTimer();
    app.advanceWallClock(4);
    EXPECT_EQ(timer->getTimeRemaining(), 13);
    app.stepFrames(1);
    EXPECT_EQ(shown(), "13");
}

TEST_F(GameTimerTest, ExtraTimeWhileRunningAddsToTheCountdown) {
    timer->InitCountdown(10);
    app.advanceWallClock(4);
    timer->Addtime(5);
    EXPECT_EQ(timer->getTimeRemaining(), 11);
}

TEST_F(GameTimerTest, PausingTwiceOrResumingARunningTimerChangesNothing) {
    timer->InitCountdown(60);
    app.advanceWallClock(10);
    timer->PauseTimer();  // the pause screen...
    app.advanceWallClock(30);
    timer->PauseTimer();  // ...then the application goes to the background
    EXPECT_EQ(timer->getTimeRemaining(), 50);
    timer->ResumeTimer();
    app.advanceWallClock(5);
    EXPECT_EQ(timer->getTimeRemaining(), 45);

    // Resuming a running timer must not hand back the seconds since the last start.
    timer->ResumeTimer();
    EXPECT_EQ(timer->getTimeRemaining(), 45);
    app.advanceWallClock(5);
    EXPECT_EQ(timer->getTimeRemaining(), 40);
}

TEST_F(GameTimerTest, RestartingTheCountdownForgetsThePause) {
    timer->InitCountdown(30);
    timer->PauseTimer();
    timer->InitCountdown(8);
    EXPECT_FALSE(timer->isTimerPaused());
    app.advanceWallClock(2);
    EXPECT_EQ(timer->getTimeRemaining(), 6);
}

}  // namespace
