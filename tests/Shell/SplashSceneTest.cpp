/*
 * Drives the splash screen frame by frame through TestApp, from launch to the fade and on to the
 * loading scene. Two tests start it through AppDelegate, the others run SplashScene::createScene()
 * directly. The Director's running scene is the state they watch: the splash's own scene during
 * the wait, a TransitionFade during the change, then a scene with a LoadingScene as its first
 * child. Times are counted in frames at 60 a second, so a change to the wait or the fade moves the
 * expected frame numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Shell/AppDelegate.h"
#include "Shell/LoadingScene.h"
#include "Shell/SplashScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::Director;
using engine::testing::TestApp;

class SplashSceneTest : public ::testing::Test {
protected:
    // Frames until the fade into the next scene has been installed; -1 if it never was.
    int framesUntilFade(TestApp& app, int limit) {
        // Checks after each single step, so the result counts from 1 and includes the frame that
        // installed the fade.
        for (int f = 1; f <= limit; ++f) {
            app.stepFrames(1);
            if (dynamic_cast<engine::TransitionFade*>(Director::getInstance()->getRunningScene())) return f;
        }
        return -1;
    }

    // The loading layer on the running scene, once the fade has handed over.
    static LoadingScene* loadingShown() {
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        // A fade holds the running-scene slot until it ends, so it has to be ruled out before the
        // first child is read.
        if (!scene || dynamic_cast<engine::TransitionFade*>(scene) || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<LoadingScene*>(scene->getChildren().front());
    }
};

TEST_F(SplashSceneTest, LaunchSeedsTheGeneratorFromTheClockAndRunsTheSplash) {
    TestApp app;
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    // Equal numbers mean that launch seeded with this same second and drew nothing from the
    // generator afterwards.
    const long first = lrand48();
    srand48(static_cast<long>(app.clock().read().seconds));
    EXPECT_EQ(first, lrand48());
    EXPECT_EQ(Director::getInstance()->getDesignResolutionSize(), engine::Size(768, 1136));
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());
    ASSERT_NE(app.runningScene(), nullptr);
    EXPECT_NE(dynamic_cast<SplashScene*>(app.runningScene()->getChildren().front()), nullptr);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(SplashSceneTest, StaysFourSecondsThenFadesHalfASecondThroughBlackIntoTheLoadingScene) {
    TestApp app;
    app.runScene(SplashScene::createScene());
    // The wait ends on frame 240; the fade is installed in that same frame.
    EXPECT_EQ(framesUntilFade(app, 400), 240);
    auto* fade = dynamic_cast<engine::TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // 0.5 s is 30 frames: after 29 the fade still runs, and the 30th puts the loading scene in its
    // place.
    app.stepFrames(29);
    EXPECT_EQ(loadingShown(), nullptr);
    app.stepFrames(1);
    EXPECT_NE(loadingShown(), nullptr);
}

TEST_F(SplashSceneTest, BackgroundPausesTheWaitAndForegroundGoesOnWhereItStopped) {
    TestApp app;
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    app.stepFrames(100);
    delegate.applicationDidEnterBackground();
    EXPECT_TRUE(app.runningScene()->isPaused());
    // Neither the 1000 frames nor the hour on the clock may count, which leaves 240 - 100 = 140
    // frames of waiting.
    app.stepFrames(1000);
    app.advanceWallClock(3600);
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(app.runningScene()->isPaused());
    EXPECT_EQ(framesUntilFade(app, 400), 140);
}

TEST_F(SplashSceneTest, OnATallScreenTheLogoStaysCentredAndTheWhiteCoversTheVisibleArea) {
    engine::testing::TestAppOptions options;
    // The frame keeps the design's width of 768 and adds 400 to its height of 1136, so the visible
    // height grows to 1536.
    options.frame = engine::Size(768, 1536);
    TestApp app(options);
    app.runScene(SplashScene::createScene());
    engine::Size visible = Director::getInstance()->getVisibleSize();
    ASSERT_FLOAT_EQ(visible.height, 1536.f);
    auto* layer = app.runningScene()->getChildren().front();
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    engine::Node* white = layer->getChildren()[0];
    engine::Node* logo = layer->getChildren()[1];
    engine::Rect box = white->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0.f, 0.01f);
    EXPECT_NEAR(box.getMinY(), 0.f, 0.01f);
    EXPECT_NEAR(box.getMaxX(), visible.width, 0.01f);
    EXPECT_NEAR(box.getMaxY(), visible.height, 0.01f);
    EXPECT_TRUE(logo->getPosition().fuzzyEquals({visible.width / 2, visible.height / 2}, 0.01f));
    EXPECT_GT(logo->getContentSize().width, 0.f);
    EXPECT_TRUE(app.missingResources().empty());
}

}  // namespace
