// The level-up screen: what it shows for the level reached, COLLECT and its coin flight, and its place
// between the round's time's-up banner and the results panel.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/LevelupScene.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/CoinCollect.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/RoundComplete.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/AnalyticsEvents.h"
#include "support/OverlayTest.h"
#include "support/ScreenLook.h"

namespace {

using engine::testing::TestApp;
using engine::testing::TestAppOptions;

// World index 2 (island 3) opens at level 10; nothing opens at level 5. Level n pays 10 × n coins.
constexpr const char* kWorldSection = R"({
    "worldUnlock": [1, 4, 10, 14, 18, 22, 26],
    "worldUnlockCoins": [0, 500, 1000, 2000, 4000, 8000, 16000],
    "worldUnlockBossKills": [3, 3, 3, 3, 3, 3, 3],
    "bossRepeatXPIncPercent": [10, 10, 10, 10, 10, 10, 10],
    "primaryRoundTime": 30,
    "levelUpRewards": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120],
    "worldDailyBonusBaseVal": [10, 20, 30, 40, 50, 60, 70],
    "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
    "worldDailyBonusMateriaCount": [1, 1, 1, 1, 1, 1, 1],
    "levelXpsDiff": [0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200]
})";

using test_support::centreOf;

// Gives the tests a level 5 player with 40 coins and the world table above. With these values
// COLLECT pays 50 and the balance ends at 90, the figures the tests below count on.
class LevelupSceneTest : public test_support::OverlayTest {
protected:
    explicit LevelupSceneTest(TestAppOptions options = {}) : OverlayTest(options) {
        cloud.host().addMethod("hasLoggedIntoFacebook", "()Z");
        cloud.host().addMethod("saveUserGameObject", "()V");
    }

    // The HUD and the world catalogue outlive a single test, so both are dropped before the new
    // data goes in. Initialising the catalogue appends to what is there, and leftovers from
    // another test would put extra entries in the lists.
    void SetUp() override {
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        Json::Value world;
        ASSERT_TRUE(Json::Reader().parse(kWorldSection, world));
        WorldUtils::initWorldDataFromGameData(world);
        user->setCoinCount(40);
        user->setCurrentLevel(5);
        // Progress at the last world means the general progress holds no world back, so what a
        // level opens depends on the unlock table until a test lowers it.
        user->setPlayerStageProgress(kQuestStageWorld7);
        user->setPurchaseUnlockWorlds("");
        user->setHintsStatus(true);
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialGrandTotal);

        showFloor();
        // Drops whatever was recorded during the setup, so the sound counts in the tests start
        // from zero.
        app.audio().clear();
    }
    void TearDown() override {
        OverlayTest::TearDown();
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
    }

    // Adds the screen to the scene and runs one frame. The null check is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value, so callers have to assert
    // on the result themselves.
    LevelupScene* openScreen() {
        LevelupScene* screen = LevelupScene::create();
        EXPECT_NE(screen, nullptr);
        if (screen) scene->addChild(screen, 20);
        app.stepFrames(1);
        return screen;
    }

    // Looks at direct children only and keeps the order of getChildren(). A match deeper in the
    // tree is not found.
    template <typename T>
    static std::vector<T*> childrenOfType(engine::Node* parent) {
        std::vector<T*> out;
        for (engine::Node* child : parent->getChildren())
            if (auto* hit = dynamic_cast<T*>(child)) out.push_back(hit);
        return out;
    }

    test_support::AnalyticsEvents events;  // caught, so the analytics reach no host
};

// ---- what the screen shows --------------------------------------------------------------------------

