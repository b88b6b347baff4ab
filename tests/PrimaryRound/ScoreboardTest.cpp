/*
 * Checks that a score box counts its displayed figure up to the real score over successive frames
 * instead of jumping there. Each test adds points to a fresh board, then steps the app frame by
 * frame and compares the shown figure, the label text and the returned step. The real score
 * changes at once, while the figure moves only as frames run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PrimaryRound/Scoreboard.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using engine::testing::TestApp;

class ScoreboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        app.stepFrames(1);
        board = Scoreboard::create();
        // A fatal failure here ends the setup and keeps the test body from running on a null
        // board.
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
    }

    // The figure on the box after each of the next `frames` frames.
    std::vector<int> countUp(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            app.stepFrames(1);
            shown.push_back(board->getShownScore());
            // Checked on every frame, so the label cannot lag behind the number during a climb.
            EXPECT_EQ(board->getScoreLabel()->getString(), std::to_string(board->getShownScore()));
        }
        return shown;
    }

    TestApp app;
    engine::Scene* scene = nullptr;
    Scoreboard* board = nullptr;
};

TEST_F(ScoreboardTest, StartsAtZeroWithTheFigureCentredOnTheBox) {
    EXPECT_EQ(board->getScore(), 0);
    EXPECT_EQ(board->getScoreLabel()->getString(), "0");
    EXPECT_EQ(board->getScoreLabel()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    const engine::Size box = board->getContentSize();
    EXPECT_GT(box.width, 0.f);
    EXPECT_EQ(board->getScoreLabel()->getPosition(), engine::Vec2(box.width / 2, box.height / 2));
    EXPECT_FLOAT_EQ(board->getScoreLabel()->getSystemFontSize(), 55.f);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(ScoreboardTest, AFigureTooWideForTheBoxIsDrawnSmallerInsideIt) {
    board->AddScore(4321);
    // A step of 216.05 is cut to 216, so twenty frames reach only 4320 and the last point needs a
    // 21st; 25 leaves room.
    countUp(25);
    EXPECT_FLOAT_EQ(board->getScoreLabel()->getScale(), 1.f) << "a round's usual score fits as it is";
    board->AddScore(2'000'000'000);
    countUp(25);
    ASSERT_EQ(board->getShownScore(), 2'000'004'321);
    engine::Label* label = board->getScoreLabel();
    EXPECT_LT(label->getScale(), 1.f);
    // The content size ignores the label's own scale, so the drawn width is their product.
    const float drawn = label->getContentSize().width * label->getScale();
    EXPECT_LE(drawn, board->getContentSize().width);
    EXPECT_GT(drawn, board->getContentSize().width * 0.8f);
}

TEST_F(ScoreboardTest, AGainIsCountedUpInTwentyFrames) {
    EXPECT_FLOAT_EQ(board->AddScore(1000), 50.f);
    EXPECT_EQ(board->getScore(), 1000);
    const std::vector<int> shown = countUp(21);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(shown[i], 50 * (i + 1)) << "frame " << i + 1;
    EXPECT_EQ(shown[19], 1000);
    // One frame beyond the target shows that the count stops there.
    EXPECT_EQ(shown[20], 1000);
}

TEST_F(ScoreboardTest, SmallGainsClimbAtLeastOnePointAFrame) {
    // A twentieth of 5 is 0.25, which is raised to the minimum of 1.
    EXPECT_FLOAT_EQ(board->AddScore(5), 1.f);
    EXPECT_EQ(countUp(6), (std::vector<int>{1, 2, 3, 4, 5, 5}));
}

TEST_F(ScoreboardTest, TheStepIsWorkedOutAgainFromWhatIsLeft) {
    board->AddScore(1000);
    countUp(20);
    // Caught up: one more point climbs at one point a frame, not at the old 50.
    EXPECT_FLOAT_EQ(board->AddScore(1), 1.f);
    EXPECT_EQ(countUp(2), (std::vector<int>{1001, 1001}));

    // Halfway through a count-up the step comes from the gap still open; fractions are cut off.
    board->AddScore(999);  // 2000, step 49.95
    countUp(10);
    EXPECT_EQ(board->getShownScore(), 1001 + 10 * 49);
    const float step = board->AddScore(1);  // gap 2001 − 1491 = 510
    EXPECT_NEAR(step, 25.5f, 1e-4f);
    // From 1491, adding 25.5 and cutting gives 1516, then 1541.
    EXPECT_EQ(countUp(2), (std::vector<int>{1516, 1541}));
}

}  // namespace
