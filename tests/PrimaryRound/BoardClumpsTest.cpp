/*
 * Checks the clump search, the test for a possible turn, the repair of a board without one, the
 * opening draw and the hint of Board. Two reference searches back the expectations: a flood fill
 * over plain numbers that uses no Board code, and a sweep that calls the board's clump search for
 * each unvisited cell. The repair and opening tests reseed the shared lrand48 sequence, replay the
 * draws by hand and compare both the tiles and the next number drawn. The number and order of
 * draws in Board are therefore part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace {

using Grid = std::array<int, 64>;

// An independent flood fill: does any group of 3 or more same-kind clumpable cells (0…5) exist?
bool hasClumpOfThree(const Grid& types) {
    std::array<bool, 64> seen{};
    for (int start = 0; start < 64; ++start) {
        if (seen[start] || types[start] < 0 || types[start] > 5) continue;
        std::vector<int> open = {start};
        seen[start] = true;
        int size = 0;
        while (!open.empty()) {
            const int cell = open.back();
            open.pop_back();
            ++size;
            const int row = cell / 8, column = cell % 8;
            const int next[4][2] = {
                {row + 1, column}, {row - 1, column}, {row, column - 1}, {row, column + 1}};
            for (const auto& n : next) {
                // Row and column are checked apart, since index arithmetic alone would make cell
                // 7, the end of row 0, a neighbour of cell 8, the start of row 1.
                if (n[0] < 0 || n[0] > 7 || n[1] < 0 || n[1] > 7) continue;
                const int other = n[0] * 8 + n[1];
                if (!seen[other] && types[other] == types[start]) {
                    // A cell is marked when it is pushed, not when it is popped; otherwise two
                    // neighbours could both push it and it would be counted more than once.
                    seen[other] = true;
                    open.push_back(other);
                }
            }
        }
        if (size >= 3) return true;
    }
    return false;
}

// The move test exactly as the rules put it: every unvisited cell's clump, in index order.
bool turnByFullSearch(const Board& board) {
    std::array<bool, 64> visited{};
    for (int i = 0; i < 64; ++i) {
        if (visited[i]) continue;
        // A new list for each call: the search writes only the clump's own entries, so a longer
        // earlier clump would leave its tail behind.
        CellIndexList clump;
        board.MarkTilesToRemoveWithTouchAtIndex(i, clump.data());
        for (int k = 0; k < clump.size(); ++k) visited[clump[k]] = true;
        if (clump.size() >= 3) return true;
    }
    return false;
}

std::vector<int> clumpAt(const Board& board, int index) {
    CellIndexList clump;
    board.MarkTilesToRemoveWithTouchAtIndex(index, clump.data());
    std::vector<int> cells;
    for (int k = 0; k < clump.size(); ++k) cells.push_back(clump[k]);
    return cells;
}

Grid typesOf(const Board& board) {
    Grid g{};
    for (int i = 0; i < 64; ++i) g[i] = TileTypeValue(board.getTileType(i));
    return g;
}

class BoardClumpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
    }
    Board* build(int level, long seed = 11) {
        // Seeding comes before create and the build so that the tiles drawn depend on the seed
        // alone.
        srand48(seed);
        Board* board = Board::create();
        scene->addChild(board);
        board->InitBoardWithSizeAndLevel(8, 8, level);
        app.stepSeconds(2.0);  // let the drop-in finish
        return board;
    }
    // Copper everywhere: a background nothing clumps with.
    static void fillWithMateria(Board* board) {
        for (int i = 0; i < 64; ++i) {
            if (board->getShapeMask(i) == Board::kOpenCell) board->SetTileAtIndex(i, TileType::CopperMateria);
        }
    }
    // Colour (column + 2 × row) mod 5: no two neighbours alike.
    static void fillWithoutNeighbours(Board* board, bool coins = false) {
        for (int i = 0; i < 64; ++i) {
            if (board->getShapeMask(i) == Board::kOpenCell) {
                // Cell 0 gets colour 0, cell 1 colour 1 and cell 8 colour 2. A step along a row
                // changes the sum by 1 and a step between rows by 2, neither a multiple of 5, so
                // neighbours cannot match.
                board->SetTileAtIndex(i, GemOfColour((i % 8 + 2 * (i / 8)) % 5), coins);
            }
        }
    }

    engine::testing::TestApp app;
    engine::Scene* scene = nullptr;
};

TEST_F(BoardClumpsTest, ClumpListsTheTouchedCellThenCellsInDiscoveryOrder) {
    Board* board = build(1);
    fillWithMateria(board);
    for (int i : {9, 1, 17, 25, 8, 10, 18}) board->SetTileAtIndex(i, TileType::Gem1);
    // 7 and 15 are red too, but 7 sits at the end of the row below 8: rows do not wrap.
    for (int i : {7, 15}) board->SetTileAtIndex(i, TileType::Gem1);

    CellIndexList clump;
    board->MarkTilesToRemoveWithTouchAtIndex(9, clump.data());
    EXPECT_EQ(clump.size(), 7);
    // The order is that of a stack: the cell found last is expanded first, trying up, down, left,
    // right. From 9 come 17, 1, 8 and 10; then 10 leads to 18, and only at the end does 17 lead to
    // 25.
    EXPECT_EQ(clumpAt(*board, 9), (std::vector<int>{9, 17, 1, 8, 10, 18, 25}));
    EXPECT_EQ(clump[7], -1);  // nothing written past the clump
    EXPECT_EQ(clumpAt(*board, 25), (std::vector<int>{25, 17, 9, 18, 10, 1, 8}));
    EXPECT_EQ(clumpAt(*board, 7), (std::vector<int>{7, 15}));
}

TEST_F(BoardClumpsTest, ClumpBendsAroundClosedCellsWithoutJoiningThem) {
    Board* board = build(7);  // columns 5…7 of rows 0…3 and columns 0…2 of rows 4…7 are closed
    fillWithMateria(board);
    // Up column 4, then along row 4 over the closed block.
    for (int i : {4, 12, 20, 28, 36, 37, 38, 39}) ASSERT_TRUE(board->SetTileAtIndex(i, TileType::Gem2));
    ASSERT_TRUE(board->SetTileAtIndex(52, TileType::Gem2));

    EXPECT_EQ(clumpAt(*board, 4), (std::vector<int>{4, 12, 20, 28, 36, 37, 38, 39}));
    // From 38 both row neighbours come first; 39 leads nowhere, so the walk goes on through 37 and
    // 36 and then down column 4.
    EXPECT_EQ(clumpAt(*board, 38), (std::vector<int>{38, 37, 39, 36, 28, 20, 12, 4}));
    EXPECT_TRUE(clumpAt(*board, 5).empty());                 // a closed cell
    EXPECT_TRUE(clumpAt(*board, 3).empty());                 // Materia
    EXPECT_EQ(clumpAt(*board, 52), (std::vector<int>{52}));  // a lone gem
    EXPECT_TRUE(board->CheckIfATurnExistsInCurrentBoard());
}

TEST_F(BoardClumpsTest, EveryClumpIsOneConnectedKindAndNeverHoldsAClosedCell) {
    for (int level = 1; level <= 7; ++level) {
        for (long seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("world " + std::to_string(level) + " seed " + std::to_string(seed));
            Board* board = build(level, seed);
            for (int start = 0; start < 64; ++start) {
                const std::vector<int> cells = clumpAt(*board, start);
                if (!IsClumpable(board->getTileType(start))) {
                    EXPECT_TRUE(cells.empty());
                    continue;
                }
                ASSERT_FALSE(cells.empty());
                EXPECT_EQ(cells.front(), start);
                std::set<int> listed;
                for (size_t k = 0; k < cells.size(); ++k) {
                    const int c = cells[k];
                    EXPECT_EQ(board->getShapeMask(c), Board::kOpenCell);
                    EXPECT_EQ(board->getTileType(c), board->getTileType(start));
                    EXPECT_TRUE(listed.insert(c).second) << "cell " << c << " listed twice";
                    if (k == 0) continue;
                    bool touchesEarlier = false;
                    for (size_t j = 0; j < k; ++j) {
                        const int e = cells[j];
                        // The list must grow connected: each later cell touches one already
                        // listed. The column conditions keep row ends apart, so 8 does not count
                        // as touching 7.
                        touchesEarlier |= (e == c + 8 || e == c - 8 || (e == c - 1 && c % 8 != 0) ||
                                           (e == c + 1 && e % 8 != 0));
                    }
                    EXPECT_TRUE(touchesEarlier) << "cell " << c << " was not reached from the clump";
                }
                // No same-kind neighbour of the clump was left out.
                for (int c : cells) {
                    // -1 stands for no neighbour beyond the left or right edge; it is skipped
                    // together with rows below 0 and above 7.
                    for (int n : {c + 8, c - 8, c % 8 != 0 ? c - 1 : -1, c % 8 != 7 ? c + 1 : -1}) {
                        if (n < 0 || n >= 64 || board->getTileType(n) != board->getTileType(start)) continue;
                        EXPECT_TRUE(listed.count(n)) << "neighbour " << n << " of " << c << " missing";
                    }
                }
            }
            board->removeFromParent();
        }
    }
}

TEST_F(BoardClumpsTest, PairsAreNoTurn) {
    Board* board = build(1);
    // Dominoes: cells 2k and 2k + 1 of a row share a colour, every other neighbour differs.
    for (int i = 0; i < 64; ++i) board->SetTileAtIndex(i, GemOfColour(((i % 8) / 2 + 2 * (i / 8)) % 5));
    EXPECT_EQ(clumpAt(*board, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(clumpAt(*board, 63), (std::vector<int>{63, 62}));
    EXPECT_FALSE(board->CheckIfATurnExistsInCurrentBoard());
    // A third gem beside a pair makes the move.
    board->SetTileAtIndex(2, board->getTileType(0));
    EXPECT_EQ(clumpAt(*board, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(board->CheckIfATurnExistsInCurrentBoard());
}

TEST_F(BoardClumpsTest, FastTurnTestAgreesWithTheFullSearch) {
    for (int level : {1, 3, 7}) {
        SCOPED_TRACE("world " + std::to_string(level));
        Board* board = build(level);
        int yes = 0, no = 0;
        // Reseeded after the build, so that the patterns do not depend on how many draws building
        // took.
        srand48(1234 + level);
        for (int round = 0; round < 150; ++round) {
            // Sparse kinds among Materia so that both answers come up; 5 is the cross tile, which clumps.
            for (int i = 0; i < 64; ++i) {
                if (board->getShapeMask(i) != Board::kOpenCell) continue;
                const long r = lrand48() % 10;
                // Six values in ten give Materia; the rest draw one of six kinds, so the second
                // draw happens only for those cells.
                board->SetTileAtIndex(i,
                                      r < 6 ? TileType::SilverMateria : static_cast<TileType>(lrand48() % 6));
            }
            const bool expected = turnByFullSearch(*board);
            // Three answers have to match: the board's quick test, the sweep over its own clump
            // search and the flood fill that shares no code with it.
            EXPECT_EQ(board->CheckIfATurnExistsInCurrentBoard(), expected) << "round " << round;
            EXPECT_EQ(hasClumpOfThree(typesOf(*board)), expected) << "round " << round;
            (expected ? yes : no) += 1;
        }
        EXPECT_GT(yes, 10);
        EXPECT_GT(no, 10);
        board->removeFromParent();
    }
}

TEST_F(BoardClumpsTest, RepairRecoloursRandomGemsUntilAClumpOfThreeExists) {
    struct Case {
        int level;
        long seed;
    };
    for (const Case& c : {Case{1, 5}, Case{1, 77}, Case{3, 8}, Case{7, 2024}}) {
        SCOPED_TRACE("world " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        Board* board = build(c.level);
        fillWithoutNeighbours(board, true);
        // Two stones the repair must never touch.
        board->SetTileAtIndex(27, TileType::GoldMateria);
        board->SetTileAtIndex(36, TileType::AirMateria);
        // With a move already on the board the repair would do nothing and the rest of the test
        // would show nothing.
        ASSERT_FALSE(board->CheckIfATurnExistsInCurrentBoard());

        // The repair by hand: cells drawn modulo 64 until a gem, then a colour modulo 5.
        Grid expected = typesOf(*board);
        srand48(c.seed);
        int recoloured = 0;
        while (!hasClumpOfThree(expected)) {
            int cell = 0;
            do {
                // Closed cells and Materia are drawn too and rejected, and each rejected draw
                // still advances the sequence, so the replay has to make them as well.
                cell = static_cast<int>(lrand48() % 64);
            } while (expected[cell] < 0 || expected[cell] > 4);
            expected[cell] = static_cast<int>(lrand48() % 5);
            ++recoloured;
        }
        const long nextDraw = lrand48();

        srand48(c.seed);
        board->RepairBoardUntilATurnExists();
        // If the repair drew once more or once less, the next number would come from a different
        // place in the sequence.
        EXPECT_EQ(lrand48(), nextDraw);  // exactly the same draws, no more
        EXPECT_GE(recoloured, 1);
        EXPECT_EQ(typesOf(*board), expected);
        EXPECT_TRUE(board->CheckIfATurnExistsInCurrentBoard());
        for (int i = 0; i < 64; ++i) {
            // A recolour has to show in the tile object as well as in the board's answer, and keep
            // the coin the tile was given.
            GameTile* tile = board->getTile(i);
            EXPECT_EQ(tile->getTileType(), board->getTileType(i)) << "cell " << i;
            if (IsGem(board->getTileType(i))) {
                EXPECT_TRUE(tile->hasCoin()) << "cell " << i << " lost its coin";
            }
        }
        EXPECT_EQ(board->getTileType(27), TileType::GoldMateria);
        EXPECT_EQ(board->getTileType(36), TileType::AirMateria);

        // A board that already has a move draws nothing.
        srand48(c.seed);
        const long first = lrand48();
        srand48(c.seed);
        board->RepairBoardUntilATurnExists();
        // A single draw by the repair would make this the second number of the sequence instead of
        // the first.
        EXPECT_EQ(lrand48(), first);
        board->removeFromParent();
    }
}

TEST_F(BoardClumpsTest, OpeningBoardFollowsTheDrawsInOrder) {
    for (int level : {1, 3, 5, 6, 7}) {
        for (long seed : {1L, 42L, 31337L}) {
            SCOPED_TRACE("world " + std::to_string(level) + " seed " + std::to_string(seed));
            srand48(seed);
            Board* board = Board::create();
            scene->addChild(board);
            board->InitBoardWithSizeAndLevel(8, 8, level);
            const long afterBuild = lrand48();

            // By hand: a throw-away colour per open cell, the real colour per open cell, the repair,
            // and one draw per cell for the drop-in's pace.
            Grid expected{};
            // Dropping the first pass would shift the colours: with all 64 cells open, cell 0
            // takes its colour from the 65th number, not the first.
            srand48(seed);
            for (int i = 0; i < 64; ++i) {
                if (board->getShapeMask(i) == Board::kOpenCell) lrand48();
            }
            for (int i = 0; i < 64; ++i) {
                expected[i] =
                    board->getShapeMask(i) == Board::kOpenCell ? static_cast<int>(lrand48() % 5) : -2;
            }
            while (!hasClumpOfThree(expected)) {
                int cell = 0;
                do {
                    cell = static_cast<int>(lrand48() % 64);
                } while (expected[cell] < 0 || expected[cell] > 4);
                expected[cell] = static_cast<int>(lrand48() % 5);
            }
            // Closed cells take a draw here too, unlike in the two passes over colours.
            for (int i = 0; i < 64; ++i) lrand48();
            EXPECT_EQ(typesOf(*board), expected);
            EXPECT_EQ(afterBuild, lrand48());
            board->removeFromParent();
        }
    }
}

TEST_F(BoardClumpsTest, HintPulsesTheLowestClumpOnly) {
    Board* board = build(1);
    fillWithMateria(board);
    for (int i : {0, 1}) board->SetTileAtIndex(i, TileType::Gem4);        // a pair: no hint
    for (int i : {5, 13, 21}) board->SetTileAtIndex(i, TileType::Gem2);   // the lowest clump
    for (int i : {40, 41, 42}) board->SetTileAtIndex(i, TileType::Gem3);  // a later clump
    board->FindAndMarkHint();
    for (int i = 0; i < 64; ++i) {
        const bool hinted = i == 5 || i == 13 || i == 21;
        // The drop-in finished in build, so an action still running on a tile comes from the hint.
        EXPECT_EQ(board->getTile(i)->getNumberOfRunningActions(), hinted ? 1u : 0u) << "cell " << i;
    }
    app.stepSeconds(3.25);
    // The pulse is relative to the tile's resting scale of 0.78, so it stands at 0.85 × 0.78 =
    // 0.663 at this moment, while a tile outside the hint stays at 0.78.
    EXPECT_NEAR(board->getTile(13)->getScale(), 0.85f * 0.78f, 0.01f);
    EXPECT_FLOAT_EQ(board->getTile(41)->getScale(), 0.78f);
}

TEST_F(BoardClumpsTest, NoHintWithoutAMove) {
    Board* board = build(6);
    fillWithoutNeighbours(board);
    ASSERT_FALSE(board->CheckIfATurnExistsInCurrentBoard());
    board->FindAndMarkHint();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(board->getTile(i)->getNumberOfRunningActions(), 0u) << "cell " << i;
}

}  // namespace