TEST_F(LevelupSceneTest, ALevelThatOpensNoWorldShowsTheCoinBoxAloneInTheMiddle) {
    // The fifth entry of levelUpRewards is 50, and 5 is not in worldUnlock, so there is a coin
    // reward but no world to show.
    LevelupScene* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLevelText()->getString(), "5");
    EXPECT_EQ(screen->getReward(), 50);
    EXPECT_EQ(screen->getCoinText()->getString(), "50");
    EXPECT_EQ(screen->getCollectButton()->getTitleText(), LevelupScene::kCollectTitle);
    EXPECT_EQ(screen->getWorld(), LevelupScene::kNoWorld);
    EXPECT_FALSE(screen->getRewardBox2()->isVisible());
    EXPECT_TRUE(screen->getRewardBox1()->isVisible());
    // The box's x is in the popup's own coordinates, so the middle is half the popup's content
    // width, not half the screen.
    EXPECT_FLOAT_EQ(screen->getRewardBox1()->getPositionX(),
                    screen->getPopupBG()->getContentSize().width / 2);
    // Share is there but dimmed and takes no touch.
    EXPECT_FALSE(screen->getShareButton()->isTouchEnabled());
    EXPECT_FALSE(screen->getShareButton()->isBright());
    // Centred on the screen at the tall frame's scale.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(screen->getPopupBG()->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
    // The popup scales with the visible height alone: at a height of 568 the scale would be 0.5.
    EXPECT_FLOAT_EQ(screen->getPopupBG()->getScale(), visible.height / 1136.f);
}

TEST_F(LevelupSceneTest, TheWorldALevelOpensIsShownUnlessItIsNotOpenOrWasBought) {
    struct Case {
        const char* what;
        int level;
        QuestStage progress;
        const char* purchased;
        QuestStage world;
    };
    // Level 10 is the third entry of worldUnlock, hence world index 2, which is kQuestStageWorld3.
    // The progress must have reached that stage, and the purchased list must not name its index:
    // "1,2" contains 2 and hides the world, "4" does not.
    const Case cases[] = {
        {"level 10 with the general progress there opens world index 2", 10, kQuestStageWorld3, "",
         kQuestStageWorld3},
        {"level 10 without the general progress opens nothing yet", 10, kQuestStageWorld2, "",
         LevelupScene::kNoWorld},
        {"a world bought with coins is not shown again", 10, kQuestStageWorld3, "1,2",
         LevelupScene::kNoWorld},
        {"another world bought does not hide it", 10, kQuestStageWorld3, "4", kQuestStageWorld3},
        {"level 4 opens world index 1", 4, kQuestStageWorld7, "", kQuestStageWorld2},
        {"level 5 opens nothing", 5, kQuestStageWorld7, "", LevelupScene::kNoWorld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen takes its level, progress and purchases from the user data, so these are set
        // before it is created.
        user->setCurrentLevel(c.level);
        user->setPlayerStageProgress(c.progress);
        user->setPurchaseUnlockWorlds(c.purchased);
        // The rule is checked on its own first, then through the screen, so a failure tells
        // whether the lookup or the display is off.
        EXPECT_EQ(LevelupScene::worldOpenedAtLevel(c.level), c.world);

        LevelupScene* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getWorld(), c.world);
        EXPECT_EQ(screen->getRewardBox2()->isVisible(), c.world != LevelupScene::kNoWorld);
        // The coins are paid whether or not a world is shown: level 4 gives 40 and level 10 gives
        // 100.
        EXPECT_EQ(screen->getCoinText()->getString(), std::to_string(10 * c.level));
        if (c.world != LevelupScene::kNoWorld) {
            // Stage values count from 0 and image names from 1, so world index 2 uses island3.png.
            EXPECT_EQ(screen->getWorldImage()->getTextureFile(),
                      "MainScene/island" + std::to_string(c.world + 1) + ".png");
            // Side by side: the coin box keeps its place left of the world.
            EXPECT_LT(screen->getRewardBox1()->getPositionX(), screen->getRewardBox2()->getPositionX());
        }
        // Takes this case's screen out and runs a frame before the next case opens its own on the
        // same scene.
        screen->removeFromParent();
        app.stepFrames(1);
    }
}

// ---- COLLECT ----------------------------------------------------------------------------------------

