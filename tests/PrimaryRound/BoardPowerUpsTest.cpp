/*
 * Checks what the board's power-up tiles, the meteor and the clean sweep do to cells, score,
 * sounds, events and refill delay. Each test builds a round in a running scene on a background of
 * known colours, and usually sets special tiles by hand. It then either calls the board directly
 * to read the list of hit cells, or taps through TestApp so that a whole turn runs, with scoring
 * and refill. Random choices come from lrand48, so a test that needs a given colour seeds the
 * generator right before the call. Cells are numbered row × 8 + column, with row 0 at the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "RoundTestSupport.h"
#include "engine/actions/DelayTime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using engine::testing::TestApp;
using round_test::Round;

// Colours 1 to 4 in 2 × 2 blocks: no clump anywhere and no red (colour 0).
void paintBackground(Board* board) {
    // Cells that the shape mask doesn't mark as open are skipped, so the helper also works on
    // shapes with closed cells. The colour is 1 + column parity + 2 × row parity: cells 0 and 1
    // get 1 and 2, cells 8 and 9 get 3 and 4. Neighbours in a row or column therefore differ.
    for (int i = 0; i < 64; ++i) {
        if (board->getShapeMask(i) != Board::kOpenCell) continue;
        board->SetTileAtIndex(i, GemOfColour(1 + (i % 8) % 2 + 2 * ((i / 8) % 2)));
    }
}

std::vector<int> listed(const CellIndexList& list) {
    std::vector<int> out;
    for (int k = 0; k < list.size(); ++k) out.push_back(list[k]);
    return out;
}

// A seed whose first draw picks colour `colour` out of five.
long seedDrawing(int colour) {
    // The loop ends only for a `colour` from 0 to 4, as a draw modulo 5 can't equal anything else.
    // The search reseeds the generator and uses up the matching draw, so callers must pass the
    // result to srand48 again before the code under test draws.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (lrand48() % 5 == colour) return seed;
    }
}

class BoardPowerUpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        round_test::resetPlayer();
        scene = engine::Scene::create();
        app.runScene(scene);
        // A board tutorial switches off the board's input while it is up, and the taps of these
        // tests would then do nothing.
        round_test::markBoardTutorialsShown();
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string&,
                                                             int) { events.push_back(kind); });
    }
    // The sink holds a pointer to this fixture, while the manager is a global instance. It has to
    // be cleared here, or a later event would write to a destroyed vector.
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink({}); }

    Round build(int level = 1, long seed = 31) {
        Round r = round_test::buildRound(app, scene, level, seed, 0xF);
        paintBackground(r.board);
        return r;
    }
    // The counter is raised by hand to match the tile just set. Using a power-up lowers it again,
    // as the cross test checks with two placed and one left.
    void place(Board* board, int cell, TileType power) {
        board->SetTileAtIndex(cell, power);
        board->setPowerUpTileCount(board->getPowerUpTileCount() + 1);
    }
    void touchCell(const Board* board, int cell) {
        // The target is the cell's rest position, not the sprite's current place, so a tile that
        // is still falling doesn't shift the tap.
        const engine::Vec2 at = board->GetRestPositionOfTile(cell);
        app.touchDown(at);
        app.touchUp(at);
    }
    int eventsOf(eventType kind) const {
        return static_cast<int>(std::count(events.begin(), events.end(), kind));
    }
    int played(const std::string& sound) {
        const auto effects = app.audio().effectsPlayed();
        return static_cast<int>(std::count(effects.begin(), effects.end(), sound));
    }
    // Points of a power-up turn of n listed cells, the streak at 0 and the last scoring turn long ago.
    static int slowPowerUpPoints(int n) { return 10 * n + 100; }

    // Declared before `cloud`, which is built from it: members are built in this order and
    // destroyed in reverse.
    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud{app};
    engine::Scene* scene = nullptr;
    std::vector<eventType> events;
};

// ---- tile power-ups -------------------------------------------------------------------------------

TEST_F(BoardPowerUpsTest, TheCrossListsItselfItsColumnsGemsThenItsRowsGems) {
    Round r = build();
    place(r.board, 27, TileType::Cross);
    r.board->SetTileAtIndex(43, TileType::GoldMateria);  // column 3: left alone
    place(r.board, 29, TileType::ChangeColor);           // row 3: left alone
    CellIndexList list;
    r.board->HandlePowerUp(27, list.data());
    // Cell 27 is row 3, column 3. The list holds the cross, then column 3 upward without 43, then
    // row 3 from left to right without 29: 1 + 6 + 6 = 13 cells.
    EXPECT_EQ(listed(list), (std::vector<int>{27, 3, 11, 19, 35, 51, 59, 24, 25, 26, 28, 30, 31}));
    EXPECT_EQ(r.board->getPowerUpTileCount(), 1);

    // As a turn: scored as a power-up turn, the lightning overlay, its sound, event and delay.
    place(r.board, 27, TileType::Cross);
    // Old sounds are dropped and the score is saved, so the checks below see this one tap only.
    // Its 13 cells are worth 10 × 13 + 100 = 230 points.
    app.audio().clear();
    const int before = r.score->getScore();
    touchCell(r.board, 27);
    EXPECT_EQ(r.score->getScore() - before, slowPowerUpPoints(13));
    ASSERT_NE(r.board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 4);
    EXPECT_EQ(played("SFX/electric.wav"), 1);
    EXPECT_EQ(eventsOf(kEventPowerUpSinkCross), 1);
    EXPECT_EQ(r.board->getRefillDelayFrames(), 50);
    EXPECT_EQ(r.board->getComboStreak(), 1);
    EXPECT_NE(r.board->getTileType(27), TileType::Cross);
    // The Materia above fell to the bottom of the emptied column and was collected.
    EXPECT_EQ(UserData::getInstance()->getNumGoldMateria(), 1);
    EXPECT_EQ(eventsOf(kEventMateriaSourceGold), 1);
}

TEST_F(BoardPowerUpsTest, ThePaintBallIsClippedAtTheEdgesAndSparesNonGems) {
    struct Case {
        const char* where;
        int cell;
        std::vector<int> painted;  // in the order met: row below, own row, row above; left to right
    };
    // The block is the 3 × 3 cells around the ball, cut off at the board's sides. For the left
    // edge, 24 − 1 = 23 is the last cell of the row below, so a block that wrapped round would
    // show up as an extra cell.
    const Case cases[] = {
        {"bottom-left corner", 0, {0, 1, 8, 9}},
        {"top-right corner", 63, {54, 55, 62, 63}},
        {"left edge", 24, {16, 17, 24, 25, 32, 33}},
        {"right edge", 31, {22, 23, 30, 31, 38, 39}},
        {"middle", 36, {27, 28, 29, 35, 36, 37, 43, 44, 45}},
    };
    Round r = build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        paintBackground(r.board);
        place(r.board, c.cell, TileType::ChangeColor);
        const std::vector<int> before = round_test::typesOf(r.board);
        // Draw 0 gives red, which the background lacks, so the painted block can't be confused
        // with cells that had the colour before. The ball's colour has to be the first value drawn
        // after this line.
        srand48(seedDrawing(0));
        CellIndexList list;
        r.board->HandlePowerUp(c.cell, list.data());
        // A paint ball removes nothing, so the removal list stays empty. The block is reported
        // through the painted cells instead, with the old types stored at the same positions.
        EXPECT_TRUE(list.empty());
        ASSERT_EQ(r.board->getPaintedCount(), static_cast<int>(c.painted.size()));
        for (size_t k = 0; k < c.painted.size(); ++k) {
            const int cell = c.painted[k];
            EXPECT_EQ(r.board->getPaintedCells()[k], cell);
            // The paint ball's own cell is met again as the centre and recorded in the new colour.
            EXPECT_EQ(r.board->getPaintedOldTypes()[k],
                      cell == c.cell ? 0 : before[static_cast<size_t>(cell)]);
        }
        for (int i = 0; i < 64; ++i) {
            const bool painted = std::find(c.painted.begin(), c.painted.end(), i) != c.painted.end();
            EXPECT_EQ(TileTypeValue(r.board->getTileType(i)), painted ? 0 : before[static_cast<size_t>(i)])
                << "cell " << i;
            if (painted) {
                // The board's type for a cell and the type held by its tile object are separate
                // values, so both are checked.
                EXPECT_EQ(r.board->getTile(i)->getTileType(), TileType::Gem1);
                EXPECT_FALSE(r.board->getTile(i)->hasCoin());
            }
        }
    }

    // Materia and power-up tiles beside it keep what they are.
    paintBackground(r.board);
    place(r.board, 9, TileType::ChangeColor);
    r.board->SetTileAtIndex(10, TileType::CopperMateria);
    place(r.board, 17, TileType::BonusGold);
    r.board->SetTileAtIndex(1, GemOfColour(3), true);  // a coin gem is repainted without its coin
    srand48(seedDrawing(0));
    CellIndexList list;
    r.board->HandlePowerUp(9, list.data());
    // The block round 9 is 0, 1, 2, 8, 9, 10, 16, 17 and 18. Leaving out the Materia at 10 and the
    // power-up at 17 makes 9 − 2 = 7 painted cells.
    EXPECT_EQ(r.board->getPaintedCount(), 7);
    EXPECT_EQ(r.board->getTileType(10), TileType::CopperMateria);
    EXPECT_EQ(r.board->getTileType(17), TileType::BonusGold);
    EXPECT_FALSE(r.board->getTile(1)->hasCoin());
}

TEST_F(BoardPowerUpsTest, APaintBallTurnRemovesNothingAndScoresTheFlatHundred) {
    Round r = build();
    place(r.board, 36, TileType::ChangeColor);
    const int turns = r.board->getTurnCount();
    const int before = r.score->getScore();
    app.audio().clear();
    touchCell(r.board, 36);
    EXPECT_EQ(r.score->getScore() - before, 100);
    EXPECT_EQ(r.board->getTurnCount(), turns + 1);
    // No seed is set in this test, so the colour is left open and only the kind of tile is
    // checked.
    EXPECT_TRUE(IsGem(r.board->getTileType(36)));
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 6);
    EXPECT_EQ(played("SFX/magicWand.wav"), 1);
    EXPECT_EQ(eventsOf(kEventPowerUpSinkChangeColor), 1);
    EXPECT_EQ(r.board->getRefillDelayFrames(), 80);
    EXPECT_TRUE(r.board->CheckIfATurnExistsInCurrentBoard());  // the repaint makes a clump of nine
}

TEST_F(BoardPowerUpsTest, APickyEaterTakesEveryGemOfOneColourOrOnlyItself) {
    Round r = build();
    place(r.board, 20, TileType::RemoveColor);
    // Red is nowhere on the background: the skull eats only itself.
    srand48(seedDrawing(0));
    CellIndexList none;
    r.board->HandlePowerUp(20, none.data());
    EXPECT_EQ(listed(none), std::vector<int>{20});

    // Colour 2 (green) lies in every other cell of the odd rows' even columns.
    place(r.board, 20, TileType::RemoveColor);
    srand48(seedDrawing(3));
    CellIndexList greens;
    r.board->HandlePowerUp(20, greens.data());
    std::vector<int> expected = {20};
    // The listed gems are still on the board after the direct call, so the expected cells can be
    // read from it here.
    for (int i = 0; i < 64; ++i) {
        if (r.board->getTileType(i) == GemOfColour(3)) expected.push_back(i);
    }
    // Colour 3 is 1 + 0 + 2 × 1, which puts it in odd rows and even columns: 4 × 4 = 16 gems, and
    // the eater makes 17. The eater comes first in the list, then the gems by rising index.
    EXPECT_EQ(expected.size(), 17u);
    EXPECT_EQ(listed(greens), expected);

    // The absent colour as a turn: one cell plus the hundred.
    srand48(seedDrawing(0));
    const int before = r.score->getScore();
    app.audio().clear();
    // Cell 20 still holds the eater, since the direct calls left it there. The colour must be the
    // first value this tap draws, so nothing may use lrand48 between the seeding and this line.
    // Red is absent, which gives 10 × 1 + 100 = 110 points.
    touchCell(r.board, 20);
    EXPECT_EQ(r.score->getScore() - before, slowPowerUpPoints(1));
    EXPECT_EQ(played("SFX/pickyEater.wav"), 1);
    EXPECT_EQ(eventsOf(kEventPowerUpSinkRemoveColor), 1);
    EXPECT_EQ(r.board->getRefillDelayFrames(), 80);
}

TEST_F(BoardPowerUpsTest, TheCleanSweepClearsItsRow) {
    Round r = build();
    // The tenth scoring turn in a row fills the bar, and the sweep lands on the board.
    for (int c : {40, 41, 42}) r.board->SetTileAtIndex(c, TileType::Gem1);
    r.board->setComboStreak(9);
    touchCell(r.board, 40);
    ASSERT_TRUE(r.board->isDefaultPowerUpOnBoard());
    // The sweep's cell is drawn at random, so it is searched for. A value still at −1 after the
    // loop means that no sweep was found, and the test stops.
    int sweep = -1;
    for (int i = 0; i < 64; ++i) {
        if (r.board->getTileType(i) == TileType::DefaultPowerUp) sweep = i;
    }
    ASSERT_GE(sweep, 0);
    const int row = sweep / 8;
    // The Materia goes to column 0, or to column 1 when the sweep stands in column 0, so it can't
    // overwrite the sweep.
    r.board->SetTileAtIndex(row * 8 + (sweep % 8 == 0 ? 1 : 0), TileType::SilverMateria);  // spared
    std::vector<int> expected = {sweep};
    for (int c = 0; c < 8; ++c) {
        if (IsGem(r.board->getTileType(row * 8 + c))) expected.push_back(row * 8 + c);
    }
    // Eight cells without the Materia leave the sweep and 6 gems. The test stops here if another
    // special tile is in the row, because the score below counts on 7 cells.
    ASSERT_EQ(expected.size(), 7u);

    CellIndexList list;
    r.board->HandlePowerUp(sweep, list.data());
    EXPECT_EQ(listed(list), expected);
    EXPECT_FALSE(r.board->isDefaultPowerUpOnBoard());

    // As a turn: the full bar is spent first and had frozen the frames, so no combo bonus and speed 6.
    r.board->SetTileAtIndex(sweep, TileType::DefaultPowerUp);
    const int before = r.score->getScore();
    touchCell(r.board, sweep);
    // (10 × 7 + 100) × 6 = 1020 points. Spending the bar also put the streak back to 0, so it
    // reads 1 after this turn.
    EXPECT_EQ(r.score->getScore() - before, slowPowerUpPoints(7) * 6);
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 3);
    EXPECT_EQ(eventsOf(kEventPowerUpSinkDefault), 1);
    EXPECT_EQ(r.board->getRefillDelayFrames(), 30);
    EXPECT_EQ(r.board->getComboStreak(), 1);
}

TEST_F(BoardPowerUpsTest, TheTimeTileAddsFiveSeconds) {
    Round r = build();
    place(r.board, 44, TileType::TimeExt);
    const int left = r.countdown->getTimeRemaining();
    const int before = r.score->getScore();
    touchCell(r.board, 44);
    EXPECT_EQ(r.countdown->getTimeRemaining(), left + 5);
    EXPECT_EQ(r.score->getScore() - before, slowPowerUpPoints(1));
    EXPECT_EQ(r.board->getRefillDelayFrames(), 80);
    EXPECT_EQ(r.board->getRemovalFeedback(), nullptr);  // no overlay for it
    EXPECT_NE(r.board->getTileType(44), TileType::TimeExt);
}

// ---- gold rush ------------------------------------------------------------------------------------

TEST_F(BoardPowerUpsTest, TwoGoldRushesThreeSecondsApartEndTwentySecondsAfterTheFirst) {
    Round r = build();
    // Start on a whole second of the wall clock, so whole-second countdowns line up with frames.
    app.stepFrames(static_cast<int>((60 - app.framesStepped() % 60) % 60));
    place(r.board, 20, TileType::BonusGold);
    place(r.board, 46, TileType::BonusGold);  // another column, so the first one's refill leaves it be
    touchCell(r.board, 20);
    GameTimer* rush = r.board->getGoldRushTimer();
    ASSERT_NE(rush, nullptr);
    EXPECT_EQ(rush->getParent(), r.board);
    EXPECT_EQ(rush->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(rush->getTimeRemaining(), 10);
    ASSERT_NE(r.board->getCrownSprite(), nullptr);
    EXPECT_EQ(r.board->getCrownSprite()->getScene(), scene);
    EXPECT_EQ(r.board->getRemovalFeedback(), nullptr);
    app.stepFrames(1);
    EXPECT_TRUE(r.board->isGoldRushActive());

    // One frame has already been stepped, so 179 more make exactly 3 s. The countdown then stands
    // at 7, and the second tile takes it to 7 + 10 = 17.
    app.stepFrames(3 * 60 - 1);
    ASSERT_EQ(r.board->getTileType(46), TileType::BonusGold);
    touchCell(r.board, 46);
    EXPECT_EQ(r.board->getGoldRushTimer(), rush);  // the same countdown, ten seconds longer
    EXPECT_EQ(rush->getTimeRemaining(), 17);

    // 1019 frames after the first 180 make 1199, so the single step further down is frame 1200,
    // which is 20 s at 60 frames a second.
    app.stepFrames(17 * 60 - 1);  // one frame short of 20 s after the first
    EXPECT_TRUE(r.board->isGoldRushActive());
    ASSERT_NE(r.board->getCrownSprite(), nullptr);
    app.stepFrames(1);
    // When the rush ends, the board gives up its pointers to the countdown and the crown, so
    // `rush` must not be used from here on.
    EXPECT_FALSE(r.board->isGoldRushActive());
    EXPECT_EQ(r.board->getGoldRushTimer(), nullptr);
    EXPECT_EQ(r.board->getCrownSprite(), nullptr);
    // The text after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(BoardPowerUpsTest, GoldRushPutsCoinsOnAboutHalfTheNewGems) {
    Round r = build();
    // Refills one cell with 300 fixed seeds and returns the coins per gem drawn. Cell 58 is in the
    // top row, so no other tile falls, and draws that give something other than a gem are left out
    // of the share.
    auto coinShare = [&]() {
        int gems = 0, coins = 0;
        for (long seed = 1; seed <= 300; ++seed) {
            srand48(seed);
            CellIndexList list;
            list.data()[0] = 58;
            r.board->HandleTileGenerationAndCleanup(list.data(), 1);
            if (IsGem(r.board->getTileType(58))) {
                ++gems;
                coins += r.board->getTile(58)->hasCoin() ? 1 : 0;
            }
            // The cell becomes a plain gem again and the counter returns to 0. Otherwise the limit
            // on power-up tiles would start to turn draws down after a few seeds and change the
            // mix.
            r.board->SetTileAtIndex(58, TileType::Gem2);
            r.board->setPowerUpTileCount(0);
        }
        return static_cast<double>(coins) / gems;
    };
    const double plain = coinShare();
    // The bounds are wide because 300 draws are only a sample of the odds. The seeds are fixed, so
    // the share itself is the same on each run.
    EXPECT_GT(plain, 0.03);
    EXPECT_LT(plain, 0.16);  // about one in twelve

    place(r.board, 20, TileType::BonusGold);
    touchCell(r.board, 20);
    app.stepFrames(1);
    ASSERT_TRUE(r.board->isGoldRushActive());
    const double rush = coinShare();
    EXPECT_GT(rush, 0.4);
    EXPECT_LT(rush, 0.6);
}

TEST_F(BoardPowerUpsTest, PausingTheBoardHoldsTheGoldRush) {
    Round r = build();
    place(r.board, 20, TileType::BonusGold);
    touchCell(r.board, 20);
    GameTimer* rush = r.board->getGoldRushTimer();
    ASSERT_NE(rush, nullptr);
    app.stepSeconds(2.0);
    const int left = rush->getTimeRemaining();
    r.board->pause();
    // Thirty seconds is three times the length of a whole rush, so it would have ended long ago if
    // the pause didn't hold it.
    app.stepSeconds(30.0);
    EXPECT_EQ(rush->getTimeRemaining(), left);
    r.board->resume();
    app.stepFrames(1);
    EXPECT_TRUE(r.board->isGoldRushActive());
    app.stepSeconds(left + 1);
    EXPECT_FALSE(r.board->isGoldRushActive());
}

// ---- the meteor -----------------------------------------------------------------------------------

TEST_F(BoardPowerUpsTest, TheMeteorIsDraggedFromTheTrayAndTakesABombWhenItHits) {
    Round r = build();
    UserData* record = UserData::getInstance();
    // The button's position is relative to the tray, while touches are given in world coordinates.
    const engine::Vec2 button = r.tray->convertToWorldSpace(r.tray->getMeteorButton()->getPosition());
    app.touchDown(button);
    // The press arms the meteor and makes its sprite visible. The bomb is spent on release, and
    // only when a gem is hit.
    ASSERT_TRUE(r.board->isMeteorArmed());
    engine::Sprite* meteor = r.board->getMeteorSprite();
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->getOpacity(), 255);
    EXPECT_EQ(meteor->getPosition(), button);

    // Hovering shows the block it would hit; each new cell replaces the highlight.
    app.touchMove(r.board->GetRestPositionOfTile(20));
    EXPECT_EQ(r.board->getMeteorHoverIndex(), 20);
    EXPECT_EQ(meteor->getPosition(), r.board->GetRestPositionOfTile(20));
    ASSERT_NE(r.board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 8);
    app.touchMove(r.board->GetRestPositionOfTile(45));
    EXPECT_EQ(r.board->getMeteorHoverIndex(), 45);

    r.board->SetTileAtIndex(44, TileType::EarthMateria);  // not a gem: spared
    app.audio().clear();
    const int before = r.score->getScore();
    app.touchUp(r.board->GetRestPositionOfTile(45));
    // Cell 45 is row 5, column 5. Its block is 36 to 38, 44 to 46 and 52 to 54. The Materia at 44
    // is left out, so 8 gems give 10 × 8 + 100 = 180 points.
    EXPECT_EQ(r.score->getScore() - before, slowPowerUpPoints(8));
    EXPECT_EQ(record->getNumBombPowerUps(), 19);
    EXPECT_EQ(r.tray->getBombStockLabel()->getString(), "19");
    EXPECT_EQ(eventsOf(kEventPowerUpSinkMeteor), 1);
    EXPECT_EQ(played("SFX/meteorStrike.wav"), 1);
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 5);
    EXPECT_EQ(r.board->getRefillDelayFrames(), 30);
    EXPECT_FALSE(r.board->isMeteorArmed());
    EXPECT_EQ(meteor->getOpacity(), 0);
    EXPECT_EQ(r.board->getComboStreak(), 1);
}

TEST_F(BoardPowerUpsTest, AMeteorStrikeListsTheGemsOfItsBlockOnTheBoard) {
    struct Case {
        const char* where;
        int level;
        int cell;
        std::vector<int> hit;
    };
    // At the right edge, 39 + 1 = 40 is the first cell of the next row, which must not be listed.
    // In world 7, columns 5 and 6 are closed around cell 13, so only column 4 gives gems: 4, 12
    // and 20.
    const Case cases[] = {
        {"the middle", 1, 36, {27, 28, 29, 35, 36, 37, 43, 44, 45}},
        {"the bottom-left corner", 1, 0, {0, 1, 8, 9}},
        {"the right edge, no wrap", 1, 39, {30, 31, 38, 39, 46, 47}},
        {"a closed cell between gems", 7, 13, {4, 12, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Round r = build(c.level);
        CellIndexList list;
        r.board->HandleAOEBomb(c.cell, list.data());
        EXPECT_EQ(listed(list), c.hit);
        // One scene serves all the cases, so each board is taken out before the next one is built.
        r.board->removeFromParent();
    }
}

TEST_F(BoardPowerUpsTest, AMeteorOverNoGemCostsNothingButStillScores) {
    Round r = build();
    // Rows 4 to 6 and columns 2 to 4 are the whole block around cell 43, which is row 5, column 3,
    // so the strike finds no gem.
    for (int row = 4; row <= 6; ++row) {
        for (int column = 2; column <= 4; ++column) place(r.board, row * 8 + column, TileType::Cross);
    }
    const engine::Vec2 button = r.tray->convertToWorldSpace(r.tray->getMeteorButton()->getPosition());
    const std::vector<int> before = round_test::typesOf(r.board);
    const int score = r.score->getScore();
    app.touchDown(button);
    app.touchMove(r.board->GetRestPositionOfTile(43));
    app.touchUp(r.board->GetRestPositionOfTile(43));
    // An empty list still counts as a power-up turn, with 10 × 0 + 100 points and a streak of 1,
    // but no bomb is taken, no event is sent and no tile goes.
    EXPECT_EQ(r.score->getScore() - score, 100);
    EXPECT_EQ(UserData::getInstance()->getNumBombPowerUps(), 20);
    EXPECT_EQ(eventsOf(kEventPowerUpSinkMeteor), 0);
    EXPECT_EQ(round_test::typesOf(r.board), before);  // the cross tiles are still there
    EXPECT_EQ(r.board->getComboStreak(), 1);
}

// ---- the clean sweep ------------------------------------------------------------------------------

TEST_F(BoardPowerUpsTest, TheSweepLandsOnAnIdleGemOfTheBottomThreeRows) {
    Round r = build();
    r.board->InitDefaultPowerup();
    GameTile* icon = r.board->getDefaultPowerUpIcon();
    ASSERT_NE(icon, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 home(visible.width * 0.84f, visible.height * 0.83f);
    EXPECT_EQ(icon->getPosition(), home);
    EXPECT_EQ(icon->getTileType(), TileType::DefaultPowerUp);
    EXPECT_EQ(icon->getParent(), scene);

    const int powerUps = r.board->getPowerUpTileCount();
    ASSERT_TRUE(r.board->AddDefaultPowerUp());
    int cell = -1;
    for (int i = 0; i < 64; ++i) {
        if (r.board->getTileType(i) == TileType::DefaultPowerUp) cell = i;
    }
    ASSERT_GE(cell, 0);
    EXPECT_LT(cell, 24);
    EXPECT_EQ(r.board->getTile(cell)->getTileType(), TileType::DefaultPowerUp);
    EXPECT_EQ(r.board->getPowerUpTileCount(), powerUps + 1);
    EXPECT_EQ(eventsOf(kEventPowerUpSourceDefault), 1);
    // The tile belongs to the board at once but stays invisible until the icon has flown down to
    // it: still hidden after 0.5 s, shown by 1.1 s. Code that looks for the sweep must therefore
    // go by type, not by what can be seen.
    EXPECT_EQ(r.board->getTile(cell)->getOpacity(), 0);
    app.stepSeconds(0.5);
    EXPECT_EQ(r.board->getTile(cell)->getOpacity(), 0);
    app.stepSeconds(0.6);
    EXPECT_EQ(r.board->getTile(cell)->getOpacity(), 255);
    EXPECT_EQ(icon->getPosition(), home);  // it swooped down and jumped back
    app.stepSeconds(3.0);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(BoardPowerUpsTest, TheSweepFindsNoPlaceWhenEveryLowGemIsBusy) {
    Round r = build();
    // A running action marks a tile as busy. Cells 0 to 23 are the three rows where the sweep may
    // land, and no frame is stepped here, so none of them becomes free.
    for (int i = 0; i < 24; ++i) r.board->getTile(i)->runAction(engine::DelayTime::create(100.f));
    srand48(77);
    EXPECT_FALSE(r.board->AddDefaultPowerUp());
    // It tried 1001 cells.
    const long next = lrand48();
    // The tries are counted through the generator, one draw for each. After the same seed and 1001
    // draws, the next value has to be the one the board left behind. The limit is what ends the
    // search when no cell is free.
    srand48(77);
    for (int k = 0; k < 1001; ++k) lrand48();
    EXPECT_EQ(next, lrand48());
    for (int i = 0; i < 64; ++i) EXPECT_NE(r.board->getTileType(i), TileType::DefaultPowerUp);
    EXPECT_EQ(eventsOf(kEventPowerUpSourceDefault), 0);
}

}  // namespace
