// The player's way from launch to play and back, through the harness and a scripted host: the splash's
// four seconds, the loading screen answered stage by stage, the main menu's welcome and its coins, a
// round on the first world for a life, its completion, home, and the menu again with its interstitial.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/MenuTestSupport.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "PrimaryRound/RoundComplete.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "Quest/QuestScene.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/AppDelegate.h"
#include "Shell/LoadingScene.h"
#include "Shell/SplashScene.h"
#include "Weapons/WeaponManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/FreshLaunch.h"
#include "support/LogCapture.h"
#include "support/ScriptedBackend.h"

namespace {

using engine::testing::TestApp;
using test_support::ScriptedBackend;

constexpr int kPatience = 60 * 60;

class LaunchToMenuAndBackTest : public ::testing::Test {
protected:
    LaunchToMenuAndBackTest() : backend_(app_) {}

    void SetUp() override {
        test_support::resetForALaunch();
        // The settings switches are the device's, not the record's: a fresh device's.
        UserData::getInstance()->setIsQuestPlayed(false);
        UserData::getInstance()->setHintsStatus(true);
        // A round of a few seconds.
        backend_.setTuning(4, "World", "primaryRoundTime", 5);
    }
    void TearDown() override { test_support::cleanUpAfterALaunch(); }

    bool stepUntil(const std::function<bool()>& done, int limit = kPatience) {
        return app_.stepUntil(done, limit);
    }
    template <typename T>
    T* shown() const {
        return test_support::shownLayer<T>();
    }
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }

    TestApp app_;
    ScriptedBackend backend_;
    AppDelegate delegate_;
};

