// A player's first weapon, by touch, through the harness: the main menu's lesson points at the
// workshop, the workshop's lessons explain forging, the dagger is forged for its copper and taken in
// hand, the back button leads to the menu, and the quest button opens the quest with the dagger in the
// hero's hand.

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/QuestCharacterView.h"
#include "Quest/QuestScene.h"
#include "Quest/QuestTestSupport.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Weapons/WeaponManager.h"
#include "Weapons/WeaponWorkshopScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/ScriptedBackend.h"

namespace {

using engine::testing::TestApp;
using test_support::ScriptedBackend;

class WorkshopToQuestScenarioTest : public ::testing::Test {
protected:
    WorkshopToQuestScenarioTest() : backend_(app_) {}

    void SetUp() override {
        HUD::destroyInstanceForTests();
        MenuScene::resetVisitCountForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        PowerUpManager::clearCatalogueForTests();
        IAPHelper::getInstance()->clearForTests(true);
        GameUtils::resetForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
        backend_.deliverTuning();
    }
    void TearDown() override {
        LeaderBoardManager::getInstance()->clearForTests();
        IAPHelper::getInstance()->clearForTests(true);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
    }

    // The first layer of the running scene as a T, unless a fade is under way.
    template <typename T>
    T* shown() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionFade*>(scene) || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }
    // Reads the lesson showing (it must be `id`) and presses OK.
    void readLesson(TutorialID id) {
        Tutorial* lesson = Tutorial::getShown();
        ASSERT_NE(lesson, nullptr) << "lesson " << id;
        EXPECT_EQ(lesson->getTutorialID(), id);
        app_.stepSeconds(1.2);
        press(lesson->getOkButton());
        app_.stepSeconds(0.6);
        ASSERT_EQ(Tutorial::getShown(), nullptr);
    }
    bool stepUntil(const std::function<bool()>& done) { return app_.stepUntil(done, 240); }

    TestApp app_;
    ScriptedBackend backend_;
};

TEST_F(WorkshopToQuestScenarioTest, TheFirstWeaponForgedInTheWorkshopIsTheOneInTheHeroesHand) {
    // A returning player past the story, with the copper a few rounds bring.
    engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
    for (TutorialID id : {kTutorialStoryIntro, kTutorialKeepSearching})
        TutorialManager::getInstance()->setTutorialAsShown(id);
    UserData* user = UserData::getInstance();
    WeaponManager* weapons = WeaponManager::getInstance();
    Weapon* dagger = weapons->getWeaponWithID(kWeaponDagger);
    ASSERT_NE(dagger, nullptr);
    const int copper = dagger->getCost(Weapon::kCopper, 0);
    ASSERT_GT(copper, 0);
    user->setNumCopperMateria(copper);

    // The menu: the copper pays for the dagger, so its lesson sends the player to the workshop.
    app_.runScene(MenuScene::createScene());
    app_.stepFrames(2);
    ASSERT_NE(shown<MenuScene>(), nullptr);
    readLesson(kTutorialCraftWeapon);
    engine::ui::Button* workshopButton = shown<MenuScene>()->getWeaponsButton();
    ASSERT_TRUE(workshopButton->isEnabled());
    press(workshopButton);
    ASSERT_TRUE(stepUntil([&] { return shown<WeaponWorkshopScene>() != nullptr; }));
    WeaponWorkshopScene* workshop = shown<WeaponWorkshopScene>();
    app_.stepFrames(2);

    // The workshop opens on the dagger, unforged, with its forging lesson.
    readLesson(kTutorialWorkshopCraft);
    ASSERT_EQ(workshop->getCurrentPage(), 0);
    const WeaponWorkshopScene::Page& page = workshop->getPage(0);
    EXPECT_EQ(page.name->getString(), dagger->getWeaponName());
    EXPECT_EQ(page.upgradeButton->getTitleText(), "FORGE");
    EXPECT_EQ(workshop->getMateriaCount(Weapon::kCopper)->getString(), std::to_string(copper));

    // Forged: paid, in hand, and the next lesson.
    press(page.upgradeButton);
    EXPECT_TRUE(dagger->getIsWeaponForged());
    EXPECT_EQ(user->getNumCopperMateria(), 0);
    EXPECT_EQ(workshop->getMateriaCount(Weapon::kCopper)->getString(), "0");
    EXPECT_EQ(page.equipButton->getTitleText(), "EQUIPPED");
    readLesson(kTutorialWorkshopUpgrade);
    press(page.equipButton);
    EXPECT_EQ(page.equipButton->getTitleText(), "EQUIPPED");
    EXPECT_EQ(user->getWeaponEquipped(), kWeaponDagger);
    EXPECT_NE(user->getWeaponsData().find("\"" + dagger->getWeaponName() + "\":{\"isWeaponForged\":true"),
              std::string::npos);

    // Back on the menu the companion is ready to fight; then the quest button.
    press(workshop->getBackButton());
    ASSERT_TRUE(stepUntil([&] { return shown<MenuScene>() != nullptr; }));
    app_.stepFrames(2);
    readLesson(kTutorialDaggerReady);
    press(shown<MenuScene>()->getQuestButton());
    ASSERT_TRUE(stepUntil([&] { return shown<QuestScene>() != nullptr; }));
    app_.stepSeconds(0.5);

    // The hero holds the dagger: the hand shows the dagger's drawing, not the hammer's.
    QuestScene* quest = shown<QuestScene>();
    EXPECT_EQ(QuestScene::getPlayerCurrWeapon(), kWeaponDagger);
    ASSERT_NE(quest->getHero(), nullptr);
    EXPECT_EQ(quest->getHero()->getCurrentWeapon(), kWeaponDagger);
    engine::Sprite* hand = quest->getHero()->getWeaponHand();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->getSpriteFrame(), nullptr);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const engine::SpriteFrame* daggerIdle =
        frames->getSpriteFrameByName("IdleWeapon/MainCharacterIdleWeapon01/MainCharacterIdleWeapon0001.png");
    const engine::SpriteFrame* hammerIdle =
        frames->getSpriteFrameByName("IdleWeapon/MainCharacterIdleWeapon02/MainCharacterIdleWeapon0001.png");
    ASSERT_NE(daggerIdle, nullptr);
    ASSERT_NE(hammerIdle, nullptr);
    ASSERT_NE(daggerIdle->getRect(), hammerIdle->getRect());
    EXPECT_EQ(hand->getSpriteFrame()->getRect(), daggerIdle->getRect());
    EXPECT_TRUE(hand->isVisible());
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

}  // namespace
