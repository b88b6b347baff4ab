/*
 * Checks how the board refills removed cells: which tiles fall, what is drawn for the new ones,
 * how they move into place, and which coins, Materia and tutorials come with it. RefillModel
 * repeats the draw rules on plain arrays; the same seed runs through it and through the board, and
 * the tiles and the next lrand48 value must agree. Other tests fix a counter or a shape and refill
 * a few cells. Removed cells of one column have to be listed from the top down, since each refill
 * shifts the tiles above it. Cells are row × 8 + column, with row 0 at the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "RoundTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using engine::testing::TestApp;
using round_test::Round;

// The refill's draws, written out on their own: what each removed cell's new tile must be, and how
// many lrand48 values it takes, for a board described by these fields.
struct RefillModel {
    int level = 1;
    int mask[64] = {};
    // Types use the numbers of TileTypeValue: 0 to 4 are gems, 5 to 8 power-ups, 12 to 15 metals
    // and 16 to 19 stones. A closed cell is −2, here and in `mask`.
    int types[64] = {};
    bool coins[64] = {};
    int materia = 0;
    int powerUps = 0;
    int turn = 0;
    int active = 0;
    bool goldRush = false;
    float ratio = 0.64f;

    void refill(const std::vector<int>& list) {
        // The odds follow the open share of the board: a ratio of 0.64 gives int(12.8) = 12 and
        // int(25.6) = 25. The lower bound of 1 keeps the modulo operations below from dividing by
        // zero when the ratio is tiny.
        const int d20 = std::max(1, static_cast<int>(ratio * 20.f));
        const int d40 = std::max(1, static_cast<int>(ratio * 40.f));
        for (int p : list) {
            // The swaps carry the removed tile to the top of its open stretch, while the tiles
            // above it come down one cell each. From 28 on an open column, p ends at 60. The list
            // has to run from the top: with 28 before 60, the tile due to go at 60 would first
            // drop to 52 and survive there.
            while (p + 8 < 64 && mask[p + 8] != -2) {
                std::swap(types[p], types[p + 8]);
                std::swap(coins[p], coins[p + 8]);
                p += 8;
            }
            // Both values are drawn before any condition is looked at, because the number of draws
            // is compared as well. r2 decides on Materia, and r1 is kept for the kind of power-up.
            const long r1 = lrand48();
            const long r2 = lrand48();
            coins[p] = false;
            // Materia needs a one in d20 hit, fewer than two on the board and more than five
            // turns. Turn 15 makes it a stone without a draw, while later turns spend a draw on
            // that choice, so the number of values used depends on the turn.
            if (r2 % d20 == 0 && materia < 2 && turn > 5) {
                bool stone = false;
                if (turn == 15) stone = true;
                if (turn > 15) stone = lrand48() % 3 == 0;
                const int tierStart = stone ? 16 : 12;
                // One time in ten the kind within the tier is drawn freely, which takes one more
                // value. Otherwise it is the world's usual one: level 6 gives (6 − 1) % 4 = 1, so
                // its metal is 12 + 1 = 13.
                if (lrand48() % 10 == 0) {
                    types[p] = tierStart + static_cast<int>(lrand48() % 4);
                } else {
                    types[p] = tierStart + (level - 1) % 4;
                }
                ++materia;
                continue;
            }
            // This value is spent even if the mask is empty or two power-ups are already there. A
            // kind whose bit is off isn't replaced by another: with mask 0x2, only r1 % 4 = 1
            // gives a power-up, which is type 6.
            const long roll = lrand48();
            if (roll % d40 == 0 && powerUps < 2 && ((active >> (r1 % 4)) & 1)) {
                types[p] = 5 + static_cast<int>(r1 % 4);
                ++powerUps;
                continue;
            }
            // What is left is a gem, whose colour and coin are the fourth and fifth draws. The
            // coin value is drawn in a gold rush too; only the test on it changes, from one in d20
            // to one in two.
            types[p] = static_cast<int>(lrand48() % 5);
            const long coin = lrand48();
            coins[p] = goldRush ? coin % 2 == 0 : coin % d20 == 0;
        }
    }
};

// Three cells low on each shape that always hold a clump, so no refill above them needs a repair.
std::vector<int> anchorClump(int level) {
    // The cells lie in rows 0 and 1. For levels 3 and 4, cell 11 is right above cell 3, so the
    // three still touch; the other levels use three neighbours in the bottom row.
    switch (level) {
        case 3:
        case 4:
            return {3, 4, 11};
        case 5:
            return {2, 3, 4};
        default:
            return {0, 1, 2};
    }
}

class BoardRefillTest : public ::testing::Test {
protected:
    void SetUp() override {
        round_test::resetPlayer();
        scene = engine::Scene::create();
        app.runScene(scene);
        round_test::markBoardTutorialsShown();
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string&,
                                                             int) { events.push_back(kind); });
    }
    // The sink captured this fixture, so it is taken out before the fixture is destroyed.
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink({}); }

    Round build(int level, long seed = 7, int mask = 0) {
        Round r = round_test::buildRound(app, scene, level, seed, mask);
        // A clump low on the board that no refill above row 1 can disturb.
        for (int cell : anchorClump(level)) r.board->SetTileAtIndex(cell, TileType::Gem1);
        return r;
    }

    // Refills one list and returns the next value lrand48 would give.
    static long refillAndPeek(Board* board, std::vector<int> list) {
        CellIndexList cells;
        // The order of `list` is kept, so callers must pass the cells of a column from the top
        // down. The returned value is itself a draw: after the same seed, it agrees with a
        // reference run when both took the same number of values.
        for (size_t k = 0; k < list.size(); ++k) cells.data()[k] = list[k];
        board->HandleTileGenerationAndCleanup(cells.data(), static_cast<int>(list.size()));
        return lrand48();
    }

    // Counts by the board's types and not by its counters, so it can show when the two no longer
    // agree.
    static int countOnBoard(const Board* board, bool (*kind)(TileType)) {
        int n = 0;
        for (int i = 0; i < 64; ++i) n += kind(board->getTileType(i)) ? 1 : 0;
        return n;
    }

    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud{app};  // the tray copies the record into it
    engine::Scene* scene = nullptr;
    std::vector<eventType> events;
};

TEST_F(BoardRefillTest, NewTilesFollowTheRulesDrawForDraw) {
    struct Case {
        int level, turn, active, materia, powerUps;
    };
    // The turns lie on both sides of the limits: 0 and 6 around the fifth, 15 for the certain
    // stone, and 16 to 40 for the one-in-three choice. Cases that start with one Materia or
    // power-up have room for one more, so the limit of two can be reached within a single refill.
    const Case cases[] = {
        {1, 0, 0x0, 0, 0},  {1, 6, 0xF, 0, 0},  {2, 10, 0x2, 1, 1}, {3, 15, 0x9, 0, 0},
        {4, 30, 0xF, 0, 1}, {5, 16, 0x4, 0, 0}, {6, 40, 0x1, 1, 0}, {7, 25, 0xF, 0, 0},
    };
    int metalSeen = 0, stoneSeen = 0, powerUpsSeen = 0, coinsSeen = 0;
    // The layout has its own generator, so laying out a board takes nothing from the lrand48
    // sequence.
    std::mt19937 layout(99);
    for (const Case& c : cases) {
        Round r = build(c.level);
        Board* board = r.board;
        const std::vector<int> anchor = anchorClump(c.level);
        for (int seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("world " + std::to_string(c.level) + " turn " + std::to_string(c.turn) + " seed " +
                         std::to_string(seed));
            RefillModel model;
            model.level = c.level;
            model.turn = c.turn;
            model.active = c.active;
            model.ratio = board->getOpenCellRatio();
            std::vector<int> list;
            // Open cells outside the anchor are written anew for each seed, to the board and the
            // model alike, so nothing carries over from the refill before. The anchor keeps the
            // coinless red gems that build set.
            for (int i = 0; i < 64; ++i) {
                model.mask[i] = board->getShapeMask(i);
                if (model.mask[i] != Board::kOpenCell) {
                    model.types[i] = -2;
                    continue;
                }
                if (std::find(anchor.begin(), anchor.end(), i) != anchor.end()) {
                    model.types[i] = 0;
                    continue;
                }
                // Gems from colour 1 up (so the anchor stays the only sure clump), some with coins.
                const int colour = 1 + static_cast<int>(layout() % 4);
                const bool coin = layout() % 4 == 0;
                board->SetTileAtIndex(i, GemOfColour(colour), coin);
                model.types[i] = colour;
                model.coins[i] = coin;
                // Only cells from 16 up, so rows 2 and above, are removed, about one in three. A
                // refill shifts the tiles above a gap and none below it, which keeps the anchor in
                // rows 0 and 1 in place.
                if (i >= 16 && layout() % 3 == 0) list.push_back(i);
            }
            // Sorting through reverse iterators puts the highest index first, the order the refill
            // needs.
            std::sort(list.rbegin(), list.rend());
            board->setTurnCount(c.turn);
            board->setActivePowerups(c.active);
            board->setMateriaTileCount(c.materia);
            board->setPowerUpTileCount(c.powerUps);
            model.materia = c.materia;
            model.powerUps = c.powerUps;

            // Counted before the refill, because the model moves and clears these flags as it
            // runs.
            int coinsRemoved = 0;
            for (int p : list) coinsRemoved += model.coins[p] ? 1 : 0;
            const int coinsBefore = UserData::getInstance()->getCoinCount();

            // The model runs first and its next value is kept, then the board starts again from
            // the same seed. `next` gives away a draw too many or too few even where the tiles
            // happen to agree.
            srand48(1000 + seed);
            model.refill(list);
            const long expectedNext = lrand48();
            srand48(1000 + seed);
            const long next = refillAndPeek(board, list);

            EXPECT_EQ(next, expectedNext) << "the refill took a different number of draws";
            for (int i = 0; i < 64; ++i) {
                EXPECT_EQ(TileTypeValue(board->getTileType(i)), model.types[i]) << "cell " << i;
                // All 64 cells are expected to hold a tile object, the closed ones included.
                ASSERT_NE(board->getTile(i), nullptr);
                EXPECT_EQ(board->getTile(i)->getTileType(), board->getTileType(i)) << "cell " << i;
                // The coin flag is compared for types 0 to 4 only, which are the gems.
                if (model.types[i] >= 0 && model.types[i] <= 4) {
                    EXPECT_EQ(board->getTile(i)->hasCoin(), model.coins[i]) << "cell " << i;
                }
                metalSeen += IsMetalMateria(board->getTileType(i)) ? 1 : 0;
                stoneSeen += IsStoneMateria(board->getTileType(i)) ? 1 : 0;
                powerUpsSeen += IsPowerUpTile(board->getTileType(i)) ? 1 : 0;
            }
            EXPECT_EQ(board->getMateriaTileCount(), model.materia);
            EXPECT_EQ(board->getPowerUpTileCount(), model.powerUps);
            EXPECT_EQ(UserData::getInstance()->getCoinCount(), coinsBefore + coinsRemoved);
            for (int i = 0; i < 64; ++i) coinsSeen += board->getTile(i)->hasCoin() ? 1 : 0;
        }
        // The scene stays for the next case, so the old board has to leave it first.
        board->removeFromParent();
    }
    // The cases reach every kind of new tile.
    EXPECT_GT(metalSeen, 0);
    EXPECT_GT(stoneSeen, 0);
    EXPECT_GT(powerUpsSeen, 0);
    EXPECT_GT(coinsSeen, 0);
}

TEST_F(BoardRefillTest, MateriaComesAfterTheFifthScoringTurnAndStonesOnTheFifteenth) {
    Round r = build(2);
    Board* board = r.board;
    struct Tally {
        int none = 0, metal = 0, stone = 0;
    };
    // Draws cell 63 with 400 fixed seeds. It is in the top row, so no other tile falls. The same
    // seeds serve for each turn number, so a difference between two tallies comes from the turn
    // alone.
    auto tally = [&](int turn) {
        Tally t;
        board->setTurnCount(turn);
        for (long seed = 1; seed <= 400; ++seed) {
            // Without this reset, the limit of two would stop all Materia after the second find.
            board->setMateriaTileCount(0);
            srand48(seed);
            refillAndPeek(board, {63});
            const TileType drawn = board->getTileType(63);
            if (IsMetalMateria(drawn)) {
                ++t.metal;
            } else if (IsStoneMateria(drawn)) {
                ++t.stone;
            } else {
                ++t.none;
            }
            // Keep the cell a plain gem for the next draw.
            board->SetTileAtIndex(63, TileType::Gem2);
        }
        return t;
    };
    for (int turn = 0; turn <= 5; ++turn) {
        SCOPED_TRACE(turn);
        const Tally t = tally(turn);
        EXPECT_EQ(t.metal + t.stone, 0);
    }
    for (int turn : {6, 10, 14}) {
        SCOPED_TRACE(turn);
        const Tally t = tally(turn);
        // At one in twelve, 400 draws give about 33 metals, so a bound of 10 leaves a wide margin.
        EXPECT_GT(t.metal, 10);  // about one in twelve draws
        EXPECT_EQ(t.stone, 0);
    }
    const Tally fifteenth = tally(15);
    // The stone rule holds for turn 15 alone: whatever Materia is drawn then is a stone, and from
    // turn 16 on metals are the more common again.
    EXPECT_GT(fifteenth.stone, 10);
    EXPECT_EQ(fifteenth.metal, 0);
    const Tally later = tally(16);
    EXPECT_GT(later.metal, later.stone);  // two in three are metal
    EXPECT_GT(later.stone, 0);
}

TEST_F(BoardRefillTest, WorldsGiveTheirUsualMateria) {
    struct Case {
        int world;
        TileType metal, stone;
    };
    const Case cases[] = {
        {1, TileType::CopperMateria, TileType::EarthMateria},
        {2, TileType::SilverMateria, TileType::FireMateria},
        {3, TileType::GoldMateria, TileType::AirMateria},
        {4, TileType::PlatinumMateria, TileType::WaterMateria},
        {5, TileType::CopperMateria, TileType::EarthMateria},
        {6, TileType::SilverMateria, TileType::FireMateria},
        {7, TileType::GoldMateria, TileType::AirMateria},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        // Worlds above 4 start the row again: (5 − 1) % 4 = 0 gives Copper and Earth, and (7 − 1)
        // % 4 = 2 gives Gold and Air.
        EXPECT_EQ(Board::UsualMateriaOfWorld(c.world, false), c.metal);
        EXPECT_EQ(Board::UsualMateriaOfWorld(c.world, true), c.stone);
    }
    // Whatever the world, a drawn Materia is a real Materia of its tier.
    for (int world = 5; world <= 7; ++world) {
        SCOPED_TRACE(world);
        Round r = build(world);
        // Turn 6 allows Materia but no stones yet. The metals start at 12, so without the modulo
        // world 5 would give 12 + 4 = 16, a stone, and the check for a metal below would fail.
        r.board->setTurnCount(6);
        int found = 0;
        const int top = 61;  // open in the top row of every shape
        for (long seed = 1; seed <= 300; ++seed) {
            r.board->setMateriaTileCount(0);
            srand48(seed);
            refillAndPeek(r.board, {top});
            const TileType drawn = r.board->getTileType(top);
            if (IsMateria(drawn)) {
                ++found;
                EXPECT_TRUE(IsMetalMateria(drawn)) << TileTypeValue(drawn);
            }
            r.board->SetTileAtIndex(top, TileType::Gem2);
        }
        // Makes sure that the loop did meet Materia; with none drawn, the check inside it wouldn't
        // have run.
        EXPECT_GT(found, 0);
        r.board->removeFromParent();
    }
}

TEST_F(BoardRefillTest, NeverAThirdMateriaOnTheBoard) {
    Round r = build(1);
    Board* board = r.board;
    board->SetTileAtIndex(20, TileType::CopperMateria);
    board->SetTileAtIndex(21, TileType::GoldMateria);
    board->setTurnCount(9);
    // The limit goes by the board's counter, not by a count of its tiles. That is why `onBoard`
    // can be set to 1 while two Materia tiles lie at 20 and 21. Both calls use the same seeds, so
    // only the room left differs.
    auto materiaDrawn = [&](int onBoard) {
        int drawn = 0;
        for (long seed = 1; seed <= 300; ++seed) {
            board->setMateriaTileCount(onBoard);
            srand48(seed);
            refillAndPeek(board, {62});
            if (IsMateria(board->getTileType(62))) ++drawn;
            board->SetTileAtIndex(62, TileType::Gem3);
        }
        return drawn;
    };
    EXPECT_EQ(materiaDrawn(2), 0);
    EXPECT_GT(materiaDrawn(1), 0);  // the same draws with room for one more do give Materia

    // Left to itself the board fills up to two and stops there.
    board->setMateriaTileCount(2);
    srand48(5);
    for (int turn = 0; turn < 200; ++turn) {
        // 63, 55 and 47 are rows 7, 6 and 5 of column 7, from the top down. The Materia at 20 and
        // 21 are in other columns and don't move, so a third one would show at once in the count
        // by type.
        refillAndPeek(board, {63, 55, 47});
        ASSERT_EQ(countOnBoard(board, IsMateria), 2);
    }
}

TEST_F(BoardRefillTest, AnEmptyPowerUpMaskDrawsNoPowerUpTileButStillRollsForOne) {
    Round r = build(1);
    Board* board = r.board;
    auto powerUpsDrawn = [&](int mask) {
        board->setActivePowerups(mask);
        int drawn = 0;
        for (long seed = 1; seed <= 400; ++seed) {
            // The counter goes back to 0 for each seed, so a refusal can come only from the mask
            // and not from the limit of two.
            board->setPowerUpTileCount(0);
            srand48(seed);
            refillAndPeek(board, {61});
            if (IsPowerUpTile(board->getTileType(61))) ++drawn;
            board->SetTileAtIndex(61, TileType::Gem4);
        }
        return drawn;
    };
    // Both masks see the same 400 seeds. The second result shows that some of these draws do hit a
    // power-up, so the zero for the empty mask is the mask's doing.
    EXPECT_EQ(powerUpsDrawn(0), 0);
    EXPECT_GT(powerUpsDrawn(0xF), 0);

    // A gem takes five draws whatever the mask: the kind, the Materia roll, the power-up roll, its
    // colour and its coin.
    board->setActivePowerups(0);
    for (long seed = 1; seed <= 50; ++seed) {
        srand48(seed);
        const long next = refillAndPeek(board, {61});
        // Other kinds take a different number of draws, a power-up for example three, so the count
        // of five below holds only if the cell is a gem.
        ASSERT_TRUE(IsGem(board->getTileType(61)));
        srand48(seed);
        for (int k = 0; k < 5; ++k) lrand48();
        EXPECT_EQ(next, lrand48()) << "seed " << seed;
    }
}

TEST_F(BoardRefillTest, AClosedCellStopsAColumnsRefill) {
    struct Case {
        int level;
        int removed;
        std::vector<int> shifted;  // the open cells above `removed`, in order, up to the closed cell
        int closedAbove;
    };
    const Case cases[] = {
        {7, 8, {16, 24}, 32},           // column 0 is open in rows 0 to 3 only
        {6, 27, {35}, 43},              // the H's bar: column 3 is open in rows 3 and 4 only
        {3, 18, {26, 34, 42, 50}, 58},  // the diamond's column 2 is open in rows 1 to 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.level));
        Round r = build(c.level);
        Board* board = r.board;
        // Checks the table against the shape: if the cell were open, the case would no longer test
        // where a column stops.
        ASSERT_EQ(board->getShapeMask(c.closedAbove), Board::kClosedCell);
        GameTile* removedTile = board->getTile(c.removed);
        std::vector<GameTile*> tilesAbove;
        std::vector<TileType> typesAbove;
        for (int cell : c.shifted) {
            tilesAbove.push_back(board->getTile(cell));
            typesAbove.push_back(board->getTileType(cell));
        }
        std::vector<GameTile*> closedTiles;
        // Holds the tiles from the closed cell up to the top of the column, whatever their kind,
        // because none of them may move.
        for (int cell = c.closedAbove; cell < 64; cell += 8) closedTiles.push_back(board->getTile(cell));

        srand48(3);
        refillAndPeek(board, {c.removed});

        // Everything above the gap moved down one cell, keeping its sprite.
        int below = c.removed;
        // `below` trails one step behind the loop. In world 7, cell 8 gets the tile of 16 and 16
        // gets that of 24, which leaves 24, the top of the stretch, for the reused sprite.
        for (size_t k = 0; k < c.shifted.size(); ++k) {
            EXPECT_EQ(board->getTile(below), tilesAbove[k]);
            EXPECT_EQ(board->getTileType(below), typesAbove[k]);
            below = c.shifted[k];
        }
        // The removed sprite is the new tile at the top of the open stretch.
        const int top = c.shifted.back();
        EXPECT_EQ(board->getTile(top), removedTile);
        EXPECT_EQ(removedTile->getTileType(), board->getTileType(top));
        // Nothing at or beyond the closed cell changed.
        size_t k = 0;
        for (int cell = c.closedAbove; cell < 64; cell += 8, ++k) {
            EXPECT_EQ(board->getTile(cell), closedTiles[k]) << "cell " << cell;
        }
        EXPECT_EQ(board->getTileType(c.closedAbove), TileType::Closed);
        board->removeFromParent();
    }
}

TEST_F(BoardRefillTest, NewTilesStartAboveTheBoardAndFallIntoPlace) {
    Round r = build(1);
    Board* board = r.board;
    app.audio().clear();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The side of one cell after zoom, the unit in which the start heights below are worked out.
    const float cell = board->GetTileZoomFactor() * 100.f;
    GameTile* fromBelow = board->getTile(36);  // drops one cell when 28 goes
    GameTile* removed[] = {board->getTile(60), board->getTile(28)};
    GameTile* untouched = board->getTile(27);

    srand48(11);
    refillAndPeek(board, {60, 28});
    // Both cells are in column 4. 60 is refilled first; then 28's sprite rises through the column to
    // the top, pushing 60's new tile down to 52.
    EXPECT_EQ(board->getTile(60), removed[1]);
    EXPECT_EQ(board->getTile(52), removed[0]);
    EXPECT_EQ(board->getTile(28), fromBelow);
    for (int index : {52, 60}) {
        SCOPED_TRACE(index);
        // The division is done in floats, so the column counts too: 52 / 8 = 6.5 and 60 / 8 = 7.5.
        // With 4 cells added, the two tiles start 10.5 and 11.5 cells above the middle of the
        // screen, one cell apart and in the same order as their places on the board.
        const float expectedY = static_cast<float>(index) / 8.f * cell + visible.height / 2.f + cell * 4.f;
        EXPECT_FLOAT_EQ(board->getTile(index)->getPositionY(), expectedY);
        EXPECT_FLOAT_EQ(board->getTile(index)->getPositionX(), board->GetRestPositionOfTile(index).x);
        EXPECT_FALSE(board->getTile(index)->isNeedsPlacing());
    }
    EXPECT_TRUE(board->isLandingSoundPlayed());
    // Cell 27 is in column 3, which lost no tile, so it must not be moved. The tile that now
    // belongs to 28 has to drop one cell and therefore has an action running.
    EXPECT_EQ(untouched->getNumberOfRunningActions(), 0u);  // resting tiles stay put
    EXPECT_GT(fromBelow->getNumberOfRunningActions(), 0u);

    // Nothing moves before the refill delay; 0.07 s later everything rests (plus the little bounce).
    const float delay = static_cast<float>(board->getRefillDelayFrames()) / 60.f;
    // The refill delay is kept in frames at 60 a second, so 30 frames would be 0.5 s. The added
    // 0.2 s covers the fall and the bounce.
    app.stepSeconds(delay + 0.2);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(board->getTile(i)->getPosition(), board->GetRestPositionOfTile(i)) << "cell " << i;
        EXPECT_EQ(board->getTile(i)->getNumberOfRunningActions(), 0u) << "cell " << i;
    }
    // One landing click for the whole wave.
    const auto effects = app.audio().effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "SFX/click.wav"), 1);
}

TEST_F(BoardRefillTest, ARefillOverFallingTilesRestartsThemFromWhereTheyAre) {
    Round r = build(1);
    Board* board = r.board;
    srand48(4);
    refillAndPeek(board, {59});
    app.stepFrames(1);
    GameTile* falling = board->getTile(59);
    const float heightMidway = falling->getPositionY();
    // Stops the test if the tile is already close to its place, because a second refill would then
    // say nothing about tiles in flight.
    ASSERT_GT(heightMidway, board->GetRestPositionOfTile(59).y + 20.f);
    // Another refill elsewhere re-tweens every tile: the one still up there starts over from its place.
    refillAndPeek(board, {62});
    // The second refill doesn't send a falling tile back to its starting height. It keeps the
    // height it had and gets an action again to finish the fall.
    EXPECT_FLOAT_EQ(falling->getPositionY(), heightMidway);
    EXPECT_GT(falling->getNumberOfRunningActions(), 0u);
    app.stepSeconds(1.0);
    EXPECT_EQ(falling->getPosition(), board->GetRestPositionOfTile(59));

    // A refill of nothing only re-checks and re-tweens.
    const std::vector<int> before = round_test::typesOf(board);
    srand48(8);
    // An empty list still runs the steps that follow the drawing. The tutorial tests further down
    // use this to run the tutorial check without changing a tile.
    const long next = refillAndPeek(board, {});
    srand48(8);
    EXPECT_EQ(next, lrand48());  // no draw
    EXPECT_EQ(round_test::typesOf(board), before);
}

TEST_F(BoardRefillTest, RemovedCoinsArePaidAndFlyToTheCounter) {
    Round r = build(1);
    Board* board = r.board;
    board->SetTileAtIndex(45, TileType::Gem3, true);
    board->SetTileAtIndex(44, TileType::Gem3, true);
    board->SetTileAtIndex(43, TileType::Gem3, false);
    app.audio().clear();
    events.clear();
    const size_t sceneChildren = scene->getChildrenCount();

    srand48(2);
    // Two of the three removed gems carry a coin, so two coins are paid, reported, heard and
    // shown. The plain gem at 43 adds nothing.
    refillAndPeek(board, {45, 44, 43});
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventCoinSource), 2);
    const auto effects = app.audio().effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "SFX/coinSFX.wav"), 2);
    ASSERT_EQ(scene->getChildrenCount(), sceneChildren + 2);
    // The flying coins join the scene in list order, first 45 and then 44, so the last child is
    // the one that starts from 44.
    auto* coin = dynamic_cast<engine::Sprite*>(scene->getChildren().back());
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("CommonTextures/coin.png")));
    EXPECT_EQ(coin->getPosition(), board->GetRestPositionOfTile(44));
    EXPECT_FLOAT_EQ(coin->getScale(), board->GetTileZoomFactor());
    app.stepSeconds(0.6);
    EXPECT_EQ(scene->getChildrenCount(), sceneChildren);  // both flights ended and went
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(BoardRefillTest, StackedMateriaIsCollectedLowerFirst) {
    Round r = build(1);
    Board* board = r.board;
    // From the bottom, column 3 holds Gold, Copper, a gem and Silver, and column 5 holds Fire
    // under a gem. Materia is collected when nothing but other collected Materia lies below it,
    // which picks out 3, 11 and 5.
    board->SetTileAtIndex(3, TileType::GoldMateria);
    board->SetTileAtIndex(11, TileType::CopperMateria);
    board->SetTileAtIndex(19, TileType::Gem2);
    board->SetTileAtIndex(27, TileType::SilverMateria);  // a gem lies below it: not collected
    board->SetTileAtIndex(13, TileType::Gem4);
    board->SetTileAtIndex(5, TileType::FireMateria);
    board->setMateriaTileCount(4);
    events.clear();

    CellIndexList list;
    EXPECT_EQ(board->CheckForMateria(list.data()), 3);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 11);
    EXPECT_EQ(list[2], 5);
    // Four less the three found leaves the Silver one. The counter drops as soon as Materia is
    // found, before the emptied cells are refilled.
    EXPECT_EQ(board->getMateriaTileCount(), 1);
    // The events follow the order of the list: columns from left to right, and upward within a
    // column.
    const std::vector<eventType> expected = {kEventMateriaSourceGold, kEventMateriaSourceCopper,
                                             kEventMateriaSourceFire};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(r.tray->getCounterLabel(TileType::GoldMateria)->getString(), "1");
    EXPECT_EQ(UserData::getInstance()->getNumFireMateria(), 1);
    EXPECT_EQ(UserData::getInstance()->getNumSilverMateria(), 0);

    // The finds fly into the bag from an overlay in the scene, and the bag gulps.
    TileFeebackHandler* overlay = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* o = dynamic_cast<TileFeebackHandler*>(child)) overlay = o;
    }
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getKind(), 7);
    EXPECT_EQ(r.bag->getNumberOfRunningActions(), 1u);

    // Refilled upper first, as a turn does it; the stone stays until its column is clear.
    std::vector<int> cells = {list[0], list[1], list[2]};
    // The check lists 3 before 11, but the refill needs 11 first. That brings the gem from 19 to
    // 11 and Silver from 27 to 19; refilling 3 then moves them on to 3 and 11. With 3 first,
    // Copper would drop into 3 and stay, and the gem would be removed at 11.
    std::sort(cells.rbegin(), cells.rend());
    srand48(6);
    refillAndPeek(board, cells);
    EXPECT_EQ(board->getTileType(3), TileType::Gem2);  // 19's gem came down two cells
    EXPECT_EQ(board->getTileType(11), TileType::SilverMateria);

    // A second check replaces the first overlay; with nothing to collect it shows nothing new.
    CellIndexList again;
    // Silver now lies at 11 with a gem at 3 below it, so it has to wait, and the list stays empty.
    EXPECT_EQ(board->CheckForMateria(again.data()), 0);
    EXPECT_TRUE(again.empty());
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<TileFeebackHandler*>(child), nullptr);
}

TEST_F(BoardRefillTest, MateriaAboveOnlyClosedCellsIsCollected) {
    Round r = build(7);  // columns 5 to 7 are closed in rows 0 to 3
    Board* board = r.board;
    // Cell 37 is row 4 of column 5, and 29, 21, 13 and 5 below it are closed, so it is the lowest
    // open cell there. The lowest open cell of the next column, 38, is made a gem so that it can't
    // add a second find.
    board->SetTileAtIndex(37, TileType::WaterMateria);
    board->SetTileAtIndex(38, TileType::Gem2);
    board->setMateriaTileCount(1);
    CellIndexList list;
    EXPECT_EQ(board->CheckForMateria(list.data()), 1);
    EXPECT_EQ(list[0], 37);
    EXPECT_EQ(UserData::getInstance()->getNumWaterMateria(), 1);
    EXPECT_EQ(board->getMateriaTileCount(), 0);
}

TEST_F(BoardRefillTest, TheBagGulpsOnceOpeningAndClosing) {
    Round r = build(1);
    r.board->InitBagAnimation();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    auto frame = [&](int n) {
        return cache->getSpriteFrameByName(
            engine::stringFormat("CommonTextures/BagAnim/BagAnim00%02d.png", n));
    };
    // 34 pictures of 0.04 s: 01…17, then 18 back down to 02.
    app.stepFrames(1);
    EXPECT_TRUE(r.bag->isFrameDisplayed(frame(1)));
    // Counted from 0, picture k of the closing half shows number 35 − k. After 41 frames, 0.683 /
    // 0.04 is about 17.1, so k = 17 and the number is 18. In the same way, 44 frames give k = 18
    // and number 17, and 80 frames give k = 33 and number 2.
    app.stepFrames(40);  // 0.683 s: the 18th picture (0.68 to 0.72 s)
    EXPECT_TRUE(r.bag->isFrameDisplayed(frame(18)));
    app.stepFrames(3);  // 0.733 s: back to 17
    EXPECT_TRUE(r.bag->isFrameDisplayed(frame(17)));
    app.stepFrames(36);  // 1.333 s: the last picture, 02 (1.32 to 1.36 s)
    EXPECT_TRUE(r.bag->isFrameDisplayed(frame(2)));
    // The whole gulp lasts 34 × 0.04 = 1.36 s. This step takes the time to about 1.43 s, so an
    // action still running would mean that the animation repeats.
    app.stepSeconds(0.1);
    EXPECT_EQ(r.bag->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

class BoardRefillTutorialTest : public BoardRefillTest {
protected:
    void SetUp() override {
        // The base fixture marks the board tutorials as shown, so it has to run first. Only the
        // coin and Materia ones are then set back to unseen.
        BoardRefillTest::SetUp();
        engine::StoredSettings::getInstance()->setBoolForKey(TutorialManager::shownKey(kTutorialCoins),
                                                             false);
        engine::StoredSettings::getInstance()->setBoolForKey(TutorialManager::shownKey(kTutorialMateria),
                                                             false);
    }
    // A tutorial is a direct child of the scene, so a look through the children tells whether one
    // is up; null means that none is.
    Tutorial* shownTutorial() const {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* t = dynamic_cast<Tutorial*>(child)) return t;
        }
        return nullptr;
    }
};

TEST_F(BoardRefillTutorialTest, ACoinInTheTopRowShowsTheCoinTutorialPointingAtIt) {
    Round r = build(1);
    // The countdown has to be running first, or the later check for a paused timer couldn't tell
    // that the tutorial paused it.
    r.countdown->ResumeTimer();
    r.board->SetTileAtIndex(30, TileType::Gem3, true);
    refillAndPeek(r.board, {});
    EXPECT_EQ(shownTutorial(), nullptr);  // the highest coin is not up in the top row

    // Cell 61 is in row 7, the top row, while 30 was only in row 3.
    r.board->SetTileAtIndex(61, TileType::Gem3, true);
    refillAndPeek(r.board, {});
    Tutorial* tutorial = shownTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTutorialID(), kTutorialCoins);
    ASSERT_NE(tutorial->getArrow(), nullptr);
    EXPECT_EQ(tutorial->getArrow()->getPosition(), r.board->GetRestPositionOfTile(61));
    EXPECT_TRUE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialCoins));
    EXPECT_TRUE(r.board->isTutorialShowing());
    EXPECT_FALSE(r.board->isInputEnabled());
    EXPECT_TRUE(r.countdown->isTimerPaused());

    // While it is up, no second board tutorial is shown or marked.
    r.board->SetTileAtIndex(40, TileType::CopperMateria);
    refillAndPeek(r.board, {});
    // The Materia tutorial stays unmarked, so it isn't lost and can still be shown after the coin
    // tutorial has gone.
    EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialMateria));

    // Dismissing has to undo all three effects of the tutorial: the board's flag, the blocked
    // input and the paused countdown.
    tutorial->callDismissedCallback();
    EXPECT_FALSE(r.board->isTutorialShowing());
    EXPECT_TRUE(r.board->isInputEnabled());
    EXPECT_FALSE(r.countdown->isTimerPaused());
}

TEST_F(BoardRefillTutorialTest, TheFirstMetalMateriaShowsTheMateriaTutorial) {
    Round r = build(1);
    r.countdown->ResumeTimer();
    r.board->SetTileAtIndex(44, TileType::FireMateria);
    refillAndPeek(r.board, {});
    EXPECT_EQ(shownTutorial(), nullptr);  // stones do not count
    r.board->SetTileAtIndex(52, TileType::SilverMateria);
    r.board->SetTileAtIndex(41, TileType::CopperMateria);
    refillAndPeek(r.board, {});
    Tutorial* tutorial = shownTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTutorialID(), kTutorialMateria);
    // Two metals are on the board by now. The arrow points at 41, the lower index, although 52 was
    // set first.
    EXPECT_EQ(tutorial->getArrow()->getPosition(), r.board->GetRestPositionOfTile(41));
}

TEST_F(BoardRefillTutorialTest, NoTutorialInTheLastSecondsOrWithHintsOff) {
    Round r = build(1);
    r.board->SetTileAtIndex(61, TileType::Gem3, true);
    // Addtime takes a difference, so adding 3 minus the time left brings the countdown to 3 s
    // whatever it showed: from 60, it adds −57.
    r.countdown->Addtime(3 - r.countdown->getTimeRemaining());  // 3 s left: too late
    refillAndPeek(r.board, {});
    EXPECT_EQ(shownTutorial(), nullptr);
    // A tutorial held back for lack of time isn't used up, unlike one held back by the hint
    // setting below.
    EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialCoins));

    // The countdown is now at 3 + 10 = 13 s, so time no longer holds the tutorial back and the
    // hint setting is the only reason left.
    r.countdown->Addtime(10);
    UserData::getInstance()->setHintsStatus(false);
    refillAndPeek(r.board, {});
    EXPECT_EQ(shownTutorial(), nullptr);
    EXPECT_FALSE(r.board->isTutorialShowing());
    // Hints off still uses the tutorial up: it will not come back when hints are turned on.
    EXPECT_TRUE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialCoins));
}

}  // namespace

namespace {

TEST(BoardModelOnlyTest, ATypesOnlyBoardDrawsLikeARoundsBoard) {
    engine::testing::TestApp app;
    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    for (int world = 1; world <= 7; ++world) {
        SCOPED_TRACE(world);
        // Both boards draw from the one global generator, so the same seed is set before each
        // build. Equal types then show that leaving out the sprites doesn't change which values
        // are drawn or in what order.
        srand48(40 + world);
        Board* full = Board::create();
        scene->addChild(full);
        full->InitBoardWithSizeAndLevel(8, 8, world);
        srand48(40 + world);
        Board* model = Board::create();
        scene->addChild(model);
        model->InitModelWithSizeAndLevel(8, 8, world);
        EXPECT_EQ(round_test::typesOf(model), round_test::typesOf(full));
        EXPECT_FLOAT_EQ(model->getOpenCellRatio(), full->getOpenCellRatio());
        // A types-only board has no tile objects, so code that also runs on it must allow for a
        // null tile.
        EXPECT_EQ(model->getTile(0), nullptr);
        EXPECT_EQ(model->getTouchListener(), nullptr);
        EXPECT_EQ(model->getChildrenCount(), 0u);

        // Its refills follow the same rules without a sprite.
        CellIndexList list;
        // The search goes down from the last cell to the highest open one. No open cell lies above
        // it, so the new tile is drawn right there and nothing has to fall.
        int top = 63;
        while (model->getShapeMask(top) != Board::kOpenCell) --top;
        list.data()[0] = top;
        model->setTurnCount(30);
        // Only the step that closes gaps and draws is called here. HandleTileGenerationAndCleanup,
        // which the tests above use, also pays coins and sets sprites moving.
        model->CloseGapsAndDrawNewTiles(list.data(), 1);
        EXPECT_NE(model->getTileType(top), TileType::Closed);
        full->removeFromParent();
        model->removeFromParent();
    }
}

}  // namespace