TEST_F(LaunchToMenuAndBackTest, FromTheSplashThroughLoadingToTheMenuARoundHomeTheQuestAndBack) {
    ASSERT_TRUE(delegate_.applicationDidFinishLaunching());

    // The splash, four seconds whatever happens.
    app_.stepSeconds(3.9);
    ASSERT_NE(shown<SplashScene>(), nullptr);
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 0u);
    ASSERT_TRUE(stepUntil([&] { return shown<LoadingScene>() != nullptr; }, 60));
    engine::RefPtr<LoadingScene> loading(shown<LoadingScene>());
    EXPECT_EQ(backend_.activity().callCount("openVideo"), 1u);

    // Loading: every stage answered as soon as it is asked; the bar still takes its hundred frames.
    int frames = 0;
    size_t answered[4] = {0, 0, 0, 0};
    ASSERT_TRUE(stepUntil([&] {
        ++frames;
        if (backend_.asked("getGameDataFromParse") > answered[0])
            ++answered[0], backend_.answerGameData(true);
        if (backend_.asked("enableAutomaticAnonymousUser") > answered[1])
            ++answered[1], backend_.answerAnonymousUser(true);
        if (backend_.asked("refreshUser") > answered[2]) ++answered[2], backend_.answerRefreshUser(true);
        if (backend_.asked("initGameObject") > answered[3]) ++answered[3], backend_.answerGameObject(1);
        return shown<MenuScene>() != nullptr;
    }));
    EXPECT_GE(frames, 100);
    EXPECT_EQ(loading->getUserIdLabel()->getString(), ScriptedBackend::kUserId);
    for (size_t n : answered) EXPECT_EQ(n, 1u);
    loading.reset();
    UserData* user = UserData::getInstance();
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives) << "a new player's record, from the object";

    // The menu, first visit: the welcome and its hundred coins, then the story.
    MenuScene* menu = shown<MenuScene>();
    EXPECT_EQ(MenuScene::getVisitCount(), 1);
    EXPECT_EQ(backend_.activity().callCount("showChartBoostInterstetial"), 0u);
    app_.stepSeconds(0.5);
    auto* welcome = dynamic_cast<CommonPopup*>(ModalPopup::getShown());
    ASSERT_NE(welcome, nullptr);
    ASSERT_EQ(welcome->getKind(), CommonPopup::kWelcome);
    const int coins = user->getCoinCount();
    press(welcome->getOkButton());
    EXPECT_EQ(user->getCoinCount(), coins + 100);
    ASSERT_NE(Tutorial::getShown(), nullptr);
    app_.stepSeconds(1.2);
    press(Tutorial::getShown()->getOkButton());
    app_.stepSeconds(0.6);
    EXPECT_EQ(Tutorial::getShown(), nullptr);

    // A round on the first world for one life.
    press(menu->getIslandButton(0));
    ASSERT_TRUE(stepUntil([&] { return shown<GameplayScene>() != nullptr; }, 120));
    GameplayScene* round = shown<GameplayScene>();
    EXPECT_EQ(round->getLevel(), 1);
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives - 1);

    // Time's up, the panel counts, home. A new player's board opens with its lesson: OK, as a player.
    int tutorialSince = -1;
    ASSERT_TRUE(stepUntil([&] {
        if (Tutorial* lesson = Tutorial::getShown(); lesson && !lesson->isDismissing()) {
            if (++tutorialSince == 60) menutest::tapNode(app_, lesson->getOkButton());
        } else {
            tutorialSince = -1;
        }
        RoundComplete* panel = round->getRoundComplete();
        return panel && panel->getShownScore() == panel->getRoundScore() &&
               panel->getPanelRoot()->getPositionY() == 0.f;
    }));
    app_.stepSeconds(1.2);
    // The grand-total lesson comes with the first counted panel of a player who has coins.
    if (Tutorial* lesson = Tutorial::getShown()) {
        press(lesson->getOkButton());
        app_.stepSeconds(0.6);
    }
    auto* home =
        dynamic_cast<engine::ui::Button*>(round->getRoundComplete()->findDescendantByName("homeButton"));
    press(home);
    ASSERT_TRUE(stepUntil([&] { return shown<MenuScene>() != nullptr; }, 120));

    // The menu again: the second visit shows an interstitial and no welcome.
    EXPECT_EQ(MenuScene::getVisitCount(), 2);
    EXPECT_EQ(backend_.activity().callCount("showChartBoostInterstetial"), 1u);
    app_.stepSeconds(0.5);
    EXPECT_EQ(ModalPopup::getShown(), nullptr);
    const int coinsAfterRound = user->getCoinCount();

    // The quest: without a weapon the menu reminds the player where weapons come from.
    press(shown<MenuScene>()->getQuestButton());
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialNeedWeapon);
    // With a weapon the quest opens on the first world.
    app_.stepSeconds(1.2);
    press(Tutorial::getShown()->getOkButton());
    app_.stepSeconds(0.6);
    user->setWeaponEquipped(static_cast<Weapons>(0));
    press(shown<MenuScene>()->getQuestButton());
    app_.stepSeconds(1.0);
    ASSERT_NE(shown<QuestScene>(), nullptr);
    EXPECT_EQ(shown<QuestScene>()->getUserStage(), kQuestStageWorld1);
    EXPECT_TRUE(user->getIsQuestPlayed());
    EXPECT_EQ(user->getCoinCount(), coinsAfterRound) << "no second welcome bonus";

    // And back: past the quest's first lesson, the HUD's back button leads to the menu, its third
    // visit, which asks for no interstitial.
    app_.stepSeconds(1.2);
    if (Tutorial* lesson = Tutorial::getShown()) {
        press(lesson->getOkButton());
        app_.stepSeconds(0.6);
    }
    ASSERT_EQ(Tutorial::getShown(), nullptr);
    press(HUD::getInstance()->getBackButton());
    ASSERT_TRUE(stepUntil([&] { return shown<MenuScene>() != nullptr; }, 120));
    EXPECT_EQ(MenuScene::getVisitCount(), 3);
    EXPECT_EQ(backend_.activity().callCount("showChartBoostInterstetial"), 1u);
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

}  // namespace