TEST_F(LevelupSceneTest, CollectPaysOnceFliesTenCoinsThenClosesThroughTheCallback) {
    struct Listener : engine::Ref {
        int closed = 0;
        void onClosed() { ++closed; }
    };
    engine::RefPtr<Listener> listener(new Listener);
    listener->release();  // the RefPtr holds the only reference

    LevelupScene* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    screen->closeBtnCallback(listener.get(), callfunc_selector(Listener::onClosed));
    // Turns null when the screen is destroyed, which lets the test look for its end without
    // touching a dangling pointer.
    engine::WeakPtr<LevelupScene> alive(screen);

    // Forgets the host calls made so far, so the save counted below can only come from the taps.
    cloud.host().clearCalls();
    app.tap(centreOf(screen->getCollectButton()));
    EXPECT_EQ(user->getCoinCount(), 40 + 50);
    EXPECT_TRUE(screen->isCollected());
    // Into the cloud record and saved at once: a player who quits on the results keeps the coins.
    ASSERT_TRUE(cloud.has("CoinCount"));
    EXPECT_EQ(cloud.get("CoinCount").asInt(), 90);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 1u);
    EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    // All ten coin sounds are already recorded when the tap returns, although the flight itself
    // goes on. One CoinCollect node carries the whole flight.
    EXPECT_EQ(app.audio().timesPlayed(CoinCollect::kCoinSound), 10u);
    ASSERT_EQ(childrenOfType<CoinCollect>(screen).size(), 1u);

    // A second tap while the coins fly pays nothing and starts no second flight.
    app.tap(centreOf(screen->getCollectButton()));
    EXPECT_EQ(user->getCoinCount(), 90);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 1u);
    EXPECT_EQ(childrenOfType<CoinCollect>(screen).size(), 1u);

    // The screen stays up for the whole flight.
    app.stepSeconds(0.8);
    // Asserted rather than expected, because the next line dereferences screen.
    ASSERT_EQ(alive.get(), screen);
    EXPECT_EQ(screen->getParent(), scene);
    EXPECT_EQ(listener->closed, 0);
    // Together with the 0.8 seconds above this makes 1.1, so the two checks bracket the moment at
    // which the screen closes. The callback must have run exactly once by then, and the balance
    // must not have moved again.
    app.stepSeconds(0.3);
    EXPECT_EQ(alive.get(), nullptr) << "the screen should be gone once the tenth coin is in";
    EXPECT_EQ(listener->closed, 1);
    EXPECT_EQ(user->getCoinCount(), 90);
}

TEST_F(LevelupSceneTest, NothingBeneathTheScreenHearsATouchAndShareDoesNothing) {
    LevelupScene* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The points cover a corner, the top edge, a reward box and the dimmed share button. The
    // floor's touch counter has to stay at 0 for all four, so even a disabled button must not let
    // the touch through.
    for (engine::Vec2 p : {engine::Vec2(10, 10), engine::Vec2(visible.width / 2, visible.height - 10),
                           centreOf(screen->getRewardBox1()), centreOf(screen->getShareButton())}) {
        app.tap(p);
    }
    EXPECT_EQ(floor->began, 0);
    EXPECT_FALSE(screen->isCollected());
    EXPECT_EQ(user->getCoinCount(), 40);
    // No sound at all also means that no button took one of the taps as a press.
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
}

// ---- in the round's completion ------------------------------------------------------------------------

