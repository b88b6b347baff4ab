/*
 * Checks the overlay that Board lays over its tiles when something is removed, touched in vain or
 * hovered over, together with the sound, analytics event and refill delay that go with it. A test
 * puts tiles on a board, hands cells to one of the feedback methods and inspects the overlay's
 * children: tile copies, told apart by position, and effect sprites. The board shows one overlay
 * at a time, so a new one takes the place of the last. Sounds are read from TestApp's recording
 * audio; events and errors arrive through sinks that the fixture removes afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/FeedbackData.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"

namespace {

bool shows(const engine::Sprite* sprite, const std::string& name) {
    // A frame that is not in the cache gives false, so a wrong name fails the check instead of
    // passing a null frame on.
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    return f != nullptr && sprite->isFrameDisplayed(f);
}

template <typename T>
std::vector<T*> childrenNamed(const engine::Node* parent, const char* name) {
    // Both name and type have to fit: a child with the right name but another class is left out.
    // The order is that of the parent's children, which the tests compare with the order of the
    // cell list.
    std::vector<T*> found;
    for (engine::Node* child : parent->getChildren()) {
        if (child->getName() != name) continue;
        if (T* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    }
    return found;
}

std::vector<TileFeebackHandler*> overlaysOn(const engine::Node* parent) {
    std::vector<TileFeebackHandler*> found;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* overlay = dynamic_cast<TileFeebackHandler*>(child)) found.push_back(overlay);
    }
    return found;
}

// The cells an overlay's copies stand on, in entry order.
std::vector<int> copiedCells(const Board& board, const TileFeebackHandler& overlay) {
    std::vector<int> cells;
    for (GameTile* copy : childrenNamed<GameTile>(&overlay, TileFeebackHandler::kCopyName)) {
        // A copy that stands on no cell's rest position yields -1, so a wrong place shows up in
        // the compared list instead of being dropped.
        int found = -1;
        for (int i = 0; i < Board::kCellCount && found < 0; ++i) {
            if (copy->getPosition() == board.GetRestPositionOfTile(i)) found = i;
        }
        cells.push_back(found);
    }
    return cells;
}

struct Tracked {
    eventType kind;
    std::string name;
    std::string category;
    std::string detail;
    int amount;
};

class BoardFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        // An unbuilt board: every cell open and empty (closed type) until a test puts tiles in, and no
        // round running underneath.
        board = Board::create();
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
        // The sink captures this to fill tracked, so TearDown has to take it off before the
        // fixture goes.
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string& name,
                                                             const std::string& category,
                                                             const std::string& detail, int amount) {
            tracked.push_back({kind, name, category, detail, amount});
        });
    }
    void TearDown() override {
        AnalyticsManager::getInstance()->setEventSink({});
        // Some tests install a log sink that refers to a vector local to the test body; after the
        // body has ended that reference is dead.
        engine::setLogSink(nullptr);
    }

    // ASSERT_TRUE leaves only this helper when the board refuses a tile; the calling test is
    // marked failed but runs on.
    void put(int cell, TileType type) { ASSERT_TRUE(board->SetTileAtIndex(cell, type)); }
    // Every open cell a gem, one colour per row: row r holds colour r mod 5.
    void fillRows() {
        for (int i = 0; i < Board::kCellCount; ++i) {
            // Closed cells are skipped, so a test that changes the grid has to do so before it
            // calls this. Cell 26 is in row 3 and gets colour 3, which is Gem4.
            if (board->getShapeMask(i) != Board::kClosedCell) put(i, GemOfColour((i / 8) % kGemColourCount));
        }
    }
    static CellIndexList listOf(const std::vector<int>& cells) {
        CellIndexList list;
        // Writes straight into the list's storage without a bound check, so cells may hold at most
        // kCapacity entries. The size follows from the entries written.
        for (size_t i = 0; i < cells.size(); ++i) list.data()[i] = cells[i];
        return list;
    }

    engine::testing::TestApp app;
    engine::Scene* scene = nullptr;
    Board* board = nullptr;
    std::vector<Tracked> tracked;
};

// ---- clumps and bad touches ----------------------------------------------------------------------------

TEST_F(BoardFeedbackTest, AClumpShowsItsGemsAsTheyWereAndHoldsTheFallThirteenFrames) {
    put(20, TileType::Gem3);
    put(12, TileType::Gem3);
    put(11, TileType::Gem3);
    put(4, TileType::Gem1);
    CellIndexList list = listOf({20, 12, 11});
    EXPECT_EQ(board->getRefillDelayFrames(), 0);
    board->HandleNormalTileFeedback(list.data(), list.size());

    TileFeebackHandler* overlay = board->getRemovalFeedback();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), board);
    // Above the tiles' own layer, or the board's tiles would hide the copies.
    EXPECT_GT(overlay->getLocalZOrder(), Board::kTileZ);
    EXPECT_EQ(overlay->getKind(), FeedbackData::kClump);
    EXPECT_EQ(overlay->getColumns(), 8);
    EXPECT_EQ(overlay->getRows(), 8);
    EXPECT_EQ(copiedCells(*board, *overlay), (std::vector<int>{20, 12, 11}));
    for (GameTile* copy : childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName)) {
        EXPECT_EQ(copy->getTileType(), TileType::Gem3);
        EXPECT_NE(copy->getChildByName(TileFeebackHandler::kMaskName), nullptr);
    }
    EXPECT_EQ(board->getRefillDelayFrames(), 13);
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    EXPECT_TRUE(tracked.empty());

    // The refill already changed the model; the copies keep showing what was removed.
    put(20, TileType::Gem5);
    for (GameTile* copy : childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName))
        EXPECT_TRUE(shows(copy, "CommonTextures/3.png"));
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardFeedbackTest, ABadTouchGreysItsCellsAndLeavesTheRefillDelayAlone) {
    struct Case {
        const char* what;
        std::vector<int> cells;
        int delayBefore;
    };
    // The first case needs a board on which nothing has been removed yet, since no call here takes
    // the delay back to 0; the other two set theirs before the touch.
    const Case cases[] = {
        {"a closed cell or Materia", {}, 0},
        {"a lone gem", {17}, 13},
        {"a pair", {17, 18}, 80},
    };
    put(17, TileType::Gem4);
    put(18, TileType::Gem4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whatever the last removal asked of the falling tiles stays.
        if (c.delayBefore == 13) {
            CellIndexList clump = listOf({17});
            board->HandleNormalTileFeedback(clump.data(), clump.size());
        } else if (c.delayBefore == 80) {
            // A time tile sets the delay to 80 and shows nothing, so an empty list will do.
            board->HandlePowerUpFeedback(nullptr, 0, TileType::TimeExt);
        }
        ASSERT_EQ(board->getRefillDelayFrames(), c.delayBefore);
        CellIndexList list = listOf(c.cells);
        board->HandleBadTouchFeedback(list.data(), list.size());
        TileFeebackHandler* overlay = board->getRemovalFeedback();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getKind(), FeedbackData::kBadTouch);
        EXPECT_EQ(copiedCells(*board, *overlay), c.cells);
        for (GameTile* copy : childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName))
            EXPECT_TRUE(shows(copy, "CommonTextures/4g.png"));
        EXPECT_EQ(board->getRefillDelayFrames(), c.delayBefore);
        EXPECT_EQ(overlaysOn(board).size(), 1u);
    }
}

TEST_F(BoardFeedbackTest, AClumpRightAfterABadTouchReplacesTheGreyOverlay) {
    fillRows();
    CellIndexList bad = listOf({3});
    board->HandleBadTouchFeedback(bad.data(), bad.size());
    // A weak pointer does not keep the overlay alive, so it can tell when the object is gone. A
    // plain pointer would dangle by then.
    engine::WeakPtr<TileFeebackHandler> grey(board->getRemovalFeedback());
    ASSERT_NE(grey.get(), nullptr);

    CellIndexList clump = listOf({2, 1, 0});
    board->HandleNormalTileFeedback(clump.data(), clump.size());
    const auto overlays = overlaysOn(board);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0], board->getRemovalFeedback());
    EXPECT_EQ(overlays[0]->getKind(), FeedbackData::kClump);
    EXPECT_NE(overlays[0], grey.get());
    app.stepFrames(1);
    EXPECT_EQ(grey.get(), nullptr);  // out of the board, and gone
}

// ---- power-ups -----------------------------------------------------------------------------------------

TEST_F(BoardFeedbackTest, EachPowerUpShowsItsOverlayPlaysItsSoundReportsAndSetsTheDelay) {
    struct Case {
        const char* what;
        TileType type;
        int kind;
        const char* sound;
        int report;  // −1: none
        int delay;
        const char* effect;
    };
    const Case cases[] = {
        {"picky eater", TileType::RemoveColor, FeedbackData::kRemoveColor, "SFX/pickyEater.wav",
         kEventPowerUpSinkRemoveColor, 80, "PowerUpAnimations/SkullFeedback/Power0001.png"},
        {"clean sweep", TileType::DefaultPowerUp, FeedbackData::kDefault, "SFX/electric.wav",
         kEventPowerUpSinkDefault, 30, "PowerUpAnimations/LighteningPowerUp/Power0001.png"},
        {"cross", TileType::Cross, FeedbackData::kCross, "SFX/electric.wav", kEventPowerUpSinkCross, 50,
         "PowerUpAnimations/LighteningPowerUp/Power0001.png"},
        // The strike reports itself when it takes a bomb, so the overlay does not report it again.
        {"meteor", TileType::Meteor, FeedbackData::kMeteor, "SFX/meteorStrike.wav", -1, 30,
         "PowerUpAnimations/MeteorStrike/MeteorEffect0001.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, which also puts a gem back over the power-up that the case
        // before left at cell 26.
        fillRows();
        // The power-up tile (none for the meteor) at cell 26, with gems of its row around it.
        if (c.type != TileType::Meteor) put(26, c.type);
        CellIndexList list = listOf({28, 27, 26, 25});
        // Both records add up over calls, so what the case before left has to go first; the sound
        // list is compared as a whole.
        app.audio().clear();
        tracked.clear();
        board->HandlePowerUpFeedback(list.data(), list.size(), c.type);

        TileFeebackHandler* overlay = board->getRemovalFeedback();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getKind(), c.kind);
        EXPECT_EQ(copiedCells(*board, *overlay), (std::vector<int>{28, 27, 26, 25}));
        const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
        ASSERT_EQ(copies.size(), 4u);
        // Entry 2 of the list is cell 26. In the meteor case no power-up was put there, so it
        // holds the gem of row 3, Gem4.
        EXPECT_EQ(copies[2]->getTileType(), c.type == TileType::Meteor ? TileType::Gem4 : c.type);
        const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
        ASSERT_EQ(effects.size(), 4u);
        for (engine::Sprite* effect : effects) EXPECT_TRUE(shows(effect, c.effect));

        EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{c.sound});
        if (c.report < 0) {
            EXPECT_TRUE(tracked.empty());
        } else {
            ASSERT_EQ(tracked.size(), 1u);
            EXPECT_EQ(tracked[0].kind, static_cast<eventType>(c.report));
            EXPECT_EQ(tracked[0].name, AnalyticsManager::getInstance()->getEventInfo(tracked[0].kind).name);
            EXPECT_EQ(tracked[0].category, "Economy");
            EXPECT_EQ(tracked[0].detail, "PrimaryGameplay");
            EXPECT_EQ(tracked[0].amount, 1);
        }
        EXPECT_EQ(board->getRefillDelayFrames(), c.delay);
        EXPECT_EQ(overlaysOn(board).size(), 1u);
    }
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardFeedbackTest, TheCrossLightningFollowsTheCrossTilesRowAndColumn) {
    fillRows();
    put(42, TileType::Cross);  // row 5, column 2
    // The turn's list: the tile, its column, its row, sorted high to low.
    const std::vector<int> cells = {58, 50, 47, 46, 45, 44, 43, 42, 41, 40, 34, 26, 18, 10, 2};
    CellIndexList list = listOf(cells);
    board->HandlePowerUpFeedback(list.data(), list.size(), TileType::Cross);
    TileFeebackHandler* overlay = board->getRemovalFeedback();
    ASSERT_NE(overlay, nullptr);
    const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
    ASSERT_EQ(effects.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(cells[i]));
        // Row 5 covers cells 40 to 47, where the effect is not turned; the other cells lie in the
        // column and turn by 90 degrees. Cell 42 is on both lines and is treated as part of the
        // row.
        EXPECT_FLOAT_EQ(effects[i]->getRotation(), cells[i] / 8 == 5 ? 0.f : 90.f);
    }
}

TEST_F(BoardFeedbackTest, APaintBallShowsItsRepaintRecordNotTheList) {
    // No paint ball has been used on this board, so its record is empty: the overlay shows nothing of
    // the list it is handed, while the sound, the report and the delay still come.
    fillRows();
    CellIndexList list = listOf({9, 8, 1, 0});
    board->HandlePowerUpFeedback(list.data(), list.size(), TileType::ChangeColor);
    TileFeebackHandler* overlay = board->getRemovalFeedback();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getKind(), FeedbackData::kChangeColor);
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
    EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{"SFX/magicWand.wav"});
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].kind, kEventPowerUpSinkChangeColor);
    EXPECT_EQ(tracked[0].detail, "PrimaryGameplay");
    EXPECT_EQ(tracked[0].amount, 1);
    EXPECT_EQ(board->getRefillDelayFrames(), 80);
}

TEST_F(BoardFeedbackTest, APaintBallShowsTheRepaintedCellsInTheirFormerColours) {
    fillRows();
    put(9, TileType::ChangeColor);     // row 1, column 1: the block reaches rows 0 to 2
    put(17, TileType::CopperMateria);  // above the brush: not repainted, not shown
    srand48(5);
    // The paint ball takes its colour from the first draw after seeding, so the seed is set, the
    // draw is looked at and the same seed is set again.
    const TileType colour = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
    srand48(5);
    CellIndexList list;
    // This has to come before the feedback call, because repainting fills the record from which
    // the overlay takes its cells and former colours. The list handed over afterwards is empty and
    // plays no part.
    board->HandlePowerUp(9, list.data());
    ASSERT_TRUE(list.empty());  // a paint ball removes nothing
    board->HandlePowerUpFeedback(list.data(), list.size(), TileType::ChangeColor);

    TileFeebackHandler* overlay = board->getRemovalFeedback();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getKind(), FeedbackData::kChangeColor);
    // The block around cell 9 is 0 to 2, 8 to 10 and 16 to 18. Cell 17 holds Materia and drops
    // out, which leaves eight.
    const std::vector<int> cells = {0, 1, 2, 8, 9, 10, 16, 18};
    // The brush's own cell was repainted first, so its record holds the new colour.
    const std::vector<TileType> former = {TileType::Gem1, TileType::Gem1, TileType::Gem1, TileType::Gem2,
                                          colour,         TileType::Gem2, TileType::Gem3, TileType::Gem3};
    EXPECT_EQ(copiedCells(*board, *overlay), cells);
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(copies.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(cells[i]));
        EXPECT_EQ(copies[i]->getTileType(), former[i]);
        // Frame names count from 1 while type values count from 0, hence the + 1.
        EXPECT_TRUE(
            shows(copies[i], "CommonTextures/" + std::to_string(TileTypeValue(former[i]) + 1) + ".png"));
        EXPECT_EQ(board->getTileType(cells[i]), colour);  // the board underneath is already repainted
    }
    EXPECT_EQ(childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName).size(), cells.size());
    EXPECT_EQ(board->getTileType(17), TileType::CopperMateria);
    EXPECT_EQ(board->getRefillDelayFrames(), 80);
}

TEST_F(BoardFeedbackTest, GoldRushAndTimeTilesShowNothingButWaitForTheRefill) {
    for (TileType t : {TileType::BonusGold, TileType::TimeExt}) {
        SCOPED_TRACE(TileTypeValue(t));
        fillRows();
        CellIndexList bad = listOf({5});
        board->HandleBadTouchFeedback(bad.data(), bad.size());
        // The grey overlay from the bad touch serves as a marker: the same object must still be
        // there after the call.
        TileFeebackHandler* before = board->getRemovalFeedback();
        put(30, t);
        CellIndexList list = listOf({30});
        app.audio().clear();
        tracked.clear();
        board->HandlePowerUpFeedback(list.data(), list.size(), t);
        EXPECT_EQ(board->getRemovalFeedback(), before);
        EXPECT_EQ(overlaysOn(board).size(), 1u);
        EXPECT_TRUE(app.audio().effectsPlayed().empty());
        EXPECT_TRUE(tracked.empty());
        EXPECT_EQ(board->getRefillDelayFrames(), 80);
    }
}

TEST_F(BoardFeedbackTest, ATypeThatIsNoPowerUpIsLoggedAndChangesNothing) {
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    fillRows();
    CellIndexList list = listOf({1, 0});
    // The values cover a gem, a closed cell, Materia and a number outside the power-ups; each call
    // logs one error and leaves overlay, sound, event and delay alone.
    for (TileType t : {TileType::Gem1, TileType::Closed, TileType::GoldMateria, static_cast<TileType>(40)}) {
        board->HandlePowerUpFeedback(list.data(), list.size(), t);
    }
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(board->getRefillDelayFrames(), 0);
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    EXPECT_TRUE(tracked.empty());
}

TEST_F(BoardFeedbackTest, ListsThatAreMissingOrTooLongAreTakenSafely) {
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    fillRows();
    // A null list with a count above 0 contradicts itself: it is logged, and the overlay appears
    // empty. A null list with count 0 is consistent and logs nothing.
    board->HandleNormalTileFeedback(nullptr, 5);
    ASSERT_NE(board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(board->getRemovalFeedback()->getChildrenCount(), 0u);
    EXPECT_EQ(errors.size(), 1u);
    board->HandleBadTouchFeedback(nullptr, 0);  // nothing listed, nothing wrong
    EXPECT_EQ(errors.size(), 1u);

    int full[CellIndexList::kCapacity];
    for (int i = 0; i < CellIndexList::kCapacity; ++i) full[i] = i % Board::kCellCount;
    board->HandleNormalTileFeedback(full, 250);
    ASSERT_NE(board->getRemovalFeedback(), nullptr);
    // The count of 250 is cut to 100, with one more error logged. Cells are not merged: 100 - 64 =
    // 36 of the entries name a cell a second time and still get a copy.
    EXPECT_EQ(childrenNamed<GameTile>(board->getRemovalFeedback(), TileFeebackHandler::kCopyName).size(),
              100u);
    EXPECT_EQ(errors.size(), 2u);
}

// ---- the meteor's hover --------------------------------------------------------------------------------

TEST_F(BoardFeedbackTest, TheHoverLightsTheGemsOfTheBlockClippedAtTheEdges) {
    struct Case {
        const char* what;
        int index;
        std::vector<int> lit;
    };
    const Case cases[] = {
        {"middle", 27, {18, 19, 20, 26, 27, 28, 34, 35, 36}},
        {"bottom-left corner", 0, {0, 1, 8, 9}},
        {"right edge, no wrap", 15, {6, 7, 14, 15, 22, 23}},
        {"left edge, no wrap", 16, {8, 9, 16, 17, 24, 25}},
        {"top-right corner", 63, {54, 55, 62, 63}},
        {"off the board", -1, {}},
    };
    fillRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block is three rows by three columns around the index, and cells come out in rising
        // order. For 15, in row 1 and column 7, there is no column 8, so 16, though next by
        // number, is left out and six cells remain.
        board->HandleBombAOEFeedback(c.index);
        TileFeebackHandler* overlay = board->getRemovalFeedback();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getKind(), FeedbackData::kMeteorHover);
        EXPECT_EQ(copiedCells(*board, *overlay), c.lit);
        for (GameTile* copy : childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName)) {
            const int colour = TileTypeValue(copy->getTileType());
            EXPECT_TRUE(shows(copy, "CommonTextures/" + std::to_string(colour + 1) + "h.png"));
        }
        EXPECT_EQ(overlaysOn(board).size(), 1u);
        EXPECT_EQ(board->getRefillDelayFrames(), 0);
    }
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(BoardFeedbackTest, TheHoverSkipsEverythingButGems) {
    board->SetGrid(3);  // the diamond: cell 2 is closed, 3 and 4 open
    fillRows();
    put(11, TileType::CopperMateria);
    put(12, TileType::Cross);
    // The block around 3 is 2, 3, 4, 10, 11 and 12, as there is no row below. Cell 2 is closed, 11
    // is Materia and 12 is a cross, so 3, 4 and 10 remain.
    board->HandleBombAOEFeedback(3);
    ASSERT_NE(board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(copiedCells(*board, *board->getRemovalFeedback()), (std::vector<int>{3, 4, 10}));
}

TEST_F(BoardFeedbackTest, DraggingShowsOnlyTheLatestHoverAndTheStrikeReplacesIt) {
    fillRows();
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    // -1 clears the hover without an error; 64 also leaves an empty overlay but is logged. Each
    // call replaces the overlay, so the nine cells lit for 27 are gone after 64.
    for (int index : {9, 10, 18, -1, 27, 64}) board->HandleBombAOEFeedback(index);
    EXPECT_EQ(errors.size(), 1u);  // 64 is off the board and not the "off the board" mark
    EXPECT_EQ(overlaysOn(board).size(), 1u);
    EXPECT_EQ(board->getRemovalFeedback()->getChildrenCount(), 0u);

    board->HandleBombAOEFeedback(27);
    TileFeebackHandler* hover = board->getRemovalFeedback();
    // Nine children for nine copies: a hover adds no effect sprites.
    EXPECT_EQ(hover->getChildrenCount(), 9u);
    // The strike lists the same nine cells from high to low, and its overlay follows that order,
    // where the hover's runs from low to high.
    CellIndexList strike = listOf({36, 35, 34, 28, 27, 26, 20, 19, 18});
    board->HandlePowerUpFeedback(strike.data(), strike.size(), TileType::Meteor);
    const auto overlays = overlaysOn(board);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->getKind(), FeedbackData::kMeteor);
    EXPECT_EQ(copiedCells(*board, *overlays[0]), (std::vector<int>{36, 35, 34, 28, 27, 26, 20, 19, 18}));
}

TEST_F(BoardFeedbackTest, OverlaysOnARealBoardCopyItsTiles) {
    // A built world-3 board: a clump from the real clump search, shown over the real tiles.
    srand48(11);
    Board* real = Board::create();
    scene->addChild(real);
    real->InitBoardWithSizeAndLevel(8, 8, 3);
    int start = -1;
    CellIndexList clump;
    for (int i = 0; i < Board::kCellCount && start < 0; ++i) {
        // The search writes only as many entries as the clump has, so the rest of a longer earlier
        // one would stay without this clear.
        clump.clear();
        real->MarkTilesToRemoveWithTouchAtIndex(i, clump.data());
        // Setting start ends the loop before the list is cleared again, so clump still holds the
        // group found at start.
        if (clump.size() >= Board::kMinimumClump) start = i;
    }
    // The build repairs a board until a turn exists, so a group of kMinimumClump has to turn up.
    ASSERT_GE(start, 0);
    real->HandleNormalTileFeedback(clump.data(), clump.size());
    TileFeebackHandler* overlay = real->getRemovalFeedback();
    ASSERT_NE(overlay, nullptr);
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(static_cast<int>(copies.size()), clump.size());
    for (int i = 0; i < clump.size(); ++i) {
        EXPECT_EQ(copies[static_cast<size_t>(i)]->getTileType(), real->getTileType(clump[i]));
        // The app has not been stepped since the build, so the copies are checked against the
        // cells' rest positions and not against the tile nodes.
        EXPECT_EQ(copies[static_cast<size_t>(i)]->getPosition(), real->GetRestPositionOfTile(clump[i]));
        EXPECT_FLOAT_EQ(copies[static_cast<size_t>(i)]->getScale(), real->GetTileZoomFactor());
    }
    EXPECT_EQ(real->getRefillDelayFrames(), 13);
    EXPECT_TRUE(app.missingResources().empty());
}

}  // namespace
