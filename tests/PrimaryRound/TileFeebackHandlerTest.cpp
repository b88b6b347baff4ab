/*
 * Checks how the feedback overlay turns a kind and a list of cells and tile types into tile copies
 * and effect sprites, then follows their animations frame by frame. A test fills a FeedbackData
 * through makeData, builds an overlay against an empty board, and picks the results out again with
 * childrenNamed, whose order is matched to the order of the entries. Time moves only when a test
 * steps the TestApp, so a check falls at a known sixtieth of a second. Expected frame numbers are
 * therefore worked out from the animation lengths, with a margin of a frame or more on both sides
 * of a change. The last tests feed in kinds, cells, types, counts and dimensions that do not fit
 * and count the error lines logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PrimaryRound/Board.h"
#include "PrimaryRound/FeedbackData.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/TestApp.h"

namespace {

// The scale expected of a tile copy at rest. It has to agree with the zoom an unbuilt board
// reports, because the copies are compared with it directly.
constexpr float kZoom = 0.78f;

// Goes through the frame cache, so a name that is not in the cache counts as not shown. A misspelt
// picture name thus fails an EXPECT_TRUE instead of passing a null frame on to the sprite. The
// sprite itself must not be null.
bool shows(const engine::Sprite* sprite, const std::string& name) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    return f != nullptr && sprite->isFrameDisplayed(f);
}

// The pattern carries one integer placeholder: with "Power00%02d.png", 4 becomes "Power0004.png"
// and 17 becomes "Power0017.png".
std::string frameName(const char* pattern, int n) {
    return engine::stringFormat(pattern, n);
}

// Uses count as the write position, so entries keep the order in which they are listed; the tests
// rely on that when they match copy i to entry i. Nothing checks the list against
// FeedbackData::kCapacity, so callers must keep it within that size.
FeedbackData makeData(int kind, const std::vector<std::pair<int, TileType>>& entries) {
    FeedbackData data;
    data.kind = kind;
    for (const auto& [cell, type] : entries) {
        data.cells[data.count] = cell;
        data.types[data.count] = TileTypeValue(type);
        ++data.count;
    }
    return data;
}

// Keeps the parent's child order, which is what lets a caller index the result like its own entry
// list. A child with the right name but another class is left out silently, so callers check the
// size before they index.
template <typename T>
std::vector<T*> childrenNamed(const engine::Node* parent, const char* name) {
    std::vector<T*> found;
    for (engine::Node* child : parent->getChildren()) {
        if (child->getName() != name) continue;
        if (T* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    }
    return found;
}

class TileFeebackHandlerTest : public ::testing::Test {
protected:
    // The scene runs before the board is added to it. A failed assertion here makes GoogleTest
    // skip the test body, so the tests may use board without checking it.
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        // The overlay only needs the board's geometry, so an unbuilt board (8 × 8 at 0.78) will do and
        // no round starts underneath the checks.
        board = Board::create();
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
    }
    // The sink captures this fixture and writes to errors. Members are destroyed in reverse order,
    // errors before app, so a line logged while app shuts down would reach a dead vector if the
    // sink were still in place.
    void TearDown() override { engine::setLogSink(nullptr); }

    // Builds the overlay first and attaches it to the board afterwards. The checks are EXPECTs
    // because a GoogleTest ASSERT returns without a value and cannot be used in a function that
    // returns one; callers that go on to use the overlay should assert on the result.
    TileFeebackHandler* overlayOnBoard(const FeedbackData& data) {
        TileFeebackHandler* overlay = TileFeebackHandler::create();
        EXPECT_NE(overlay, nullptr);
        if (!overlay) return nullptr;
        overlay->SetDimensions(8, 8);
        // True is expected even when some entries are refused, since the tests with bad entries
        // come through here too.
        EXPECT_TRUE(overlay->initFeedbackWithTypeTilesAndPositions(data, board));
        board->addChild(overlay, 10);
        return overlay;
    }
    // Starts afresh writing down the error lines logged from here on.
    void collectErrors() {
        // Emptying the list lets a test call this several times and count the errors of one step
        // alone.
        errors.clear();
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    engine::testing::TestApp app;
    engine::Scene* scene = nullptr;
    Board* board = nullptr;
    std::vector<std::string> errors;
};

// ---- what each kind builds ---------------------------------------------------------------------------

struct KindCase {
    const char* what;
    int kind;
    std::vector<std::pair<int, TileType>> entries;
    std::vector<std::string> pictures;  // the frame each copy shows, entry by entry
    const char* effectFirst;            // first frame of the per-entry effect, or null for none
    // Read only when effectFirst is set; the cases without an effect carry a filler value.
    float effectScale;
};

// No frame is stepped here, so the checks see the overlay exactly as building leaves it, before an
// animation has changed scale, opacity or picture.
TEST_F(TileFeebackHandlerTest, EveryKindPutsItsCopiesAndEffectsAtTheRestPositions) {
    const std::vector<KindCase> cases = {
        {"clump",
         FeedbackData::kClump,
         {{20, TileType::Gem2}, {12, TileType::Gem2}, {11, TileType::Gem2}},
         {"CommonTextures/2.png", "CommonTextures/2.png", "CommonTextures/2.png"},
         nullptr,
         0.f},
        {"bad touch",
         FeedbackData::kBadTouch,
         {{33, TileType::Gem5}, {34, TileType::Gem5}},
         {"CommonTextures/5g.png", "CommonTextures/5g.png"},
         nullptr,
         0.f},
        {"picky eater",
         FeedbackData::kRemoveColor,
         {{63, TileType::Gem1}, {40, TileType::RemoveColor}, {2, TileType::Gem1}},
         {"CommonTextures/1.png", "CommonTextures/p3.png", "CommonTextures/1.png"},
         "PowerUpAnimations/SkullFeedback/Power0001.png",
         1.f},
        {"clean sweep",
         FeedbackData::kDefault,
         {{23, TileType::Gem4}, {19, TileType::DefaultPowerUp}, {16, TileType::Gem3}},
         {"CommonTextures/4.png", "", "CommonTextures/3.png"},
         "PowerUpAnimations/LighteningPowerUp/Power0001.png",
         kZoom},
        {"cross",
         FeedbackData::kCross,
         {{45, TileType::Gem1}, {29, TileType::Cross}, {28, TileType::Gem2}},
         {"CommonTextures/1.png", "CommonTextures/p1.png", "CommonTextures/2.png"},
         "PowerUpAnimations/LighteningPowerUp/Power0001.png",
         kZoom},
        {"meteor",
         FeedbackData::kMeteor,
         {{28, TileType::Gem3}, {27, TileType::Gem4}, {19, TileType::Gem1}},
         {"CommonTextures/3.png", "CommonTextures/4.png", "CommonTextures/1.png"},
         "PowerUpAnimations/MeteorStrike/MeteorEffect0001.png",
         1.f},
        {"paint ball",
         FeedbackData::kChangeColor,
         {{0, TileType::Gem2}, {1, TileType::Gem5}, {8, TileType::Gem3}},
         {"CommonTextures/2.png", "CommonTextures/5.png", "CommonTextures/3.png"},
         "PowerUpAnimations/BrushFeedback/Power0001.png",
         1.f},
        {"Materia",
         FeedbackData::kMateria,
         {{3, TileType::CopperMateria}, {14, TileType::WaterMateria}},
         {"CommonTextures/m1.png", "CommonTextures/m8.png"},
         nullptr,
         0.f},
        {"meteor hover",
         FeedbackData::kMeteorHover,
         {{0, TileType::Gem1}, {1, TileType::Gem2}, {9, TileType::Gem4}},
         {"CommonTextures/1h.png", "CommonTextures/2h.png", "CommonTextures/4h.png"},
         nullptr,
         0.f},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        TileFeebackHandler* overlay = overlayOnBoard(makeData(c.kind, c.entries));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getKind(), c.kind);

        const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // copies and entries.
        ASSERT_EQ(copies.size(), c.entries.size());
        for (size_t i = 0; i < copies.size(); ++i) {
            const auto& [cell, type] = c.entries[i];
            EXPECT_EQ(copies[i]->getTileType(), type) << "entry " << i;
            EXPECT_EQ(copies[i]->getPosition(), board->GetRestPositionOfTile(cell)) << "entry " << i;
            EXPECT_FLOAT_EQ(copies[i]->getScale(), kZoom);
            EXPECT_FALSE(copies[i]->hasCoin());
            // A case may leave a picture unnamed. The copy's type, place, scale and missing coin
            // have been checked by then.
            if (!c.pictures[i].empty()) {
                EXPECT_TRUE(shows(copies[i], c.pictures[i])) << c.pictures[i];
            }
        }

        const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
        if (!c.effectFirst) {
            EXPECT_TRUE(effects.empty());
        } else {
            ASSERT_EQ(effects.size(), c.entries.size());
            for (size_t i = 0; i < effects.size(); ++i) {
                // Effects are matched to entries by index as the copies are, so building must add
                // them in entry order as well.
                EXPECT_EQ(effects[i]->getPosition(), board->GetRestPositionOfTile(c.entries[i].first));
                EXPECT_TRUE(shows(effects[i], c.effectFirst));
                EXPECT_FLOAT_EQ(effects[i]->getScale(), c.effectScale);
                EXPECT_EQ(effects[i]->getLocalZOrder(), TileFeebackHandler::kEffectZ);
                EXPECT_TRUE(effects[i]->isVisible());
            }
        }
        // Clears the board for the next case, as the cases share one board.
        overlay->RemoveNode();
    }
    // Asked once at the end, so a picture file that could not be found in one of the cases fails
    // the test here.
    EXPECT_TRUE(app.missingResources().empty());
}

// ---- the animations each kind plays ------------------------------------------------------------------

TEST_F(TileFeebackHandlerTest, ClumpCopiesFlashUnderTheMaskAndVanishAfterATenth) {
    TileFeebackHandler* overlay =
        overlayOnBoard(makeData(FeedbackData::kClump, {{9, TileType::Gem3}, {10, TileType::Gem3}}));
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(copies.size(), 2u);
    for (GameTile* copy : copies) {
        // The mask is a child of the copy and not of the overlay, so it shrinks together with the
        // copy. With its bottom left corner anchored at the copy's origin it starts at the same
        // corner as the tile picture.
        auto* mask = copy->getChildByName<engine::Sprite*>(TileFeebackHandler::kMaskName);
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(shows(mask, "CommonTextures/mask.png"));
        EXPECT_EQ(mask->getAnchorPoint(), engine::Vec2::ANCHOR_BOTTOM_LEFT);
        EXPECT_EQ(mask->getPosition(), engine::Vec2(0.f, 0.f));
    }
    // Five frames are 0.083 s, still short of the tenth; the two that follow make 0.117 s, just
    // past it. The copies vanish by scale, so the pointers stay usable.
    app.stepFrames(5);
    for (GameTile* copy : copies) EXPECT_FLOAT_EQ(copy->getScale(), kZoom);
    app.stepFrames(2);
    for (GameTile* copy : copies) EXPECT_FLOAT_EQ(copy->getScale(), 0.f);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TileFeebackHandlerTest, BadTouchGreysHoldASecondThenFadeToAlmostNothing) {
    TileFeebackHandler* overlay = overlayOnBoard(makeData(FeedbackData::kBadTouch, {{5, TileType::Gem1}}));
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(copies.size(), 1u);
    // 59 frames are 0.98 s, the last moment of the hold. Another 17 bring it to 76 frames, or 1.27
    // s, when the fade has finished. It ends at an opacity of 1, not 0, and the scale stays
    // untouched throughout.
    app.stepFrames(59);
    EXPECT_EQ(copies[0]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(copies[0]->getScale(), kZoom);
    app.stepFrames(17);
    EXPECT_EQ(copies[0]->getOpacity(), 1);
    EXPECT_FLOAT_EQ(copies[0]->getScale(), kZoom);
}

TEST_F(TileFeebackHandlerTest, BurstsPlayOnceOverCopiesThatVanishAfterThreeTenths) {
    struct Case {
        const char* what;
        int kind;
        const char* pattern;
        // Worked out as 0.5 s divided by the frame time, counting from 1: 0.5 / 0.03 is 16.7, so
        // the 17th frame is up; 0.5 / 0.04 is 12.5, so the 13th.
        int frameAtHalfSecond;  // the frame on show 30 frames in
        // Both limits are counted in frames from the start and lie around the end of the burst.
        // For the 0.93 s one, 53 frames are 0.88 s and 58 are 0.97 s.
        int framesStillShown;   // the burst is still up here …
        int framesHidden;       // … and gone here
    };
    const Case cases[] = {
        // 31 frames at 0.03 s: 0.93 s.
        {"picky eater", FeedbackData::kRemoveColor, "PowerUpAnimations/SkullFeedback/Power00%02d.png", 17, 53,
         58},
        // 18 frames at 0.04 s: 0.72 s.
        {"meteor", FeedbackData::kMeteor, "PowerUpAnimations/MeteorStrike/MeteorEffect00%02d.png", 13, 40,
         46},
        // 16 frames at 0.04 s: 0.64 s.
        {"paint ball", FeedbackData::kChangeColor, "PowerUpAnimations/BrushFeedback/Power00%02d.png", 13, 36,
         41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileFeebackHandler* overlay =
            overlayOnBoard(makeData(c.kind, {{27, TileType::Gem2}, {36, TileType::Gem4}}));
        const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
        const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
        ASSERT_EQ(copies.size(), 2u);
        ASSERT_EQ(effects.size(), 2u);
        for (engine::Sprite* effect : effects) EXPECT_FLOAT_EQ(effect->getRotation(), 0.f);

        // 17 frames are 0.283 s and 19 are 0.317 s, so the two checks stand on either side of the
        // 0.3 s at which the copies vanish.
        app.stepFrames(17);
        for (GameTile* copy : copies) EXPECT_FLOAT_EQ(copy->getScale(), kZoom);
        app.stepFrames(2);
        for (GameTile* copy : copies) EXPECT_FLOAT_EQ(copy->getScale(), 0.f);

        // 19 frames have already gone by, so this brings the total to 30, or half a second. The
        // steps below are differences in the same way.
        app.stepFrames(30 - 19);
        for (engine::Sprite* effect : effects) {
            EXPECT_TRUE(shows(effect, frameName(c.pattern, c.frameAtHalfSecond)));
        }
        app.stepFrames(c.framesStillShown - 30);
        for (engine::Sprite* effect : effects) EXPECT_TRUE(effect->isVisible());
        app.stepFrames(c.framesHidden - c.framesStillShown);
        // A finished burst is hidden and stays a child of the overlay; the effect pointers
        // collected at the start are still read here.
        for (engine::Sprite* effect : effects) EXPECT_FALSE(effect->isVisible());
        overlay->RemoveNode();
    }
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TileFeebackHandlerTest, CleanSweepLightningLoopsThriceThenFadesOut) {
    TileFeebackHandler* overlay = overlayOnBoard(
        makeData(FeedbackData::kDefault, {{17, TileType::Gem1}, {16, TileType::DefaultPowerUp}}));
    // The tile that set off the sweep gets its own lightning like the gem beside it, hence two
    // effects for two entries.
    const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
    ASSERT_EQ(effects.size(), 2u);
    const char* pattern = "PowerUpAnimations/LighteningPowerUp/Power00%02d.png";
    // Five frames at 0.04 s, three times over: 0.6 s, then a 0.6 s fade.
    app.stepFrames(9);  // 0.15 s: frame 4 of the first loop
    for (engine::Sprite* e : effects) EXPECT_TRUE(shows(e, frameName(pattern, 4)));
    app.stepFrames(21);  // 0.5 s: frame 3 of the third loop
    for (engine::Sprite* e : effects) {
        EXPECT_TRUE(shows(e, frameName(pattern, 3)));
        EXPECT_EQ(e->getOpacity(), 255);
        EXPECT_FLOAT_EQ(e->getRotation(), 0.f);
    }
    app.stepFrames(24);  // 0.9 s: half-way through the fade
    for (engine::Sprite* e : effects) {
        EXPECT_GT(e->getOpacity(), 0);
        EXPECT_LT(e->getOpacity(), 255);
    }
    // 74 frames in all, or 1.23 s, just past the 1.2 s that the loops and the fade take together.
    app.stepFrames(20);
    for (engine::Sprite* e : effects) EXPECT_EQ(e->getOpacity(), 0);
}

TEST_F(TileFeebackHandlerTest, CrossLightningLiesAlongItsRowAndStandsUpInItsColumn) {
    // The turn hands the cells over sorted high to low, so the cross tile (cell 27: row 3, column 3) is
    // somewhere in the middle of its column and row.
    std::vector<std::pair<int, TileType>> entries;
    // Cells count along the rows, eight to a row, so 59, 51, 43 and 35 share column 3 with the
    // cross, and 31 down to 28 share its row. The first entry is in row 7: lightning laid out
    // around the first entry instead of the cross would fail.
    for (int cell : {59, 51, 43, 35, 31, 30, 29, 28}) entries.push_back({cell, TileType::Gem2});
    entries.push_back({27, TileType::Cross});
    for (int cell : {26, 25, 24, 19, 11, 3}) entries.push_back({cell, TileType::Gem5});
    TileFeebackHandler* overlay = overlayOnBoard(makeData(FeedbackData::kCross, entries));
    const auto effects = childrenNamed<engine::Sprite>(overlay, TileFeebackHandler::kEffectName);
    ASSERT_EQ(effects.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int cell = entries[i].first;
        SCOPED_TRACE("cell " + std::to_string(cell));
        // Integer division gives the row: 27 / 8 is 3, so the cross tile itself lies flat, while
        // 35 / 8 is 4 and 19 / 8 is 2, so those stand upright.
        EXPECT_FLOAT_EQ(effects[i]->getRotation(), cell / 8 == 3 ? 0.f : 90.f);
        EXPECT_FLOAT_EQ(effects[i]->getScale(), kZoom);
    }
}

TEST_F(TileFeebackHandlerTest, MateriaFliesIntoTheBagFromTheUnscaledScene) {
    // On the small screen the board is zoomed 1.2; the Materia overlay lives in the scene and is not.
    board->setScale(1.2f);
    TileFeebackHandler* overlay = TileFeebackHandler::create();
    ASSERT_NE(overlay, nullptr);
    overlay->SetDimensions(8, 8);
    // The board is still passed in for its geometry although it will not be the parent.
    // overlayOnBoard cannot be used here because it attaches the overlay to the board.
    ASSERT_TRUE(overlay->initFeedbackWithTypeTilesAndPositions(
        makeData(FeedbackData::kMateria, {{2, TileType::GoldMateria}, {13, TileType::FireMateria}}), board));
    scene->addChild(overlay, 20);

    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(shows(copies[0], "CommonTextures/m3.png"));
    EXPECT_TRUE(shows(copies[1], "CommonTextures/m6.png"));
    const engine::Vec2 rest = board->GetRestPositionOfTile(2);
    // The rest position is compared as it stands, without the board's 1.2 zoom. Attached to the
    // board, the copy would come out displaced by that zoom.
    const engine::Vec2 onScreen = overlay->convertToWorldSpace(copies[0]->getPosition());
    EXPECT_NEAR(onScreen.x, rest.x, 1e-3f);
    EXPECT_NEAR(onScreen.y, rest.y, 1e-3f);
    EXPECT_FLOAT_EQ(copies[0]->getScale(), kZoom);
    EXPECT_NE(copies[0]->getChildByName(GameTile::kFireChildName), nullptr);

    // 0.05 s still, 1 s into the bag, 0.5 s fading.
    app.stepFrames(64);
    for (GameTile* copy : copies) {
        EXPECT_NEAR(copy->getPositionX(), 50.f, 1e-3f);
        EXPECT_NEAR(copy->getPositionY(), 50.f, 1e-3f);
        EXPECT_GT(copy->getOpacity(), 0);
    }
    app.stepFrames(32);
    for (GameTile* copy : copies) EXPECT_EQ(copy->getOpacity(), 0);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TileFeebackHandlerTest, MeteorHoverHighlightsStandStill) {
    TileFeebackHandler* overlay =
        overlayOnBoard(makeData(FeedbackData::kMeteorHover, {{18, TileType::Gem3}, {19, TileType::Gem3}}));
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(copies.size(), 2u);
    // Two seconds is longer than the animations the other kinds play, so a movement, shrink or
    // fade started by mistake would show by now. The count of running actions also rules out one
    // that merely waits.
    app.stepFrames(120);
    for (GameTile* copy : copies) {
        EXPECT_TRUE(shows(copy, "CommonTextures/3h.png"));
        EXPECT_EQ(copy->getPosition(), board->GetRestPositionOfTile(copy == copies[0] ? 18 : 19));
        EXPECT_FLOAT_EQ(copy->getScale(), kZoom);
        EXPECT_EQ(copy->getOpacity(), 255);
        EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    }
}

// ---- bad input and lifecycle -------------------------------------------------------------------------

TEST_F(TileFeebackHandlerTest, UnknownKindsAndAMissingBoardBuildNothing) {
    // Called once for the whole test, so the errors add up: one for each of the three kinds and
    // one for the null board make the four expected at the end.
    collectErrors();
    for (int kind : {-1, 9, 42}) {
        SCOPED_TRACE(kind);
        TileFeebackHandler* overlay = TileFeebackHandler::create();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(
            overlay->initFeedbackWithTypeTilesAndPositions(makeData(kind, {{3, TileType::Gem1}}), board));
        EXPECT_EQ(overlay->getChildrenCount(), 0u);
    }
    // This kind and entry are accepted elsewhere, so the null board alone must cause the refusal.
    TileFeebackHandler* orphan = TileFeebackHandler::create();
    EXPECT_FALSE(orphan->initFeedbackWithTypeTilesAndPositions(
        makeData(FeedbackData::kClump, {{3, TileType::Gem1}}), nullptr));
    EXPECT_EQ(orphan->getChildrenCount(), 0u);
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(TileFeebackHandlerTest, EntriesThatDoNotFitAreLoggedAndSkipped) {
    struct Case {
        const char* what;
        int kind;
        // Comes second, after a good entry on cell 10, so a build that stopped or failed as a
        // whole at the bad one could be told from one that skips it.
        std::pair<int, TileType> bad;
    };
    const Case cases[] = {
        {"cell below the board", FeedbackData::kClump, {-1, TileType::Gem1}},
        {"cell above the board", FeedbackData::kMeteor, {64, TileType::Gem1}},
        {"closed cell's type", FeedbackData::kClump, {4, TileType::Closed}},
        {"no type at all", FeedbackData::kRemoveColor, {4, static_cast<TileType>(57)}},
        {"grey Materia", FeedbackData::kBadTouch, {4, TileType::SilverMateria}},
        {"lit power-up tile", FeedbackData::kMeteorHover, {4, TileType::Cross}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Inside the loop, so that one error is expected per case and not a running total.
        collectErrors();
        // Whether a type fits depends on the kind: a cross tile is fine for the cross feedback but
        // has no place among the hover highlights. Skipping an entry is no failure of the build,
        // which still has to return true.
        TileFeebackHandler* overlay = overlayOnBoard(makeData(c.kind, {{10, TileType::Gem2}, c.bad}));
        ASSERT_NE(overlay, nullptr);
        const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->getPosition(), board->GetRestPositionOfTile(10));
        EXPECT_EQ(errors.size(), 1u);
        overlay->RemoveNode();
    }
    // A refused entry must not have asked for a picture that does not exist on its way out.
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TileFeebackHandlerTest, CountsOutsideTheListAreClamped) {
    FeedbackData full;
    full.kind = FeedbackData::kMeteorHover;
    // Fills the list to capacity so that no unset slot is read once the count is cut down. The
    // remainder keeps the cells on the board, and from entry 64 on they repeat: entry 64 is cell 0
    // again and still gets a copy of its own.
    for (int i = 0; i < FeedbackData::kCapacity; ++i) {
        full.cells[i] = i % 64;
        full.types[i] = TileTypeValue(TileType::Gem1);
    }
    full.count = 150;
    collectErrors();
    TileFeebackHandler* overlay = overlayOnBoard(full);
    EXPECT_EQ(childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName).size(), 100u);
    // One line for the count as a whole, not one for each of the 50 entries beyond the list.
    EXPECT_EQ(errors.size(), 1u);

    full.count = -3;
    collectErrors();
    // Built again on the overlay that still holds the 100 copies. A negative count is taken as an
    // empty list, so the build succeeds and leaves no children, the old ones included.
    EXPECT_TRUE(overlay->initFeedbackWithTypeTilesAndPositions(full, board));
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TileFeebackHandlerTest, DimensionsBoundTheCellsAndNonsenseIsRefused) {
    TileFeebackHandler* overlay = TileFeebackHandler::create();
    ASSERT_NE(overlay, nullptr);
    // The overlay has these dimensions before SetDimensions is ever called on it.
    EXPECT_EQ(overlay->getColumns(), 8);
    EXPECT_EQ(overlay->getRows(), 8);
    collectErrors();
    // One bad number refuses the pair: neither call may change the columns or the rows, even
    // though the other number is usable.
    overlay->SetDimensions(0, 8);
    overlay->SetDimensions(8, -2);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(overlay->getColumns(), 8);
    EXPECT_EQ(overlay->getRows(), 8);

    overlay->SetDimensions(4, 4);
    EXPECT_EQ(overlay->getColumns(), 4);
    EXPECT_EQ(overlay->getRows(), 4);
    // With 4 × 4 the cells run from 0 to 15, so 15 is the last that fits and 16 the first that is
    // refused. The overlay's own dimensions set the limit; the board passed in still has room for
    // both.
    collectErrors();
    EXPECT_TRUE(overlay->initFeedbackWithTypeTilesAndPositions(
        makeData(FeedbackData::kClump, {{15, TileType::Gem1}, {16, TileType::Gem1}}), board));
    EXPECT_EQ(childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName).size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TileFeebackHandlerTest, RebuildingReplacesTheChildrenAndRemoveNodeLeavesTheParent) {
    TileFeebackHandler* overlay = overlayOnBoard(
        makeData(FeedbackData::kMeteor, {{1, TileType::Gem1}, {2, TileType::Gem1}, {3, TileType::Gem1}}));
    EXPECT_EQ(overlay->getChildrenCount(), 6u);  // three copies, three blasts
    // The second build runs on an overlay that is already on the board. Its one child must replace
    // the six, not join them, and the kind must change with it.
    EXPECT_TRUE(overlay->initFeedbackWithTypeTilesAndPositions(
        makeData(FeedbackData::kBadTouch, {{7, TileType::Gem4}}), board));
    EXPECT_EQ(overlay->getKind(), FeedbackData::kBadTouch);
    const auto copies = childrenNamed<GameTile>(overlay, TileFeebackHandler::kCopyName);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(shows(copies[0], "CommonTextures/4g.png"));

    // A weak pointer does not keep the overlay alive and reads null once it is destroyed. After
    // RemoveNode the raw overlay pointer must not be used, which is why its parent is checked
    // first.
    engine::WeakPtr<TileFeebackHandler> watch(overlay);
    EXPECT_EQ(overlay->getParent(), board);
    overlay->RemoveNode();
    app.stepFrames(1);
    EXPECT_EQ(watch.get(), nullptr);  // the board held the only reference
}

}  // namespace