TEST_F(LevelupSceneTest, TwoLevelsInARoundShowOneScreenAndThePanelWaitsForCollect) {
    // The round took the player from level 3 to 5: the HUD saw the level rise.
    HUD* hud = HUD::getInstance();
    // The first update gives the HUD level 3 as its starting point. The flag is then cleared by
    // hand, so that only the two rises that follow, to 4 and to 5, can set it.
    user->setCurrentLevel(3);
    hud->updateLevelAndXpBar();
    hud->setShowLevelUpOnRoundComplete(false);
    user->setCurrentLevel(4);
    hud->updateLevelAndXpBar();
    user->setCurrentLevel(5);
    hud->updateLevelAndXpBar();
    // The flag is a plain yes or no, which is why two levels gained still lead to one screen. That
    // screen shows the level the player has now, 5, and its 50 coins.
    ASSERT_TRUE(hud->getShowLevelUpOnRoundComplete());

    RoundComplete* panel = RoundComplete::create();
    ASSERT_NE(panel, nullptr);
    panel->initWithScoreAndScene(300, 1);
    scene->addChild(panel, 20);
    // The resting place of the panel while it waits: one and a quarter screen heights up, out of
    // view. Its final position is 0.
    const float above = 1.25f * engine::Director::getInstance()->getVisibleSize().height;

    app.stepSeconds(2.2);
    EXPECT_TRUE(childrenOfType<LevelupScene>(panel).empty()) << "not before the time's-up banner is over";
    // Nothing at 2.2 seconds and a screen at 2.4: the banner's end lies between the two checks.
    app.stepSeconds(0.2);
    std::vector<LevelupScene*> shown = childrenOfType<LevelupScene>(panel);
    ASSERT_EQ(shown.size(), 1u);
    LevelupScene* screen = shown.front();
    // The flag is used up when the screen opens. Left set, it could bring up a second screen for
    // the same levels.
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete());
    EXPECT_EQ(screen->getLevelText()->getString(), "5");
    EXPECT_EQ(screen->getCoinText()->getString(), "50");

    // The results wait above the screen for as long as the player reads.
    app.stepSeconds(5.0);
    EXPECT_FLOAT_EQ(panel->getPanelRoot()->getPositionY(), above);
    EXPECT_EQ(app.audio().timesPlayed("SFX/roundComplete.wav"), 0u);
    // The completion's buttons are out of sight and out of reach under the screen.
    app.tap(centreOf(panel->getPopupBG()));

    // The earlier tap on the covered popup must have changed nothing, because the count expected
    // after this one is 40 + 50, paid once.
    app.tap(centreOf(screen->getCollectButton()));
    EXPECT_EQ(user->getCoinCount(), 90) << "credited at the tap, before the panel comes";
    EXPECT_FLOAT_EQ(panel->getPanelRoot()->getPositionY(), above);
    // One second is enough for the coins to land and the screen to go, but the panel's sound must
    // not have played yet. After a further second the panel is at 0 and its sound has played once.
    app.stepSeconds(1.0);
    EXPECT_TRUE(childrenOfType<LevelupScene>(panel).empty());
    EXPECT_EQ(app.audio().timesPlayed("SFX/roundComplete.wav"), 0u);
    app.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(panel->getPanelRoot()->getPositionY(), 0.f);
    EXPECT_EQ(app.audio().timesPlayed("SFX/roundComplete.wav"), 1u);

    // However long the panel stays, the level-up screen does not come back.
    app.stepSeconds(4.0);
    EXPECT_TRUE(childrenOfType<LevelupScene>(panel).empty());
}

TEST_F(LevelupSceneTest, WithoutALevelGainedThePanelComesStraightIn) {
    // Guards the premise: the HUD, created afresh for this test, must not carry a flag from an
    // earlier round.
    ASSERT_FALSE(HUD::getInstance()->getShowLevelUpOnRoundComplete());
    RoundComplete* panel = RoundComplete::create();
    ASSERT_NE(panel, nullptr);
    panel->initWithScoreAndScene(300, 1);
    scene->addChild(panel, 20);
    // The banner ends before 2.4 seconds, as the test above shows, which leaves the panel about a
    // second to slide in. The coin count stays at 40 since nothing was collected.
    app.stepSeconds(3.3);
    EXPECT_TRUE(childrenOfType<LevelupScene>(panel).empty());
    EXPECT_FLOAT_EQ(panel->getPanelRoot()->getPositionY(), 0.f);
    EXPECT_EQ(user->getCoinCount(), 40);
}

// ---- what it looks like ---------------------------------------------------------------------------

class LevelupSceneLookTest : public LevelupSceneTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    // GetParam() is static and gtest sets the parameter before it constructs the fixture, so it
    // can be used here even though the WithParamInterface base is built after LevelupSceneTest.
    LevelupSceneLookTest() : LevelupSceneTest(test_support::optionsForFrame(GetParam())) {}
};

// Level 10 with matching progress opens a world, so both reward boxes are in the picture and the
// layout is at its fullest. The stage is asserted first, so a wrong world stops the test before
// the screenshot is compared.
TEST_P(LevelupSceneLookTest, TheScreenFitsTheFrameAndDraws) {
    user->setCurrentLevel(10);
    user->setPlayerStageProgress(kQuestStageWorld3);
    LevelupScene* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getWorld(), kQuestStageWorld3);
    test_support::expectOnScreen(screen->getPopupBG());

    test_support::expectScreenshot(app, "levelup_" + test_support::frameName(GetParam()) + ".png");
}

// Runs the look test once for each of the two frames. The frame's name goes into the screenshot's
// file name, so each has its own reference picture.
INSTANTIATE_TEST_SUITE_P(Frames, LevelupSceneLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame),
                         test_support::frameParamName);

}  // namespace
