// The desktop's way into the quest (`--scene quest [--world N]`): which world, and the weapon a player
// with none gets, as the workshop would forge them.

#include <gtest/gtest.h>

#include <string>

#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/HUD.h"
#include "Quest/QuestScene.h"
#include "Quest/QuestTestSupport.h"
#include "desktop/DesktopQuestEntry.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace {

// Asks the quest entry which stage to open, which weapons the player's copper can reach, and
// finally for the quest itself. The stage depends on the player's progress and on the level each
// world requires; the weapon depends on what is already forged and what the copper pays for. The
// catalogues, the record and the HUD are shared by the whole process, so they are reset before and
// after each test. Weapons are not part of the common set-up: each test calls loadWeapons first,
// because one needs a dearer first weapon.
class DesktopQuestEntryTest : public ::testing::Test {
protected:
    DesktopQuestEntryTest() : cloud(app) {}
    void SetUp() override {
        HUD::destroyInstanceForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
        EnemiesManager::initDataFromGameData(quest_test::parse(quest_test::enemySection()));
        EnemyRewardsManager::initRewardsDataFromGameData(quest_test::parse(quest_test::rewardSection()));
        // Every world opens at level 1 but world 3, which needs level 9.
        std::string world = quest_test::worldSection(3, 40);
        // 21 is the length of the list being replaced. If the section's text changes and the list
        // is not found, replace throws.
        world.replace(world.find("[1, 1, 1, 1, 1, 1, 1]"), 21, "[1, 1, 9, 1, 1, 1, 1]");
        WorldUtils::initWorldDataFromGameData(quest_test::parse(world));
    }
    void TearDown() override {
        DesktopQuestEntry::disable();
        // An empty scene takes over and gets two frames, so that a quest still running is gone
        // before the HUD and catalogues are cleared.
        app.runScene(engine::Scene::create());
        app.stepFrames(2);
        HUD::destroyInstanceForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
    }
    // Weapon N costs N copper to forge (the first is free).
    void loadWeapons(const std::string& section = quest_test::weaponSection()) {
        WeaponManager::initWeaponsDataFromGameData(quest_test::parse(section));
    }
    static std::string costlyDagger() {
        std::string s = quest_test::weaponSection();
        // The 18 characters are the first price list in the section, the first weapon's; its
        // copper goes from 0 to 2.
        s.replace(s.find("[[0,0,0,0,0,0,0,0]"), 18, "[[2,0,0,0,0,0,0,0]");
        return s;
    }

    // Declared before cloud, whose constructor takes it: members are built in this order and
    // destroyed in reverse.
    engine::testing::TestApp app;
    duvovo_test::UserDataFakeGameObject cloud;
};

TEST_F(DesktopQuestEntryTest, TheWorldAskedForWhenOpenElseTheHighestOpenOneNotAboveProgress) {
    loadWeapons();
    UserData* user = UserData::getInstance();
    user->setPlayerStageProgress(kQuestStageWorld4);
    std::string note;
    EXPECT_EQ(DesktopQuestEntry::chooseStage(2, &note), kQuestStageWorld2);
    EXPECT_TRUE(note.empty());
    // World 5 lies beyond the progress, world 3 needs a higher level: both fall back to world 4.
    EXPECT_EQ(DesktopQuestEntry::chooseStage(5, &note), kQuestStageWorld4);
    EXPECT_EQ(note, "world 5 is not open to this player");
    EXPECT_EQ(DesktopQuestEntry::chooseStage(3, &note), kQuestStageWorld4);
    // 0 means no particular world was asked for, and the note may be null.
    EXPECT_EQ(DesktopQuestEntry::chooseStage(0, nullptr), kQuestStageWorld4);
    // From progress 2 with world 3 shut, the default steps down to world 2.
    user->setPlayerStageProgress(kQuestStageWorld3);
    EXPECT_EQ(DesktopQuestEntry::chooseStage(0, nullptr), kQuestStageWorld2);
}

