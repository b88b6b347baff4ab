/*
 * Drives one GameTile through its initialisers and animations and checks what it would show. An
 * initialiser sets the tile's type, picture, scale and opacity and may hang a coin or a looping
 * animation on it as a named child. The animations then run as actions on the tile, and the tests
 * step a counted number of frames, 60 to the second, to look just before and just after each
 * change. Since one tile is initialised again and again, many checks are about what must not
 * survive from its earlier state. ResetAnimations and ResetTileData are the two ways back without
 * a new picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrimaryRound/GameTile.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/testing/TestApp.h"

namespace {

// Deliberately not 1, so that a tile or coin left at the default scale fails the scale checks.
constexpr float kZoom = 0.78f;

// Gives each test a fresh tile in a running scene, with the sprite sheets its pictures come from
// already loaded.
class GameTileTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        // The sheets go in before the tile is used, because the checks look frames up by name in
        // this shared cache.
        cache->addSpriteFramesWithFile("GameplayTextures/CommonTextures.plist");
        cache->addSpriteFramesWithFile("GameplayTextures/PowerUpAnims.plist");
        cache->addSpriteFramesWithFile("GameplayTextures/screen3.plist");
        tile = GameTile::create();
        ASSERT_NE(tile, nullptr);
        // The materia flight test relies on this starting point: both coordinates are larger than
        // those of the bag at (50, 50).
        tile->setPosition(400.f, 600.f);
        scene->addChild(tile);
    }

    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    }
    // A name the cache does not know counts as not shown, so a missing frame fails the check
    // instead of passing null to isFrameDisplayed.
    static bool shows(const engine::Sprite* sprite, const std::string& name) {
        engine::SpriteFrame* f = frame(name);
        return f != nullptr && sprite->isFrameDisplayed(f);
    }
    // Null both when the tile has no child of that name and when the child is not a sprite, so
    // callers assert on it first.
    engine::Sprite* animationChild() const {
        return dynamic_cast<engine::Sprite*>(tile->getChildByName(GameTile::kAnimationChildName));
    }

    engine::testing::TestApp app;
    engine::Scene* scene = nullptr;
    GameTile* tile = nullptr;
};

// ---- initialisers ------------------------------------------------------------------------------------

struct PictureCase {
    const char* what;
    // Runs the initialiser under test on the fixture's tile and passes on its result, which must
    // be true.
    std::function<bool(GameTile*)> init;
    TileType type;
    const char* frameName;    // the tile's own picture
    const char* childFirst;   // first frame of the looping child, or null for no child
    const char* childSecond;  // the frame the child shows 4 frames (1/15 s) later
    // Opacity of the tile itself, not of its child. It is 0 where the looping child takes the
    // place of the tile's own picture.
    uint8_t opacity;
};

TEST_F(GameTileTest, EachInitialiserShowsItsPictureAndChildren) {
    // The order matters, as all cases share one tile. Gold rush follows picky eater, for example,
    // so it passes only if the skull child is removed and the opacity goes from 0 back to 255. The
    // materia loops start at the picture numbered 0002, the power-up loops at 0001.
    const std::vector<PictureCase> cases = {
        {"gem 1", [](GameTile* t) { return t->InitWithNormalTileType(TileType::Gem1, kZoom, false); },
         TileType::Gem1, "CommonTextures/1.png", nullptr, nullptr, 255},
        {"gem 5", [](GameTile* t) { return t->InitWithNormalTileType(TileType::Gem5, kZoom, false); },
         TileType::Gem5, "CommonTextures/5.png", nullptr, nullptr, 255},
        {"grey gem", [](GameTile* t) { return t->InitWithNormalTileTypeGrayscale(TileType::Gem3, kZoom); },
         TileType::Gem3, "CommonTextures/3g.png", nullptr, nullptr, 255},
        {"lit gem", [](GameTile* t) { return t->InitWithNormalTileTypeAOEFeedback(TileType::Gem4, kZoom); },
         TileType::Gem4, "CommonTextures/4h.png", nullptr, nullptr, 255},
        {"closed cell", [](GameTile* t) { return t->InitWithBlockerTile(TileType::Closed, kZoom, 3); },
         TileType::Closed, "ScreenTex3/tileBGClose.png", nullptr, nullptr, 255},
        {"copper", [](GameTile* t) { return t->InitWithMateriaTileType(TileType::CopperMateria, kZoom); },
         TileType::CopperMateria, "CommonTextures/m1.png",
         "CommonTextures/MateriaFXNormal/MaterialFX0002.png",
         "CommonTextures/MateriaFXNormal/MaterialFX0003.png", 255},
        {"earth", [](GameTile* t) { return t->InitWithMateriaTileType(TileType::EarthMateria, kZoom); },
         TileType::EarthMateria, "CommonTextures/m5.png", "CommonTextures/MateriaFXNormal/MaterialFX0002.png",
         "CommonTextures/MateriaFXNormal/MaterialFX0003.png", 255},
        {"fire", [](GameTile* t) { return t->InitWithMateriaTileType(TileType::FireMateria, kZoom); },
         TileType::FireMateria, "CommonTextures/m6.png",
         "CommonTextures/MateriaRareEffects/MaterialFX0002.png",
         "CommonTextures/MateriaRareEffects/MaterialFX0003.png", 255},
        {"water", [](GameTile* t) { return t->InitWithMateriaTileType(TileType::WaterMateria, kZoom); },
         TileType::WaterMateria, "CommonTextures/m8.png",
         "CommonTextures/MateriaRareEffects/MaterialFX0002.png",
         "CommonTextures/MateriaRareEffects/MaterialFX0003.png", 255},
        {"cross", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::Cross, kZoom); },
         TileType::Cross, "CommonTextures/p1.png", "PowerUpAnimations/Eye/Eye0001.png",
         "PowerUpAnimations/Eye/Eye0002.png", 0},
        {"paint ball", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::ChangeColor, kZoom); },
         TileType::ChangeColor, "CommonTextures/p2.png", "PowerUpAnimations/Brush/Brush0001.png",
         "PowerUpAnimations/Brush/Brush0002.png", 0},
        {"picky eater", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::RemoveColor, kZoom); },
         TileType::RemoveColor, "CommonTextures/p3.png", "PowerUpAnimations/Skull/skull0001.png",
         "PowerUpAnimations/Skull/skull0002.png", 0},
        {"gold rush", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::BonusGold, kZoom); },
         TileType::BonusGold, "CommonTextures/p4.png", nullptr, nullptr, 255},
        {"time tile", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::TimeExt, kZoom); },
         TileType::TimeExt, "CommonTextures/p6.png", nullptr, nullptr, 255},
        {"meteor", [](GameTile* t) { return t->InitWithPowerUpTileType(TileType::Meteor, kZoom); },
         TileType::Meteor, "CommonTextures/p7.png", nullptr, nullptr, 255},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fatal failure here ends the whole test, so the cases after it are not tried.
        ASSERT_TRUE(c.init(tile));
        EXPECT_EQ(tile->getTileType(), c.type);
        EXPECT_TRUE(shows(tile, c.frameName)) << c.frameName;
        EXPECT_EQ(tile->getOpacity(), c.opacity);
        EXPECT_FLOAT_EQ(tile->getScale(), kZoom);
        EXPECT_FLOAT_EQ(tile->getTileScale(), kZoom);
        EXPECT_FALSE(tile->hasCoin());
        if (!c.childFirst) {
            // Also proves that a child left by the case before has been taken off.
            EXPECT_EQ(tile->getChildrenCount(), 0u);
            continue;
        }
        ASSERT_EQ(tile->getChildrenCount(), 1u);
        engine::Sprite* child = animationChild();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(shows(child, c.childFirst));
        // The child must stay opaque even where the tile is at 0, otherwise nothing of the
        // power-up would be seen.
        EXPECT_EQ(child->getOpacity(), 255);
        EXPECT_FLOAT_EQ(child->getPosition().x, tile->getContentSize().width / 2.f);
        EXPECT_FLOAT_EQ(child->getPosition().y, tile->getContentSize().height / 2.f);
        app.stepFrames(4);  // 0.067 s: the second frame of a 0.05 s loop
        EXPECT_TRUE(shows(child, c.childSecond)) << c.childSecond;
    }
    EXPECT_TRUE(app.missingResources().empty());
}

// Unlike the other animated power-ups, this tile keeps opacity 255. Its own picture is cut down to
// a single pixel instead, which leaves the view to the child.
TEST_F(GameTileTest, CleanSweepTileIsOnePixelOfTheGoSheetUnderItsAnimation) {
    ASSERT_TRUE(tile->InitWithPowerUpTileType(TileType::DefaultPowerUp, kZoom));
    EXPECT_EQ(tile->getTileType(), TileType::DefaultPowerUp);
    // Compares texture pointers, so it relies on addImage handing back the texture already cached
    // for that path.
    EXPECT_EQ(tile->getTexture(), engine::TextureCache::getInstance()->addImage("GameplayTextures/Go.png"));
    EXPECT_EQ(tile->getTextureRect(), engine::Rect(0.f, 0.f, 1.f, 1.f));
    EXPECT_FLOAT_EQ(tile->getContentSize().width, 1.f);
    EXPECT_EQ(tile->getOpacity(), 255);
    engine::Sprite* child = animationChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(shows(child, "PowerUpAnimations/CleanSweep/CleanSweep0001.png"));
    // Ten frames at 0.05 s loop: after 0.55 s the loop has come round to its second frame.
    app.stepFrames(33);
    EXPECT_TRUE(shows(child, "PowerUpAnimations/CleanSweep/CleanSweep0002.png"));
    EXPECT_TRUE(app.missingResources().empty());
}

// The coin's position is in the tile's own space, so half the content size is the centre whatever
// the scale. Its scale multiplies with the tile's: 0.78 times 0.78 draws the coin at about 0.61 of
// its size.
TEST_F(GameTileTest, CoinGemCarriesACentredCoinAtTheTilesScale) {
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem2, kZoom, true));
    EXPECT_TRUE(tile->hasCoin());
    EXPECT_TRUE(shows(tile, "CommonTextures/2.png"));
    auto* coin = dynamic_cast<engine::Sprite*>(tile->getChildByName(GameTile::kCoinChildName));
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(shows(coin, "CommonTextures/coin.png"));
    EXPECT_EQ(coin->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
    EXPECT_FLOAT_EQ(coin->getPosition().x, tile->getContentSize().width / 2.f);
    EXPECT_FLOAT_EQ(coin->getPosition().y, tile->getContentSize().height / 2.f);
    EXPECT_FLOAT_EQ(coin->getScale(), kZoom);
}

TEST_F(GameTileTest, ReinitialisingClearsCoinChildrenActionsAndFlags) {
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem1, kZoom, true));
    tile->setNeedsPlacing(true);
    tile->AnimateForHint();
    // The hint is one repeating action, however many steps it has inside.
    ASSERT_EQ(tile->getNumberOfRunningActions(), 1u);

    ASSERT_TRUE(tile->InitWithMateriaTileType(TileType::GoldMateria, kZoom));
    EXPECT_FALSE(tile->hasCoin());
    EXPECT_FALSE(tile->isNeedsPlacing());
    EXPECT_EQ(tile->getChildByName(GameTile::kCoinChildName), nullptr);
    // The shimmer's loop runs on the child, so it does not count among the tile's own actions.
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(tile->getChildrenCount(), 1u);  // only the shimmer

    // And a stone turned back into a plain gem keeps nothing of it.
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem4, kZoom, false));
    EXPECT_EQ(tile->getChildrenCount(), 0u);
    EXPECT_TRUE(shows(tile, "CommonTextures/4.png"));
}

// Opacity can be left low in two ways, by a power-up hidden under its child and by the bad-touch
// fade. Either way the next initialiser has to bring back 255, or the new picture would stay
// invisible.
TEST_F(GameTileTest, ReinitialisedTransparentPowerUpTileShowsOpaque) {
    ASSERT_TRUE(tile->InitWithPowerUpTileType(TileType::ChangeColor, kZoom));
    ASSERT_EQ(tile->getOpacity(), 0);
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem3, kZoom, false));
    EXPECT_EQ(tile->getOpacity(), 255);
    EXPECT_EQ(tile->getChildrenCount(), 0u);

    // A tile faded by a bad touch comes back too.
    tile->AnimateForBadTouch();
    // One second of waiting and 0.25 s of fading end at 1.25 s, so the fade is over by now.
    app.stepSeconds(1.5);
    ASSERT_EQ(tile->getOpacity(), 1);
    ASSERT_TRUE(tile->InitWithPowerUpTileType(TileType::BonusGold, kZoom));
    EXPECT_EQ(tile->getOpacity(), 255);
}

// A refused call must return false, log one error and leave the tile untouched, which means the
// type has to be checked before anything is cleared.
TEST_F(GameTileTest, InitialisersRefuseTypesOfAnotherKind) {
    // A gem with a coin gives a half-done reset something to destroy: the type, the flag, the
    // picture and the child are all compared at the end.
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem2, kZoom, true));
    std::vector<std::string> errors;
    // The sink holds a reference to the local vector, so it must be taken out again before the
    // test returns.
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    EXPECT_FALSE(tile->InitWithNormalTileType(TileType::CopperMateria, kZoom, false));
    EXPECT_FALSE(tile->InitWithNormalTileType(TileType::Closed, kZoom, false));
    EXPECT_FALSE(tile->InitWithNormalTileTypeGrayscale(TileType::Cross, kZoom));
    // The casts make values that the initialisers must turn down, so they cannot assume that each
    // TileType they get is a named one.
    EXPECT_FALSE(tile->InitWithNormalTileTypeAOEFeedback(static_cast<TileType>(42), kZoom));
    EXPECT_FALSE(tile->InitWithMateriaTileType(TileType::Gem1, kZoom));
    EXPECT_FALSE(tile->InitWithMateriaTileType(static_cast<TileType>(20), kZoom));
    EXPECT_FALSE(tile->InitWithPowerUpTileType(TileType::Gem5, kZoom));
    EXPECT_FALSE(tile->InitWithPowerUpTileType(TileType::CopperMateria, kZoom));
    // The type is right here and only the last argument is refused. The table of pictures above
    // has the same call succeeding with 3.
    EXPECT_FALSE(tile->InitWithBlockerTile(TileType::Closed, kZoom, 0));
    EXPECT_FALSE(tile->InitWithBlockerTile(TileType::Closed, kZoom, 8));
    // Reached even if a refusal above fails, because EXPECT_FALSE does not leave the test.
    engine::setLogSink(nullptr);
    EXPECT_EQ(errors.size(), 10u);
    // The tile is exactly as it was.
    EXPECT_EQ(tile->getTileType(), TileType::Gem2);
    EXPECT_TRUE(tile->hasCoin());
    EXPECT_TRUE(shows(tile, "CommonTextures/2.png"));
    EXPECT_NE(tile->getChildByName(GameTile::kCoinChildName), nullptr);
}

// ---- animations ---------------------------------------------------------------------------------------

TEST_F(GameTileTest, CollectionAndPickyEaterVanishAfterTheirWait) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*animate)(GameTile*);
        int framesStill;  // last frame still at full scale
        int framesGone;   // first frame checked at scale 0
    };
    // The tile vanishes in one go, about 0.1 s in for the collection (frame 6) and 0.3 s for picky
    // eater (frame 18). Looking one frame to either side leaves room for rounding in the summed
    // frame times.
    const Case cases[] = {
        {"collection", [](GameTile* t) { t->AnimateForCollection(); }, 5, 7},
        {"picky eater", [](GameTile* t) { t->AnimateForPowerUpRemoveColor(); }, 17, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem1, kZoom, false));
        c.animate(tile);
        app.stepFrames(c.framesStill);
        EXPECT_FLOAT_EQ(tile->getScale(), kZoom);
        app.stepFrames(c.framesGone - c.framesStill);
        EXPECT_FLOAT_EQ(tile->getScale(), 0.f);
        // Resetting the animations shows the tile again at its own scale.
        tile->ResetAnimations();
        // The node's scale is 0 by now, so the reset must take 0.78 from a value the tile keeps
        // apart from it.
        EXPECT_FLOAT_EQ(tile->getScale(), kZoom);
        EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(GameTileTest, BadTouchWaitsASecondThenFadesToAlmostNothing) {
    ASSERT_TRUE(tile->InitWithNormalTileTypeGrayscale(TileType::Gem1, kZoom));
    tile->AnimateForBadTouch();
    // 59 frames are 0.98 s, the last whole frame inside the one-second wait.
    app.stepFrames(59);
    EXPECT_EQ(tile->getOpacity(), 255);
    app.stepFrames(8);  // half-way through the 0.25 s fade
    EXPECT_GT(tile->getOpacity(), 1);
    EXPECT_LT(tile->getOpacity(), 255);
    // 59 + 8 + 9 = 76 frames, one past the 75 that the wait and the fade take together. The fade
    // stops at 1, not at 0.
    app.stepFrames(9);
    EXPECT_EQ(tile->getOpacity(), 1);
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
}

// The lit picture is the whole effect: the call must start no action on the tile.
TEST_F(GameTileTest, MeteorHighlightDoesNotMove) {
    ASSERT_TRUE(tile->InitWithNormalTileTypeAOEFeedback(TileType::Gem2, kZoom));
    tile->AnimateForBombAOE();
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
}

TEST_F(GameTileTest, HintWaitsThreeSecondsThenPulsesFourTimesForever) {
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem1, kZoom, false));
    tile->AnimateForHint();
    // 0.85 times 0.78 is 0.663. The pulse is relative to the tile's own scale, not to 1.
    const float small = 0.85f * kZoom;
    const int base = static_cast<int>(app.framesStepped());
    // Steps up to a frame counted from the start of the hint. Working from the app's running total
    // keeps the steps taken inside the loops from adding up to an error. The target must not lie
    // behind the current frame, or the count would be negative.
    auto stepTo = [&](int frame) { app.stepFrames(base + frame - static_cast<int>(app.framesStepped())); };
    // The second round shows that the hint repeats, with its three-second wait included.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int start = round * 300;  // 3 s still plus four 0.5 s pulses
        stepTo(start + 179);
        EXPECT_FLOAT_EQ(tile->getScale(), kZoom);
        for (int pulse = 0; pulse < 4; ++pulse) {
            // Each pulse takes 30 frames, 15 down and 15 up. In the first round, pulse 2 is
            // smallest at frame 180 + 60 + 15 = 255 and back at full scale at 270.
            const int shrunk = start + 180 + pulse * 30 + 15;
            stepTo(shrunk);
            EXPECT_NEAR(tile->getScale(), small, 0.01f) << "pulse " << pulse;
            app.stepFrames(15);
            EXPECT_NEAR(tile->getScale(), kZoom, 0.01f) << "pulse " << pulse;
        }
    }
    // Still running after 600 frames. It does not end by itself, so ResetAnimations has to stop
    // it.
    EXPECT_EQ(tile->getNumberOfRunningActions(), 1u);
    tile->ResetAnimations();
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(tile->getScale(), kZoom);
}

// Follows the stone through its stages in order: a 0.05 s wait, the flight to (50, 50), then a
// fade to nothing. The fire is a child of the tile, so it travels along without a move of its own.
TEST_F(GameTileTest, MateriaFliesIntoTheBagTrailingFire) {
    ASSERT_TRUE(tile->InitWithMateriaTileType(TileType::SilverMateria, kZoom));
    tile->AnimateMateriaCollection();

    auto* fire = dynamic_cast<engine::ParticleSystem*>(tile->getChildByName(GameTile::kFireChildName));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getTotalParticles(), 100);
    EXPECT_LT(fire->getLocalZOrder(), 0);  // behind the stone
    EXPECT_EQ(fire->getPosition(), engine::Vec2(30.f, 15.f));
    EXPECT_FLOAT_EQ(fire->getScale(), 0.8f);
    // Particles go from opaque white to fully transparent yellow.
    const engine::Color4F start = fire->getStartColor(), end = fire->getEndColor();
    EXPECT_FLOAT_EQ(start.r, 1.f);
    EXPECT_FLOAT_EQ(start.g, 1.f);
    EXPECT_FLOAT_EQ(start.b, 1.f);
    EXPECT_FLOAT_EQ(start.a, 1.f);
    EXPECT_FLOAT_EQ(end.r, 1.f);
    EXPECT_FLOAT_EQ(end.g, 1.f);
    EXPECT_FLOAT_EQ(end.b, 0.f);
    EXPECT_FLOAT_EQ(end.a, 0.f);

    app.stepFrames(3);  // the 0.05 s wait
    EXPECT_NEAR(tile->getPositionX(), 400.f, 0.01f);
    EXPECT_NEAR(tile->getPositionY(), 600.f, 0.01f);
    // The bag lies down and to the left of (400, 600), so being drawn away from it shows as both
    // coordinates growing.
    app.stepFrames(12);  // the back-in ease first draws the stone away from the bag
    EXPECT_GT(tile->getPositionX(), 400.f);
    EXPECT_GT(tile->getPositionY(), 600.f);
    // 3 + 12 + 48 = 63 frames, which is 1.05 s.
    app.stepFrames(48);  // 1.05 s in: arrived
    EXPECT_NEAR(tile->getPositionX(), 50.f, 0.01f);
    EXPECT_NEAR(tile->getPositionY(), 50.f, 0.01f);
    EXPECT_GE(tile->getOpacity(), 250);                                  // the fade-out has only just begun
    EXPECT_EQ(tile->getChildByName(GameTile::kFireChildName), nullptr);  // the fire lasted 1 s
    // Only the fire goes at this point. The stone's shimmer must still be there while it fades.
    EXPECT_NE(animationChild(), nullptr);
    app.stepFrames(15);
    EXPECT_GT(tile->getOpacity(), 0);
    EXPECT_LT(tile->getOpacity(), 255);
    // Thirty frames after the arrival, so the fade takes about half a second.
    app.stepFrames(15);
    EXPECT_EQ(tile->getOpacity(), 0);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(GameTileTest, ResetTileDataWipesEverything) {
    ASSERT_TRUE(tile->InitWithNormalTileType(TileType::Gem1, kZoom, true));
    tile->setNeedsPlacing(true);
    // Together with the coin and the flag, this running action gives each of the checks below
    // something that really had to be cleared.
    tile->AnimateForCollection();
    tile->ResetTileData();
    EXPECT_FALSE(tile->hasCoin());
    EXPECT_FALSE(tile->isNeedsPlacing());
    EXPECT_EQ(tile->getChildrenCount(), 0u);
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
}

}  // namespace
