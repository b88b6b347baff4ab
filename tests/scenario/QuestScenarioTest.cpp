// A first quest with the shipped tuning set: the dagger forged from a few rounds' copper, the first
// world's army struck down tap by tap, its general beaten before its countdown runs out, every reward
// collected by touch, and the record saved when the player leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Objectives/TutorialManager.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/HUD.h"
#include "Quest/EnemyReward.h"
#include "Quest/QuestScene.h"
#include "Quest/QuestTestSupport.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"

namespace {

TEST(QuestScenarioTest, FromTheFirstEnemyToTheFirstGeneralsRewardsAndTheRecordSaved) {
    engine::testing::TestApp app;
    duvovo_test::UserDataFakeGameObject cloud(app);
    HUD::destroyInstanceForTests();
    quest_test::clearQuestCatalogues();
    quest_test::resetRecord();
    GameDataParser::dispatchGameData(desktoptest::shippedTuningTexts());
    UserData* user = UserData::getInstance();
    user->setCoinCount(40);
    user->setLivesCount(9);

    // The copper of a few rounds pays for the dagger, which goes into the hero's hand.
    WeaponManager* weapons = WeaponManager::getInstance();
    Weapon* dagger = weapons->getWeaponWithID(kWeaponDagger);
    user->setNumCopperMateria(dagger->getCost(Weapon::kCopper, 0));
    ASSERT_TRUE(weapons->forgeWeapon(dagger));
    weapons->saveWeaponsData();
    EXPECT_EQ(user->getWeaponEquipped(), kWeaponDagger);
    EXPECT_EQ(user->getNumCopperMateria(), 0);

    srand48(4);
    app.runScene(QuestScene::createScene(kQuestStageWorld1));
    app.stepFrames(10);
    QuestScene* quest = dynamic_cast<QuestScene*>(app.runningScene()->getChildren().front());
    ASSERT_NE(quest, nullptr);
    // The first tutorial: tap on enemies. The player reads it and presses OK.
    Tutorial* tutorial = quest->getTutorialShowing();
    auto pressOk = [&](Tutorial* t) {
        ASSERT_NE(t, nullptr);
        app.stepSeconds(1.0);
        const engine::Size size = t->getOkButton()->getContentSize();
        app.tap(t->getOkButton()->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        app.stepSeconds(1.0);
    };
    pressOk(tutorial);

    // Five strikes a second, as a player taps, until the general has fallen.
    const engine::Vec2 enemyAt(384.f, 620.f);
    int strikes = 0, ordinary = 0;
    bool generalSeen = false, generalBeaten = false;
    for (int frame = 0; frame < 60 * 120 && !generalBeaten; ++frame) {
        if (Tutorial* shown = quest->getTutorialShowing()) {
            EXPECT_EQ(shown->getTutorialID(), kTutorialQuestGeneralClock);
            pressOk(shown);
            continue;
        }
        Enemy* enemy = quest->getCurrentEnemy();
        ASSERT_NE(enemy, nullptr);
        if (enemy->getEnemyType() == kEnemyTypeBoss) generalSeen = true;
        if (frame % 12 == 0) {
            app.touchDown(enemyAt);
            app.touchUp(enemyAt);
            ++strikes;
        }
        const bool wasBoss = enemy->getEnemyType() == kEnemyTypeBoss;
        const bool falls = enemy->getcurrentHP() <= 0.f;
        app.stepFrames(1);
        if (falls && !wasBoss) ++ordinary;
        if (falls && wasBoss) generalBeaten = true;
    }
    ASSERT_TRUE(generalSeen);
    ASSERT_TRUE(generalBeaten) << strikes << " strikes";
    EXPECT_EQ(ordinary, EnemiesManager::getEnemyDataForEnemyId(kEnemyGeneralTrubbul).getEnemyArmyCount());
    EXPECT_EQ(QuestScene::getBossKilledCountInCurrStage(kQuestStageWorld1), 1);

    // The rewards land; the third tutorial tells of generals; then every reward is touched.
    pressOk(quest->getTutorialShowing());
    int coins = 0, lives = 0, stones = 0;
    for (EnemyReward* r : quest->getRewardsWaiting()) {
        if (r->getRewardType() == kRewardCoins) coins += r->getValue();
        if (r->getRewardType() == kRewardLife) lives += r->getValue();
        if (r->getRewardType() >= kRewardEarthStone) stones += r->getValue();
    }
    EXPECT_EQ(lives, 1);
    EXPECT_GE(coins, 50);
    for (int i = 0; i < 500 && !quest->getRewardsWaiting().empty(); ++i) {
        EnemyReward* r = quest->getRewardsWaiting().front();
        app.tap(r->getParent()->convertToWorldSpace(r->getPosition()));
    }
    EXPECT_TRUE(quest->getRewardsWaiting().empty());
    EXPECT_EQ(user->getCoinCount(), 40 + coins);
    EXPECT_EQ(user->getLivesCount(), 9 + lives);
    EXPECT_EQ(user->getNumEarthMateria() + user->getNumFireMateria() + user->getNumWaterMateria() +
                  user->getNumAirMateria(),
              stones);

    // Leaving saves the record: what the general gave is in the game object, saved.
    const size_t saves = cloud.host().callCount("saveGameObjectEventually");
    app.runScene(engine::Scene::create());
    app.stepFrames(3);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), saves + 1);
    EXPECT_EQ(cloud.get("CoinCount").asInt(), 40 + coins);
    EXPECT_EQ(cloud.get("LivesCount").asInt(), 9 + lives);
    EXPECT_EQ(cloud.get("WeaponEquipped").asInt(), kWeaponDagger);
    EXPECT_NE(cloud.get("weaponsData").asString().find("\"Dagger\":{\"isWeaponForged\":true"),
              std::string::npos);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();

    HUD::destroyInstanceForTests();
    quest_test::clearQuestCatalogues();
    quest_test::resetRecord();
}

}  // namespace