TEST_F(DesktopQuestEntryTest, APlayerWithoutAWeaponGetsTheFirstTwoTheMateriaPaysForWithTheFirstInHand) {
    loadWeapons();
    UserData* user = UserData::getInstance();
    user->setNumCopperMateria(3);  // W0 is free, W1 costs 1, W2 costs 2
    // All three would fit, 0 + 1 + 2 = 3, so the 2 comes from the limit of two weapons and not
    // from a lack of copper.
    EXPECT_EQ(DesktopQuestEntry::weaponsWithinReach(), 2);
    EXPECT_EQ(user->getNumCopperMateria(), 3);  // looking changes nothing
    std::string why;
    ASSERT_TRUE(DesktopQuestEntry::readyWeapon(&why)) << why;
    WeaponManager* manager = WeaponManager::getInstance();
    EXPECT_EQ(manager->getForgedWeapons(), (std::vector<Weapons>{kWeaponDagger, kWeaponHammer}));
    // 3 less 0 for the first and 1 for the second.
    EXPECT_EQ(user->getNumCopperMateria(), 2);
    EXPECT_EQ(user->getWeaponEquipped(), kWeaponDagger);
    // Saved as the workshop saves.
    EXPECT_NE(cloud.get("weaponsData").asString().find("\"W1\":{\"isWeaponForged\":true"), std::string::npos);
    // Readying again forges nothing more.
    ASSERT_TRUE(DesktopQuestEntry::readyWeapon(&why));
    // The 2 copper left would still pay for W2, so it is the weapons already owned that stop
    // another forging.
    EXPECT_EQ(manager->getForgedWeapons().size(), 2u);
}

TEST_F(DesktopQuestEntryTest, AForgedWeaponLyingUnusedGoesIntoTheHand) {
    loadWeapons();
    UserData* user = UserData::getInstance();
    // W4 is forged but nothing has been equipped.
    user->setWeaponsData("{\"W4\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":1}}\n");
    user->setNumCopperMateria(50);
    ASSERT_TRUE(DesktopQuestEntry::readyWeapon(nullptr));
    EXPECT_EQ(user->getWeaponEquipped(), static_cast<Weapons>(4));
    // 50 copper would pay for more weapons; the unchanged amount shows that a forged one is used
    // before any is bought.
    EXPECT_EQ(user->getNumCopperMateria(), 50);
}

TEST_F(DesktopQuestEntryTest, WithoutTheMateriaForTheFirstWeaponThereIsNoQuestAndItSaysWhatIsMissing) {
    // This test gives the player no copper, so a first weapon at 2 is out of reach.
    loadWeapons(costlyDagger());
    std::string why;
    EXPECT_FALSE(DesktopQuestEntry::canFight());
    EXPECT_EQ(DesktopQuestEntry::weaponsWithinReach(), 0);
    EXPECT_EQ(DesktopQuestEntry::makeQuestScene(&why), nullptr);
    EXPECT_EQ(why, "the quest needs a weapon; the W0 costs 2 copper: play rounds to collect it");
    // Being refused must not leave a weapon behind.
    EXPECT_TRUE(WeaponManager::getInstance()->getForgedWeapons().empty());
}

TEST_F(DesktopQuestEntryTest, OpensTheQuestAsTheMenusButtonDoes) {
    loadWeapons();
    DesktopQuestEntry::enable(1);
    std::string why;
    ASSERT_TRUE(DesktopQuestEntry::openQuest(&why)) << why;
    // Gives the change of scene time to finish before the running scene is searched.
    app.stepSeconds(1.5);
    QuestScene* quest = nullptr;
    // The quest is a child of the running scene, not the scene itself.
    for (engine::Node* child : app.runningScene()->getChildren())
        if (auto* q = dynamic_cast<QuestScene*>(child)) quest = q;
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld1);
    EXPECT_TRUE(UserData::getInstance()->getIsQuestPlayed());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

}  // namespace
