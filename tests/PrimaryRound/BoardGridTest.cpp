/*
 * Builds boards inside a headless-style test app and checks the grid they produce: which cells are
 * open, where tiles rest, which cell a touch hits, and how the opening drop-in runs. Cells are
 * numbered row * 8 + column from the bottom left, and the hand-drawn shapes serve as the
 * independent expectation. The fixture starts a scene, seeds the random generator, then creates,
 * attaches and initialises a board, in that order. Because the layout comes from the seeded
 * generator, a test can replay the same draws and predict colours and arrival times. Animation
 * moves on only when a test steps frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "PrimaryRound/Board.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::testing::RecordingAudio;
using engine::testing::TestApp;
using engine::testing::TestAppOptions;

// The five shapes as the level designer drew them: top row first, O open, X closed.
const std::vector<std::string>& shapeRows(int level) {
    // Static storage keeps these vectors alive for the whole run, which is what makes returning a
    // reference to them valid.
    static const std::vector<std::string> full(8, "OOOOOOOO");
    static const std::vector<std::string> diamond = {"XXXOOXXX", "XXOOOOXX", "XOOOOOOX", "OOOOOOOO",
                                                     "OOOOOOOO", "XOOOOOOX", "XXOOOOXX", "XXXOOXXX"};
    static const std::vector<std::string> plus = {"XXOOOOXX", "XXOOOOXX", "OOOOOOOO", "OOOOOOOO",
                                                  "OOOOOOOO", "OOOOOOOO", "XXOOOOXX", "XXOOOOXX"};
    static const std::vector<std::string> h = {"OOOXXOOO", "OOOXXOOO", "OOOXXOOO", "OOOOOOOO",
                                               "OOOOOOOO", "OOOXXOOO", "OOOXXOOO", "OOOXXOOO"};
    static const std::vector<std::string> offset = {"XXXOOOOO", "XXXOOOOO", "XXXOOOOO", "XXXOOOOO",
                                                    "OOOOOXXX", "OOOOOXXX", "OOOOOXXX", "OOOOOXXX"};
    // Worlds 3 and 4 share the diamond. Worlds 1 and 2, and every number without a case of its
    // own, get the full grid.
    switch (level) {
        case 3:
        case 4:
            return diamond;
        case 5:
            return plus;
        case 6:
            return h;
        case 7:
            return offset;
        default:
            return full;
    }
}

// Index 0 is the bottom left cell while the drawing starts with its top row, hence 7 - row. For
// world 7, index 5 is row 0, column 5, so it reads the last string, "OOOOOXXX", and finds an X.
// The index must lie in 0 to 63, since neither lookup is bounds-checked.
bool closedInDrawing(int level, int index) {
    const int row = index / 8, column = index % 8;
    return shapeRows(level)[static_cast<size_t>(7 - row)][static_cast<size_t>(column)] == 'X';
}

// A name that is not in the frame cache gives false, so absent art fails an expectation instead of
// passing unnoticed. The sprite is used without a null check, so callers establish that it exists
// first.
bool shows(const engine::Sprite* sprite, const std::string& name) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    return f != nullptr && sprite->isFrameDisplayed(f);
}

// Each test gets a fresh app and scene. The scene pointer is a plain pointer that the fixture does
// not delete, and app is a member so that it is already constructed when SetUp uses it.
class BoardGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
    }
    // The level comes first, then the seed, then the size. Boards built with the same arguments
    // start from the same random sequence.
    Board* build(int level, long seed = 7, int rows = 8, int columns = 8) {
        // Seeding has to come before the board is initialised, because the colours and the drop-in
        // timing are drawn from this generator. Seeding later would make the layout depend on
        // whatever ran before.
        srand48(seed);
        Board* board = Board::create();
        scene->addChild(board);
        board->InitBoardWithSizeAndLevel(rows, columns, level);
        return board;
    }

    TestApp app;
    engine::Scene* scene = nullptr;
};

// ---- shapes --------------------------------------------------------------------------------------

TEST_F(BoardGridTest, EachWorldBuildsItsShapeCellByCell) {
    // open is the number of O cells in the drawing, and ratio is that count divided by 100, not by
    // 64. World 6 has six rows with two closed cells each, so 64 - 12 = 52 open cells and a ratio
    // of 0.52.
    struct Case {
        int level;
        int open;
        float ratio;
    };
    const Case cases[] = {{1, 64, 0.64f}, {2, 64, 0.64f}, {3, 40, 0.40f}, {4, 40, 0.40f},
                          {5, 48, 0.48f}, {6, 52, 0.52f}, {7, 40, 0.40f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.level));
        Board* board = build(c.level);
        EXPECT_EQ(board->getLevel(), c.level);
        int open = 0;
        for (int i = 0; i < Board::kCellCount; ++i) {
            const bool closed = closedInDrawing(c.level, i);
            // The mask, the board's tile type and the tile object are three views of one cell, and
            // the checks here require them to agree.
            EXPECT_EQ(board->getShapeMask(i), closed ? Board::kClosedCell : Board::kOpenCell) << "cell " << i;
            GameTile* tile = board->getTile(i);
            // Closed cells must have a tile object as well. The assertion ends the test on null,
            // because the lines below dereference the tile.
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getTileType(), board->getTileType(i));
            if (closed) {
                EXPECT_EQ(board->getTileType(i), TileType::Closed) << "cell " << i;
                EXPECT_TRUE(shows(tile, "ScreenTex" + std::to_string(c.level) + "/tileBGClose.png"));
            } else {
                ++open;
                // Gem pictures are numbered from one while the type values start at zero, so value
                // 0 shows 1.png and value 4 shows 5.png.
                EXPECT_TRUE(IsGem(board->getTileType(i))) << "cell " << i;
                EXPECT_TRUE(shows(tile, "CommonTextures/" +
                                            std::to_string(TileTypeValue(tile->getTileType()) + 1) + ".png"));
                EXPECT_FALSE(tile->hasCoin());
            }
        }
        EXPECT_EQ(open, c.open);
        EXPECT_FLOAT_EQ(board->getOpenCellRatio(), c.ratio);
        // The round starts with a move on the board.
        EXPECT_TRUE(board->CheckIfATurnExistsInCurrentBoard());
        // Taking the board out keeps the seven boards from piling up in the one scene. The pointer
        // is not used again after this.
        board->removeFromParent();
    }
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardGridTest, WorldSevensCornersAreClosed) {
    Board* board = build(7);
    // Row 0 is closed in columns 5 to 7 and row 7 in columns 0 to 2, which gives 5, 6, 7 and 56,
    // 57, 58. The next line checks open cells, including the direct neighbours 4 and 59, so a
    // mirrored or shifted shape would fail.
    for (int i : {5, 6, 7, 56, 57, 58}) EXPECT_EQ(board->getShapeMask(i), Board::kClosedCell) << i;
    for (int i : {0, 4, 59, 63}) EXPECT_EQ(board->getShapeMask(i), Board::kOpenCell) << i;
}

TEST_F(BoardGridTest, SetGridIgnoresUnknownWorlds) {
    Board* board = Board::create();
    ASSERT_NE(board, nullptr);
    // World 3 is set first so the mask has a recognisable shape. Had an unknown world reset the
    // grid to fully open, the comparison with the diamond would catch it.
    board->SetGrid(3);
    for (int level : {0, 8, -1}) {
        board->SetGrid(level);
        for (int i = 0; i < Board::kCellCount; ++i) {
            EXPECT_EQ(board->getShapeMask(i), closedInDrawing(3, i) ? Board::kClosedCell : Board::kOpenCell);
        }
    }
}

TEST_F(BoardGridTest, UnknownWorldOrSizeIsLoggedAndBuiltAsWorldOne) {
    std::vector<std::string> errors;
    // The sink stores a reference to the local errors vector, so it must be removed before that
    // vector goes out of scope. Only lines at Error level are counted.
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    Board* badWorld = build(9);
    // The arguments are world 2, seed 7, 9 rows and 12 columns. Only the size is bad here, so the
    // board falls back to 8 by 8 but keeps world 2, while the board above falls back to world 1.
    Board* badSize = build(2, 7, 9, 12);
    engine::setLogSink(nullptr);
    // One error for each of the two bad builds.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(badWorld->getLevel(), 1);
    EXPECT_EQ(badSize->getRows(), 8);
    EXPECT_EQ(badSize->getColumns(), 8);
    EXPECT_EQ(badSize->getLevel(), 2);
    for (int i = 0; i < Board::kCellCount; ++i) EXPECT_TRUE(IsGem(badWorld->getTileType(i)));
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardGridTest, SecondBuildIsRefused) {
    Board* board = build(1);
    // The types are copied before the second call, so the comparison at the end is against the
    // first build and not against the board's current state.
    std::vector<TileType> before;
    for (int i = 0; i < Board::kCellCount; ++i) before.push_back(board->getTileType(i));
    const size_t children = board->getChildrenCount();
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    // World 3 differs from the first build in both level and shape, so even a partial rebuild
    // would show up in the level, the child count or the tile types.
    board->InitBoardWithSizeAndLevel(8, 8, 3);
    engine::setLogSink(nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(board->getLevel(), 1);
    EXPECT_EQ(board->getChildrenCount(), children);
    for (int i = 0; i < Board::kCellCount; ++i)
        EXPECT_EQ(board->getTileType(i), before[static_cast<size_t>(i)]);
}

TEST_F(BoardGridTest, CellBackgroundsSitBehindEveryCell) {
    Board* board = build(5);
    int backgrounds = 0, tiles = 0;
    for (engine::Node* child : board->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        ASSERT_NE(sprite, nullptr);
        // Tiles are sprites too, so they are picked out first and only the remaining sprites are
        // considered as backgrounds.
        if (dynamic_cast<GameTile*>(child)) {
            ++tiles;
            EXPECT_EQ(child->getLocalZOrder(), Board::kTileZ);
            continue;
        }
        if (child->getLocalZOrder() > Board::kTileZ) continue;  // the round-start "Go" above the tiles
        EXPECT_TRUE(shows(sprite, "ScreenTex5/tileBGOpen.png"));
        EXPECT_LT(child->getLocalZOrder(), Board::kTileZ);
        EXPECT_FLOAT_EQ(child->getScale(), board->GetTileZoomFactor());
        // The running count doubles as the cell index, so this also requires the backgrounds to
        // appear among the children in cell order.
        EXPECT_EQ(child->getPosition(), board->GetRestPositionOfTile(backgrounds));
        ++backgrounds;
    }
    EXPECT_EQ(backgrounds, 64);  // closed cells too
    EXPECT_EQ(tiles, 64);
}

// ---- geometry ------------------------------------------------------------------------------------

TEST_F(BoardGridTest, TilesRestOnSeventyEightPointCellsCentredTenPointsLow) {
    Board* board = build(1);
    EXPECT_FLOAT_EQ(board->GetTileZoomFactor(), 0.78f);
    struct Case {
        int row, column;
        float x, y;
    };
    // 768 × 1136: x = 384 − 312 + 78c + 39, y = 568 − 312 + 78r + 39 − 10.
    const Case cases[] = {{0, 0, 111.f, 285.f},
                          {0, 7, 657.f, 285.f},
                          {7, 0, 111.f, 831.f},
                          {7, 7, 657.f, 831.f},
                          {2, 5, 501.f, 441.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 8 + c.column);
        // For row 2, column 5: x = 111 + 5 * 78 = 501 and y = 285 + 2 * 78 = 441.
        const engine::Vec2 p = board->GetRestPositionOfTile(c.row, c.column);
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.y, c.y, 1e-3f);
        // The overload taking one index must give exactly the same point as the one taking row and
        // column.
        EXPECT_EQ(board->GetRestPositionOfTile(c.row * 8 + c.column), p);
    }
    // At scale 1 the board's space is the screen's.
    EXPECT_EQ(board->convertToWorldSpace(engine::Vec2(123.f, 456.f)), engine::Vec2(123.f, 456.f));
}

TEST_F(BoardGridTest, TouchesMapToCellsAtScaleOne) {
    Board* board = build(1);
    struct Case {
        int x, y, index;
    };
    // The hit grid spans 72…696 across and 256…880 up, without the drawn grid's 10-point drop.
    const Case cases[] = {
        {72, 256, 0},   {695, 879, 63}, {150, 334, 9},  {149, 333, 0}, {400, 600, 36}, {71, 300, -1},
        {696, 300, -1}, {300, 880, -1}, {300, 255, -1}, {-5, -5, -1},  {150, 330, 1},  // the lowest 10 points
                                                                                       // of the drawn tile at
                                                                                       // row 1 belong to row
                                                                                       // 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board->GetIndexOfTileAtPosition(c.x, c.y), c.index) << c.x << "," << c.y;
    }
    // Every resting tile's centre maps to its own cell.
    for (int i = 0; i < Board::kCellCount; ++i) {
        const engine::Vec2 p = board->convertToWorldSpace(board->GetRestPositionOfTile(i));
        // The casts drop fractions, and the drawn centre sits ten points below the middle of its
        // hit cell. Cell 0 rests at y 285, 29 points above the lower edge at 256, so it still
        // falls in row 0.
        EXPECT_EQ(board->GetIndexOfTileAtPosition(static_cast<int>(p.x), static_cast<int>(p.y)), i);
    }
}

TEST(BoardSmallScreenTest, TouchesMapThroughTheZoomAboutTheCentre) {
    // This test stands outside the fixture because the frame size has to be set before the app is
    // constructed, and the fixture builds its app with default options.
    TestAppOptions options;
    options.frame = engine::Size(640.f, 1136.f);
    TestApp app(options);
    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    srand48(3);
    Board* board = Board::create();
    scene->addChild(board);
    board->InitBoardWithSizeAndLevel(8, 8, 1);
    // Rest positions are in the board's own space, so they do not change with the scale;
    // convertToWorldSpace applies it about the screen centre. Cell 0 rests at x 111 and appears at
    // 384 - 273 * 1.2 = 56.4.
    board->setScale(1.2f);

    // Visible 768 × 1363.2; a cell is 93.6 points on screen; the hit grid spans 9.6…758.4 across and
    // 307.2…1056 up.
    const engine::Vec2 rest = board->GetRestPositionOfTile(0);
    EXPECT_NEAR(rest.x, 111.f, 1e-3f);
    // Half the visible height is 681.6, so y = 681.6 - 312 + 39 - 10 = 398.6.
    EXPECT_NEAR(rest.y, 398.6f, 1e-3f);
    struct Case {
        int x, y, index;
    };
    // At y 700 the row is (700 - 307.2) / 93.6, about 4.2, so the left column gives 32 and the
    // right column 39. Touches are whole numbers while most edges are fractional, so the pairs 9
    // and 8, 758 and 759, and 307 and 306 pin down which whole points still count.
    const Case cases[] = {
        {10, 308, 0},   {9, 700, 32},    {8, 700, -1},    {758, 700, 39}, {759, 700, -1}, {400, 307, 4},
        {400, 306, -1}, {400, 1056, 60}, {400, 1057, -1}, {104, 402, 9},  {103, 401, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board->GetIndexOfTileAtPosition(c.x, c.y), c.index) << c.x << "," << c.y;
    }
    for (int i = 0; i < Board::kCellCount; ++i) {
        const engine::Vec2 p = board->convertToWorldSpace(board->GetRestPositionOfTile(i));
        EXPECT_EQ(board->GetIndexOfTileAtPosition(static_cast<int>(p.x), static_cast<int>(p.y)), i);
    }
    EXPECT_TRUE(app.missingResources().empty());
}

// ---- wiring --------------------------------------------------------------------------------------

TEST_F(BoardGridTest, ListensToTouchesWithoutSwallowingThem) {
    Board* board = build(1);
    engine::EventListenerTouchOneByOne* listener = board->getTouchListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), board);
    EXPECT_FALSE(listener->isSwallowTouches());

    // A listener behind the board still hears the touch the board claimed.
    int heardBehind = 0;
    auto* behind = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch here as well. The callback refers to the local counter, so
    // the listener is removed before the test ends.
    behind->onTouchBegan = [&](engine::Touch*) {
        ++heardBehind;
        return true;
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(behind, 1);
    app.touchDown(engine::Vec2(400.f, 600.f));
    EXPECT_EQ(heardBehind, 1);
    app.touchUp(engine::Vec2(400.f, 600.f));
    EXPECT_FALSE(board->isInputEnabled());  // input waits for the round to start
    dispatcher->removeEventListener(behind);
}

TEST_F(BoardGridTest, StepCountsFramesSinceTheLastTurn) {
    Board* board = build(1);
    EXPECT_EQ(board->getFramesSinceTurn(), 0);
    app.stepFrames(10);
    EXPECT_EQ(board->getFramesSinceTurn(), 10);
    EXPECT_FLOAT_EQ(board->GetComboBarPercentage(), 0.f);
    // A paused board stops counting but keeps its total, so the five frames stepped next leave it
    // at 10.
    board->pause();
    app.stepFrames(5);
    EXPECT_EQ(board->getFramesSinceTurn(), 10);
}

TEST_F(BoardGridTest, TilesDropInFromTenCellsUpAndClickEveryFifthCell) {
    Board* board = build(1, 99);
    // Replay the draws: 64 + 64 colours (this seed's second draw already has a move, so no repair),
    // then the drop-in's 64 steps.
    srand48(99);
    // Skips the first set of 64 colours, which the board drew and then replaced. The loop after it
    // checks the second set and so also proves the replay is in step before the timing draws are
    // read.
    for (int i = 0; i < 64; ++i) lrand48();
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(TileTypeValue(board->getTileType(i)), static_cast<int>(lrand48() % 5)) << "cell " << i;
    }
    float expected[64];
    float d = 0.2f;
    for (int i = 0; i < 64; ++i) {
        // The time is stored before the draw, so cell 0 arrives at exactly 0.2 seconds and each
        // later cell 0.01 or 0.02 seconds after the one before it. The last draw affects no tile.
        expected[i] = d;
        d += static_cast<float>(lrand48() % 2) / 100.f + 0.01f;
    }
    for (int i = 0; i < 64; ++i) {
        GameTile* tile = board->getTile(i);
        const engine::Vec2 rest = board->GetRestPositionOfTile(i);
        EXPECT_FLOAT_EQ(tile->getPositionX(), rest.x);
        // 780 points is ten cells of 78. No frame has been stepped yet, so the tiles are still at
        // their starting height.
        EXPECT_NEAR(tile->getPositionY(), rest.y + 780.f, 1e-3f);
        EXPECT_FLOAT_EQ(tile->getScale(), 0.78f);
    }
    // A volume of 0.5 lets the checks at the end tell the player's own setting apart from the
    // softer click volume.
    engine::AudioEngine::getInstance()->setEffectsVolume(0.5f);
    // Step to just before / just after chosen tiles arrive.
    int stepped = 0;
    for (int i : {0, 5, 31, 63}) {
        // Converts seconds to the nearest frame at 60 per second: 0.2 becomes frame 12, so the
        // test looks at frame 11, still falling, and frame 13, at rest. Cells 0 and 5 are at least
        // 0.05 seconds, or three frames, apart, so the next step count does not go negative.
        const int arrival = static_cast<int>(expected[i] * 60.f + 0.5f);
        app.stepFrames(arrival - 1 - stepped);
        stepped = arrival - 1;
        EXPECT_GT(board->getTile(i)->getPositionY(), board->GetRestPositionOfTile(i).y + 1.f) << i;
        app.stepFrames(2);
        stepped += 2;
        EXPECT_NEAR(board->getTile(i)->getPositionY(), board->GetRestPositionOfTile(i).y, 1e-3f) << i;
    }
    app.stepSeconds(1.0);
    std::vector<std::string> played = app.audio().effectsPlayed();
    // The drop-in clicks come first (cells 0, 5, …, 60); the round's "Go" follows them.
    ASSERT_GE(played.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 13), std::vector<std::string>(13, "SFX/click.wav"));
    EXPECT_EQ(std::count(played.begin() + 13, played.end(), "SFX/click.wav"), 0);
    // The click is played softer and the player's volume is put back exactly.
    const auto volumes = app.audio().callsOf(RecordingAudio::Kind::EffectsVolume);
    ASSERT_GE(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[volumes.size() - 2].volume, 0.35f);
    EXPECT_FLOAT_EQ(volumes.back().volume, 0.5f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.5f);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardGridTest, SetTileAtIndexShowsTheNewContentAndRefusesClosedCells) {
    Board* board = build(7);  // still dropping in
    ASSERT_TRUE(board->SetTileAtIndex(0, TileType::Gem3, true));
    EXPECT_EQ(board->getTileType(0), TileType::Gem3);
    EXPECT_TRUE(board->getTile(0)->hasCoin());
    // Setting a tile during the drop-in puts it straight onto its rest position and ends its
    // running actions, so the old animation cannot move it afterwards.
    EXPECT_EQ(board->getTile(0)->getPosition(), board->GetRestPositionOfTile(0));
    EXPECT_EQ(board->getTile(0)->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(board->SetTileAtIndex(1, TileType::FireMateria));
    EXPECT_TRUE(shows(board->getTile(1), "CommonTextures/m6.png"));
    ASSERT_TRUE(board->SetTileAtIndex(2, TileType::Cross));
    EXPECT_EQ(board->getTile(2)->getTileType(), TileType::Cross);

    engine::setLogLevel(engine::LogLevel::None);
    // The refusals cover a closed target cell, contents that may not be placed, indices just
    // outside both ends of the grid, and a number cast to a tile type. Each returns false.
    EXPECT_FALSE(board->SetTileAtIndex(5, TileType::Gem1));  // closed
    EXPECT_FALSE(board->SetTileAtIndex(3, TileType::Closed));
    EXPECT_FALSE(board->SetTileAtIndex(3, TileType::Meteor));  // never on the grid
    EXPECT_FALSE(board->SetTileAtIndex(64, TileType::Gem1));
    EXPECT_FALSE(board->SetTileAtIndex(-1, TileType::Gem1));
    EXPECT_FALSE(board->SetTileAtIndex(3, static_cast<TileType>(23)));
    engine::setLogLevel(engine::LogLevel::Info);
    EXPECT_EQ(board->getTileType(5), TileType::Closed);
    // Reads outside the grid have defined answers: the type and the mask report closed, and the
    // tile pointer is null.
    EXPECT_EQ(board->getTileType(64), TileType::Closed);
    EXPECT_EQ(board->getTile(64), nullptr);
    EXPECT_EQ(board->getShapeMask(-1), Board::kClosedCell);
}

}  // namespace
