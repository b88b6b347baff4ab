/*
 * Checks how the percentage shown by the bar follows the value passed to SetPercentage as frames
 * are stepped. The shown figure moves half a point a frame towards its target, up or down, but a
 * target of 100 appears at once and is then held for 30 frames. Each test sets a target, steps the
 * app and compares, so the expected values are frame counts times 0.5.
 */
#include <gtest/gtest.h>

#include "PrimaryRound/ComboBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::testing::TestApp;

class ComboBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        app.stepFrames(1);
        bar = ComboBar::create();
        ASSERT_NE(bar, nullptr);
        // The bar joins the scene after the warm-up frame, so a test's own steps are the first it
        // sees.
        scene->addChild(bar);
    }

    TestApp app;
    engine::Scene* scene = nullptr;
    ComboBar* bar = nullptr;
};

TEST_F(ComboBarTest, StartsEmptyWithTheFillInsideTheFrame) {
    EXPECT_FLOAT_EQ(bar->getDisplayedPercentage(), 0.f);
    ASSERT_EQ(bar->getChildrenCount(), 3u);
    auto* background = dynamic_cast<engine::Sprite*>(bar->getChildren()[0]);
    auto* coin = dynamic_cast<engine::Sprite*>(bar->getChildren()[2]);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(bar->getChildren()[1], bar->getBarSprite());
    const engine::Vec2 middleLeft(0.f, 0.5f);
    EXPECT_EQ(background->getAnchorPoint(), middleLeft);
    EXPECT_EQ(background->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(coin->getAnchorPoint(), middleLeft);
    EXPECT_EQ(coin->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(bar->getBarSprite()->getAnchorPoint(), middleLeft);
    EXPECT_EQ(bar->getBarSprite()->getPosition(),
              engine::Vec2(42.f, background->getContentSize().height / 2 - 19));
    EXPECT_GT(background->getContentSize().width, 0.f);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(ComboBarTest, FillsAtHalfAPointAFrameAndStopsAtTheValue) {
    bar->SetPercentage(50.f);
    app.stepFrames(40);
    // 40 frames at 0.5 give 20. The next 60 bring it to 50, and 60 more must not carry it past.
    EXPECT_NEAR(bar->getDisplayedPercentage(), 20.f, 0.01f);
    app.stepFrames(60);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 50.f, 0.1f);
    app.stepFrames(60);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 50.f, 0.1f);

    // Draining runs at the same pace.
    bar->SetPercentage(30.f);
    app.stepFrames(20);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 40.f, 0.05f);
    app.stepFrames(40);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 30.f, 0.1f);
}

TEST_F(ComboBarTest, SettlesOnAValueBetweenTwoSteps) {
    // 33.3 is no multiple of 0.5, so a bar that only added or took whole steps would swing between
    // 33.0 and 33.5. The 0.1 tolerance rules out both, and the loop below demands the same figure
    // on each frame.
    bar->SetPercentage(33.3f);
    app.stepFrames(120);
    const float settled = bar->getDisplayedPercentage();
    EXPECT_NEAR(settled, 33.3f, 0.1f);
    for (int i = 0; i < 10; ++i) {
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(bar->getDisplayedPercentage(), settled) << "frame " << i;
    }
}

TEST_F(ComboBarTest, AFullBarHoldsThirtyFramesThenDrains) {
    bar->SetPercentage(100.f);
    EXPECT_FLOAT_EQ(bar->getDisplayedPercentage(), 100.f);  // at once, no climb
    EXPECT_EQ(bar->getHoldFrames(), 30);
    bar->SetPercentage(0.f);  // the streak is spent, but the bar stays full a while
    EXPECT_EQ(bar->getHoldFrames(), 30);
    for (int i = 1; i <= 30; ++i) {
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(bar->getDisplayedPercentage(), 100.f) << "frame " << i;
        EXPECT_EQ(bar->getHoldFrames(), 30 - i);
    }
    app.stepFrames(1);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 99.5f, 1e-3f);
    // With the step just taken, this makes 200 steps of 0.5, which is the whole way from 100 to 0.
    app.stepFrames(199);
    EXPECT_NEAR(bar->getDisplayedPercentage(), 0.f, 0.1f);
}

TEST_F(ComboBarTest, AFullBarDoesNotRestartItsHoldUntilTheHoldIsOver) {
    bar->SetPercentage(100.f);
    app.stepFrames(10);
    bar->SetPercentage(100.f);
    // Ten of the 30 frames are used up, and the second call must not top them up.
    EXPECT_EQ(bar->getHoldFrames(), 20);
}

TEST_F(ComboBarTest, KeptAtOneHundredItStaysFullHoldAfterHold) {
    // 100 frames span more than three holds, so the call has to start a new one whenever the last
    // has run out.
    for (int frame = 0; frame < 100; ++frame) {
        bar->SetPercentage(100.f);
        EXPECT_GT(bar->getHoldFrames(), 0) << "frame " << frame;
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(bar->getDisplayedPercentage(), 100.f) << "frame " << frame;
    }
}

}  // namespace
