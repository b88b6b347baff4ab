// The quest scene through the harness: strikes and the damage meter, the enemy cycle and the army,
// generals beaten and escaped, stage progress and the advance in place, rewards, the weapon tray and
// the quest's tutorials.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Menus/MenuScene.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/HUD.h"
#include "Quest/Boss.h"
#include "Quest/EnemyReward.h"
#include "Quest/QuestCharacterView.h"
#include "Quest/QuestScene.h"
#include "Quest/QuestTestSupport.h"
#include "Quest/ToolBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/AnalyticsEvents.h"
#include "support/LogCapture.h"
#include "support/ScreenLook.h"

namespace {

using engine::testing::TestApp;
using test_support::centreOf;

// A strike lands here: over the stage, clear of the tray and the HUD.
const engine::Vec2 kStrikeAt(384.f, 620.f);

using Event = test_support::AnalyticsEvent;

// Runs the whole quest scene in the test application. A test first calls load, which fills the
// catalogues and the record, then open, which builds the scene from them; strike and beat then
// play it by touches. Values that a test wants in the record or the stored settings from the start
// are set between the two.
class QuestSceneTest : public ::testing::Test {
protected:
    explicit QuestSceneTest(engine::testing::TestAppOptions options = {}) : app(options), cloud(app) {
        // ()V is the JNI signature of a method that takes nothing and returns nothing. The fake
        // host is given the method before the game can call it.
        cloud.host().addMethod("saveUserGameObject", "()V");
    }

    void SetUp() override {
        HUD::destroyInstanceForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
        // The tutorials are marked as shown, since one that comes up would stand over the scene
        // and hold the general's clock. The test of the tutorials takes the marks away again.
        for (TutorialID id : {kTutorialQuestTap, kTutorialQuestGeneralClock, kTutorialQuestGenerals})
            TutorialManager::getInstance()->setTutorialAsShown(id);
    }
    void TearDown() override {
        // An empty scene takes the quest's place first, so that the quest, which uses the HUD and
        // the catalogues, is gone before those are cleared.
        app.runScene(engine::Scene::create());
        app.stepFrames(2);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
        HUD::destroyInstanceForTests();
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
    }

    // The catalogues and a player with the given weapons forged (W0 in hand).
    void load(int army = 3, int timer = 30, int unlockKills = 3, int secondWorldLevel = 1,
              const std::string& weapons = "{\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":0}}\n") {
        // 1000 is the general's hit points in the first world, and the 40 further down is the
        // percentage added for an earlier defeat. unlockKills is the number of defeats that opens
        // the next world, secondWorldLevel the player level that the second world asks for.
        EnemiesManager::initDataFromGameData(quest_test::parse(quest_test::enemySection(army, timer, 1000)));
        EnemyRewardsManager::initRewardsDataFromGameData(quest_test::parse(quest_test::rewardSection()));
        WeaponManager::initWeaponsDataFromGameData(quest_test::parse(quest_test::weaponSection()));
        WorldUtils::initWorldDataFromGameData(
            quest_test::parse(quest_test::worldSection(unlockKills, 40, secondWorldLevel)));
        UserData* user = UserData::getInstance();
        user->setWeaponsData(weapons);
        user->setWeaponEquipped(kWeaponDagger);
        WeaponManager::getInstance();
    }

    QuestScene* open(QuestStage stage = kQuestStageWorld1, long seed = 7) {
        // The seed is set before the scene is built, so that what is drawn during the building
        // repeats from run to run.
        srand48(seed);
        engine::Scene* scene = QuestScene::createScene(stage);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        app.runScene(scene);
        app.stepFrames(10);  // past the tap effects' first run
        // createScene returns the scene that holds the quest, so the quest itself is found among
        // the children by its type.
        for (engine::Node* child : scene->getChildren())
            if (auto* quest = dynamic_cast<QuestScene*>(child)) return quest;
        return nullptr;
    }

    // No frame is stepped between the touches or after them, so several strikes can land at one
    // moment of the game's time.
    void strike() {
        app.touchDown(kStrikeAt);
        app.touchUp(kStrikeAt);
    }
    // Strikes the enemy in front until it falls, then lets the scene replace it.
    void beat(QuestScene* quest) {
        Enemy* enemy = quest->getCurrentEnemy();
        ASSERT_NE(enemy, nullptr);
        // The limit ends the loop should the strikes do no damage. With a damage of 10, a general
        // of 1000 hit points falls after 100 strikes.
        for (int i = 0; i < 10000 && enemy->getcurrentHP() > 0.f; ++i) strike();
        // The fallen enemy is replaced during this frame, so a pointer taken before beat no longer
        // names the one in front; the tests ask getCurrentEnemy again.
        app.stepFrames(1);
    }
    int kills(QuestStage stage) { return QuestScene::getBossKilledCountInCurrStage(stage); }
    // Touches every reward once they have landed: a touch where one lies always collects one.
    void collectAll(QuestScene* quest) {
        app.stepSeconds(1.2);
        for (int i = 0; i < 500; ++i) {
            // The list is read anew for each touch, because a touch takes a reward away, and where
            // rewards overlap it need not be the one aimed at.
            const std::vector<EnemyReward*> waiting = quest->getRewardsWaiting();
            if (waiting.empty()) return;
            // A reward's position is in its parent's coordinates, while a touch is given in the
            // world's.
            app.tap(waiting.front()->getParent()->convertToWorldSpace(waiting.front()->getPosition()));
        }
    }
    // Searches depth first: a child is tested before its own children, and the root itself is not
    // tested. A null root gives null.
    static MenuScene* findMenu(engine::Node* root) {
        if (!root) return nullptr;
        for (engine::Node* child : root->getChildren()) {
            if (auto* menu = dynamic_cast<MenuScene*>(child)) return menu;
            if (MenuScene* deeper = findMenu(child)) return deeper;
        }
        return nullptr;
    }
    // app must be declared before cloud: members are built in the order of declaration, and cloud
    // is handed app in the constructor. They go in reverse order, so cloud is gone before app is.
    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud;
    test_support::AnalyticsEvents events;
};

// ---- set-up ------------------------------------------------------------------------------------------

TEST_F(QuestSceneTest, TheStageIsBuiltWithTheEnemyTheHeroTheLabelsAndTheTray) {
    load();
    QuestScene* quest = open();
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld1);
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level1.mp3");
    EXPECT_TRUE(app.audio().isMusicLooping());
    EXPECT_EQ(quest->getStageColour(), engine::Color3B(46, 160, 156));
    // Heights scale with the visible height against a design height of 1024. At 1366 points the
    // ratio is about 1.334, which puts the background at 133.4 and the round label at 266.8.
    const float ratio = engine::Director::getInstance()->getVisibleSize().height / 1024.f;
    EXPECT_FLOAT_EQ(quest->getYOffsetRatio(), ratio);
    EXPECT_FLOAT_EQ(quest->getStageBackground()->getPositionY(), 100.f * ratio);
    EXPECT_FLOAT_EQ(quest->getRoundInfoLabel()->getPositionY(), 200.f * ratio);
    EXPECT_EQ(quest->getRoundInfoLabel()->getString(), "Boss Defeated : (0/3) times");
    EXPECT_EQ(quest->getFog()->getPosition(), engine::Vec2(250.f, 250.f));
    Enemy* enemy = quest->getCurrentEnemy();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getEnemyType(), kEnemyTypeNormal);
    EXPECT_EQ(enemy->getParent(), quest->getStageBackground());
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(390.f, 342.f));
    // The enemy hangs in the background, but its health display hangs in the quest, so the
    // positions of the two are relative to different parents.
    EXPECT_EQ(enemy->getMetaDisplayLayer()->getParent(), quest);
    EXPECT_EQ(quest->getHero()->getPosition(), engine::Vec2(390.f, 300.f));
    EXPECT_EQ(quest->getHero()->getCurrentWeapon(), kWeaponDagger);
    // The tray chose the weapon in hand at once, and its damage shows.
    EXPECT_EQ(quest->getToolBox()->getSelectedWeapon(), kWeaponDagger);
    EXPECT_EQ(quest->getStrikeDamageLabel()->getString(), "10");
    EXPECT_EQ(HUD::getInstance()->getParent(), quest);
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypeQuest);
}

TEST_F(QuestSceneTest, StagesFiveAndSixHaveTheirOwnPlacesAndAFog) {
    for (int stage : {5, 6}) {
        const engine::Vec2 fog = QuestScene::getFogPositionForStage(static_cast<QuestStage>(stage));
        EXPECT_EQ(fog, engine::Vec2(0.f, 260.f)) << stage;
    }
    EXPECT_EQ(QuestScene::enemyPositionForStage(5), engine::Vec2(390.f, 325.f));
    EXPECT_EQ(QuestScene::heroPositionForStage(5), engine::Vec2(330.f, 220.f));
    EXPECT_EQ(QuestScene::heroPositionForStage(6), engine::Vec2(390.f, 250.f));
    // A stage number outside the seven worlds still gets a colour, but its music is null, which a
    // caller has to expect.
    EXPECT_EQ(QuestScene::stageColour(9), engine::Color3B(53, 173, 153));
    EXPECT_EQ(QuestScene::stageMusic(9), nullptr);
}

// ---- strikes and the meter ---------------------------------------------------------------------------

TEST_F(QuestSceneTest, FiveStrikesInAFifthOfASecondWithDamageTwelveRead300) {
    load(3, 30, 3, 1, "{\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":2}}\n");
    QuestScene* quest = open();
    ASSERT_EQ(QuestScene::getPlayerWeaponDPS(), 12);
    quest->calculateDPS(0.2f);  // a reading with no strikes
    EXPECT_FLOAT_EQ(quest->getDPSVal(), 0.f);
    quest->setDPSLabel(0.1f);
    EXPECT_EQ(quest->getDPSValueLabel()->getString(), "0.0");
    for (int i = 0; i < 5; ++i) strike();
    // Five strikes of 12 are 60 damage, and 60 / 0.2 s is 300 a second. The interval is passed in
    // and no frame is stepped after the strikes, so the result does not hang on the clock.
    quest->calculateDPS(0.2f);
    quest->setDPSLabel(0.1f);
    EXPECT_EQ(quest->getDPSValueLabel()->getString(), "300.0");
}

TEST_F(QuestSceneTest, ASixthStrikeWhileFiveEffectsRunDealsDamageWithoutAnEffect) {
    load();
    QuestScene* quest = open();
    Enemy* enemy = quest->getCurrentEnemy();
    // The hit points are raised so that the enemy outlives six strikes and the damage can be read
    // off it.
    enemy->setHP(1000);
    for (int i = 0; i < 6; ++i) strike();
    // Six strikes of 10: the sixth finds no free effect, and the damage is dealt without regard to
    // that.
    EXPECT_FLOAT_EQ(enemy->getcurrentHP(), 1000.f - 60.f);
    int running = 0;
    for (int i = 0; i < QuestScene::kTapEffects; ++i)
        running +=
            quest->getTapEffect(i)->isVisible() && quest->getTapEffect(i)->getNumberOfRunningActions() > 0;
    EXPECT_EQ(running, 5);
    // The effects end within a tenth of a second, and leave nothing behind; the next strike shows one.
    app.stepFrames(10);
    for (int i = 0; i < QuestScene::kTapEffects; ++i) EXPECT_FALSE(quest->getTapEffect(i)->isVisible()) << i;
    strike();
    int again = 0;
    for (int i = 0; i < QuestScene::kTapEffects; ++i)
        again += quest->getTapEffect(i)->getNumberOfRunningActions() > 0;
    EXPECT_EQ(again, 1);
}

TEST_F(QuestSceneTest, ATouchOnTheTrayIsTheTraysAndATouchElsewhereClosesItAndStrikes) {
    load();
    QuestScene* quest = open();
    Enemy* enemy = quest->getCurrentEnemy();
    enemy->setHP(500);
    ToolBox* tray = quest->getToolBox();
    // The shut tray's tab shows at the bottom of the screen: touching it opens the tray, no strike.
    app.tap(384.f, 40.f);
    EXPECT_EQ(tray->getTrayState(), kTrayStateOpen);
    EXPECT_FLOAT_EQ(enemy->getcurrentHP(), 500.f);
    app.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(tray->getPositionY(), tray->getOpenY());
    // One touch does both: it shuts the open tray and still strikes for 10.
    strike();
    EXPECT_EQ(tray->getTrayState(), kTrayStateClosed);
    EXPECT_FLOAT_EQ(enemy->getcurrentHP(), 490.f);
}

// ---- the enemy cycle ------------------------------------------------------------------------------------

TEST_F(QuestSceneTest, TheGeneralComesWhenTheThirdOfAnArmyOfThreeFallsAndAgainAfterThreeMore) {
    load(3, 30);
    QuestScene* quest = open();
    std::vector<int> types;
    for (int i = 0; i < 8; ++i) {
        // The type is noted before the fight, so the list shows the enemies as they came: three of
        // the army and then the general, twice over. The two defeats stay below the three that
        // open the next world, so the stage does not change on the way.
        types.push_back(quest->getCurrentEnemy()->getEnemyType());
        beat(quest);
    }
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(kills(kQuestStageWorld1), 2);
}

TEST_F(QuestSceneTest, AnArmyOfNoneMeansTheGeneralNeverComes) {
    load(0, 30);
    QuestScene* quest = open();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeNormal) << i;
        beat(quest);
    }
}

TEST_F(QuestSceneTest, AnEscapedGeneralChangesNothingAndComesBackAfterAFullArmy) {
    load(3, 30);
    QuestScene* quest = open();
    for (int i = 0; i < 3; ++i) beat(quest);
    ASSERT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeBoss);
    const int coins = UserData::getInstance()->getCoinCount();
    // The countdown follows the wall clock, so 31 seconds are put on that directly, and the frames
    // after it let the general notice that its 30 are over.
    app.advanceWallClock(31.0);
    app.stepFrames(2);
    EXPECT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeNormal);
    EXPECT_EQ(kills(kQuestStageWorld1), 0);
    EXPECT_EQ(UserData::getInstance()->getPlayerStageProgress(), kQuestStageWorld1);
    EXPECT_TRUE(quest->getRewardsWaiting().empty());
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins);
    // The count of the army starts from zero again. The enemy now in front is the first of three,
    // so the general is due when the third falls.
    for (int i = 0; i < 2; ++i) {
        beat(quest);
        EXPECT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeNormal);
    }
    beat(quest);
    EXPECT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeBoss);
}

struct RepeatCase {
    int kills, unlock, expected;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.kills << " earlier defeats, " << c.unlock << " to unlock";
}

class RepeatFight : public ::testing::TestWithParam<RepeatCase> {};

// Each raise is 40 % on top of the last. With 3 defeats to unlock at most two count, so 1000
// becomes 1400 and then 1960. An unlock count of 1 leaves no raise; a count of 0 sets no limit, so
// 2 defeats give 1960. A result too large for an int stops at 2147483647.
TEST_P(RepeatFight, RaisesTheGeneralsHitPointsOncePerEarlierDefeatUpToTheUnlockCountLessOne) {
    EXPECT_EQ(QuestScene::repeatFightHitPoints(1000, GetParam().kills, GetParam().unlock, 40),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatFight,
                         ::testing::Values(RepeatCase{5, 3, 1960}, RepeatCase{1, 3, 1400},
                                           RepeatCase{0, 3, 1000}, RepeatCase{5, 1, 1000},
                                           RepeatCase{2, 0, 1960}, RepeatCase{1000000000, 0, 2147483647}),
                         [](const auto& info) {
                             return std::to_string(info.param.kills) + "Defeats" +
                                    std::to_string(info.param.unlock) + "ToUnlock";
                         });

TEST_F(QuestSceneTest, AGeneralSpawnsStrongerForEachEarlierDefeat) {
    load(1, 30, 3);
    // The stored count has to be there before the general comes. Of these 5 defeats two count, as
    // 3 are needed to unlock, hence the 1960 below.
    engine::StoredSettings::getInstance()->setIntegerForKey("BossKilledStage_0", 5);
    QuestScene* quest = open();
    beat(quest);
    ASSERT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeBoss);
    EXPECT_EQ(quest->getCurrentEnemy()->getHP(), 1960);
}

// ---- a general beaten ----------------------------------------------------------------------------------

TEST_F(QuestSceneTest, AQuickDefeatIsRatedBestAndDropsALifeCoinsAndStones) {
    // With 100 seconds on the clock, seconds gone are also per cent gone.
    load(1, 100);
    QuestScene* quest = open();
    beat(quest);
    ASSERT_EQ(quest->getCurrentEnemy()->getEnemyType(), kEnemyTypeBoss);
    // 20 s gone: a shade under 80 % of the countdown left, above the 75 % bracket.
    app.advanceWallClock(20.0);
    app.stepFrames(1);
    // The percentage is cut to a whole number: the stepped frame takes the value just below 80,
    // which then reads 79.
    EXPECT_EQ(quest->getCurrentEnemy()->getTimerBarPercent(), 79);
    EXPECT_EQ(quest->getBossKillPerformance(), kPerformanceBest);
    beat(quest);
    EXPECT_EQ(kills(kQuestStageWorld1), 1);
    // One sound serves the whole drop, not one for each of its twelve coin pieces.
    EXPECT_EQ(app.audio().timesPlayed(QuestScene::kDefeatSound), 1u);
    EXPECT_EQ(app.audio().timesPlayed(QuestScene::kCoinSound), 1u);
    std::map<int, int> kinds;
    for (EnemyReward* r : quest->getRewardsWaiting()) ++kinds[r->getRewardType()];
    EXPECT_EQ(kinds[kRewardLife], 1);
    EXPECT_EQ(kinds[kRewardCoins], 12);
    EXPECT_EQ(kinds[kRewardEarthStone] + kinds[kRewardFireStone] + kinds[kRewardWaterStone] +
                  kinds[kRewardWindStone],
              3);
    EXPECT_EQ(quest->getRoundInfoLabel()->getString(), "Boss Defeated : (1/3) times");
}

TEST_F(QuestSceneTest, AFairlySlowDefeatAtSeventyFivePercentIsRatedGood) {
    load(1, 100);
    QuestScene* quest = open();
    beat(quest);
    // 25 of 100 seconds gone leave no more than 75 %, which is not above the best bracket. Eight
    // coin pieces instead of twelve follow from that.
    app.advanceWallClock(25.0);
    app.stepFrames(1);
    EXPECT_EQ(quest->getBossKillPerformance(), kPerformanceGood);
    beat(quest);
    int coins = 0;
    for (EnemyReward* r : quest->getRewardsWaiting()) coins += r->getRewardType() == kRewardCoins;
    EXPECT_EQ(coins, 8);
}

TEST_F(QuestSceneTest, TouchedRewardsGoIntoTheRecordAtOnceAndAreSynced) {
    load(1, 30);
    UserData* user = UserData::getInstance();
    user->setCoinCount(100);
    user->setLivesCount(3);
    QuestScene* quest = open();
    beat(quest);
    beat(quest);
    // The values are added up before the collecting, as a reward goes once it is touched and these
    // pointers are not to be used after that.
    const std::vector<EnemyReward*> waiting = quest->getRewardsWaiting();
    ASSERT_FALSE(waiting.empty());
    int coins = 0, lives = 0, earth = 0, fire = 0, water = 0, wind = 0;
    for (EnemyReward* r : waiting) {
        const int v = r->getValue();
        switch (r->getRewardType()) {
            case kRewardCoins:
                coins += v;
                break;
            case kRewardLife:
                lives += v;
                break;
            case kRewardEarthStone:
                earth += v;
                break;
            case kRewardFireStone:
                fire += v;
                break;
            case kRewardWaterStone:
                water += v;
                break;
            case kRewardWindStone:
                wind += v;
                break;
        }
    }
    // Events from the fight are discarded, so that the count below is of the collecting alone: one
    // event for each reward.
    events.clear();
    const size_t savesBefore = cloud.saves().size();
    collectAll(quest);
    EXPECT_TRUE(quest->getRewardsWaiting().empty());
    EXPECT_EQ(user->getCoinCount(), 100 + coins);
    EXPECT_EQ(user->getLivesCount(), 3 + lives);
    EXPECT_EQ(user->getNumEarthMateria(), earth);
    EXPECT_EQ(user->getNumFireMateria(), fire);
    EXPECT_EQ(user->getNumWaterMateria(), water);
    // The wind stone is stored as air Materia; the other three keep their names.
    EXPECT_EQ(user->getNumAirMateria(), wind);
    ASSERT_EQ(events.size(), waiting.size());
    int lifeEvents = 0;
    for (const Event& e : events) {
        EXPECT_EQ(e.detail, "SecondaryGameplayReward");
        lifeEvents += e.kind == kEventLifeSource;
    }
    EXPECT_EQ(lifeEvents, 1);
    // Each touch copies the record into the game object (no save asked for until the scene goes).
    EXPECT_GT(cloud.saves().size(), savesBefore);
    EXPECT_EQ(cloud.get("CoinCount").asInt(), 100 + coins);
}

TEST_F(QuestSceneTest, LeavingWithRewardsStillOnTheGroundForfeitsThem) {
    load(1, 30);
    QuestScene* quest = open();
    beat(quest);
    beat(quest);
    ASSERT_FALSE(quest->getRewardsWaiting().empty());
    app.runScene(engine::Scene::create());
    app.stepFrames(3);
    // The record still has what it started with, no coins and five lives: nothing is credited on
    // the way out.
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 0);
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 5);
}

// ---- stage progress and the advance in place ---------------------------------------------------------

TEST_F(QuestSceneTest, EnoughDefeatsOpenTheNextStageInPlaceAndItsTablesRateTheRewards) {
    load(1, 30, 1);
    // The second world's rewards differ: a thousand coins, in pieces of 50, and no stones.
    EnemyRewardsManager::clearCatalogueForTests();
    std::string rewards = "[";
    rewards.append(quest_test::rewardRecord())
        .append(",")
        .append(quest_test::rewardRecord("[1000, 1000, 1000, 1000]", "[75, 50, 25, 0]", 0, 50));
    for (int i = 2; i < 7; ++i) rewards.append(",").append(quest_test::rewardRecord());
    EnemyRewardsManager::initRewardsDataFromGameData(quest_test::parse(rewards + "]"));

    QuestScene* quest = open();
    beat(quest);
    beat(quest);
    UserData* user = UserData::getInstance();
    EXPECT_EQ(user->getPlayerStageProgress(), kQuestStageWorld2);
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld2);
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level2.mp3");
    EXPECT_EQ(quest->getStageColour(), engine::Color3B(50, 167, 158));
    EXPECT_EQ(quest->getFog()->getPosition(), engine::Vec2(0.f, 240.f));
    // The new fog shows whole, though the first stage's was narrower.
    EXPECT_FLOAT_EQ(quest->getFog()->getContentSize().width,
                    quest->getFog()->getTexture()->getContentSize().width);
    EXPECT_FLOAT_EQ(quest->getFog()->getContentSize().width, 768.f);
    EXPECT_TRUE(quest->getStageUnlockedBanner()->isVisible());
    // The hero stays; the next enemy is the new stage's.
    EXPECT_EQ(quest->getHero()->getPosition(), engine::Vec2(390.f, 300.f));
    // Stages count from zero, so index 1 asks for the hit points of the second world.
    EXPECT_EQ(quest->getCurrentEnemy()->getHP(),
              EnemiesManager::getEnemyDataForEnemyId(quest->getCurrentEnemy()->getEnemyId())
                  .getHitPointsForStage(1));
    int coins = 0;
    for (EnemyReward* r : quest->getRewardsWaiting())
        if (r->getRewardType() == kRewardCoins) {
            EXPECT_EQ(r->getValue(), 50);
            ++coins;
        }
    // 1000 coins in pieces of 50 make 20 pieces. The first world's table gives twelve at best, so
    // the advance has to come before the drop is made up; the other way round, this defeat would
    // be paid by the old table.
    EXPECT_EQ(coins, 20);
    // The raised progress went to the cloud at once.
    EXPECT_EQ(cloud.get("PlayerStageProgress").asInt(), 1);
}

TEST_F(QuestSceneTest, AnAdvanceIntoAWorldStillLockedRaisesProgressButKeepsTheStage) {
    load(1, 30, 1, 99);
    QuestScene* quest = open();
    beat(quest);
    beat(quest);
    // Progress and stage part here: the defeats raise the progress, but entering the world also
    // needs the player's level.
    EXPECT_EQ(UserData::getInstance()->getPlayerStageProgress(), kQuestStageWorld2);
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld1);
    EXPECT_FALSE(quest->getStageUnlockedBanner()->isVisible());
    EXPECT_EQ(quest->getRoundInfoLabel()->getString(), "Reach Level 99 to unlock the next Stage!");
}

TEST_F(QuestSceneTest, ADefeatBelowTheStageProgressStoresTheKillOnly) {
    load(1, 30, 1);
    // Progress is set above the stage that is played. The defeat adds to that stage's own count,
    // but progress is not set to the stage after it, which would take the player back from world 3
    // to world 2.
    UserData::getInstance()->setPlayerStageProgress(kQuestStageWorld3);
    QuestScene* quest = open(kQuestStageWorld1);
    beat(quest);
    beat(quest);
    EXPECT_EQ(kills(kQuestStageWorld1), 1);
    EXPECT_EQ(UserData::getInstance()->getPlayerStageProgress(), kQuestStageWorld3);
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld1);
}

TEST_F(QuestSceneTest, AdvancesStopAtTheSixthStage) {
    load(1, 30, 1);
    UserData* user = UserData::getInstance();
    user->setPlayerStageProgress(kQuestStageWorld6);
    QuestScene* fromSix = open(kQuestStageWorld6);
    beat(fromSix);
    beat(fromSix);
    // Progress reaches the seventh world, which is the last. A general beaten there has nowhere to
    // lead, so progress and stage both stay and the label changes instead.
    EXPECT_EQ(user->getPlayerStageProgress(), kQuestStageWorld7);
    EXPECT_EQ(fromSix->getUserStage(), kQuestStageWorld7);

    // Opening a second quest takes the place of the first one's scene, so fromSix is not used from
    // here on.
    QuestScene* last = open(kQuestStageWorld7);
    beat(last);
    beat(last);
    EXPECT_EQ(user->getPlayerStageProgress(), kQuestStageWorld7);
    EXPECT_EQ(last->getUserStage(), kQuestStageWorld7);
    EXPECT_EQ(last->getRoundInfoLabel()->getString(), "Congratz! All Worlds Unlocked!");
}

// ---- the weapon tray -------------------------------------------------------------------------------------

TEST_F(QuestSceneTest, ATapOnAWeaponInTheOpenTrayPutsItInHandButASwipeDoesNot) {
    load(3, 30, 3, 1,
         "{\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":0},\"W1\":{\"isWeaponForged\":true,"
         "\"weaponUpgradedLevel\":1}}\n");
    QuestScene* quest = open();
    ToolBox* tray = quest->getToolBox();
    app.tap(384.f, 40.f);
    app.stepSeconds(0.5);
    TrayWeapon* hammer = tray->getTrayWeapon(kWeaponHammer);
    ASSERT_TRUE(hammer->getIsPossessed());
    EXPECT_EQ(hammer->getStarCount(), 1);
    // The rectangle is in the tray's coordinates, so its centre is converted before it can serve
    // as a touch.
    const engine::Rect r = tray->getWeaponRectInTray(hammer);
    const engine::Vec2 centre = tray->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
    // A swipe of 30 points across it chooses nothing.
    app.drag(centre, centre + engine::Vec2(30.f, 0.f), 4);
    EXPECT_EQ(UserData::getInstance()->getWeaponEquipped(), kWeaponDagger);
    app.stepSeconds(1.0);
    // The swipe may have moved the row, so after a second's rest the weapon's place is measured
    // again instead of using the old centre.
    const engine::Rect again = tray->getWeaponRectInTray(hammer);
    const engine::Vec2 at = tray->convertToWorldSpace(engine::Vec2(again.getMidX(), again.getMidY()));
    app.tap(at);
    EXPECT_EQ(UserData::getInstance()->getWeaponEquipped(), kWeaponHammer);
    EXPECT_EQ(tray->getSelectedWeapon(), kWeaponHammer);
    EXPECT_EQ(quest->getHero()->getCurrentWeapon(), kWeaponHammer);
    // 21 is the hammer's damage at level 1; the dagger showed 10.
    EXPECT_EQ(quest->getStrikeDamageLabel()->getString(), "21");
    EXPECT_EQ(cloud.get("WeaponEquipped").asInt(), 1);
}

// ---- tutorials and the way out --------------------------------------------------------------------------

TEST_F(QuestSceneTest, TheQuestsThreeTutorialsComeOnceEachAndTheGeneralsClockWaitsForItsOwn) {
    load(1, 30);
    // SetUp has marked the three as shown. With the marks removed the quest treats the player as
    // new to them.
    for (int id : {kTutorialQuestTap, kTutorialQuestGeneralClock, kTutorialQuestGenerals})
        engine::StoredSettings::getInstance()->removeKey(
            TutorialManager::shownKey(static_cast<TutorialID>(id)));
    UserData::getInstance()->setHintsStatus(false);  // the quest shows them all the same
    QuestScene* quest = open();
    Tutorial* tap = quest->getTutorialShowing();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getTutorialID(), kTutorialQuestTap);
    app.stepSeconds(1.0);
    app.tap(centreOf(tap->getOkButton()));
    app.stepSeconds(1.0);
    EXPECT_EQ(quest->getTutorialShowing(), nullptr);

    beat(quest);
    auto* boss = dynamic_cast<Boss*>(quest->getCurrentEnemy());
    ASSERT_NE(boss, nullptr);
    Tutorial* clock = quest->getTutorialShowing();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getTutorialID(), kTutorialQuestGeneralClock);
    EXPECT_TRUE(boss->isTimerPaused());
    // The clock is read while it is held and again five seconds later to show that it stands
    // still. Once the tutorial is dismissed it runs on, so the time left falls below this reading.
    const float left = boss->getLifeTimeRemaining();
    app.stepSeconds(5.0);
    EXPECT_FLOAT_EQ(boss->getLifeTimeRemaining(), left);
    app.tap(centreOf(clock->getOkButton()));
    app.stepSeconds(1.0);
    EXPECT_FALSE(boss->isTimerPaused());
    EXPECT_LT(boss->getLifeTimeRemaining(), left);

    // The last of the three comes with the first general's defeat.
    beat(quest);
    Tutorial* generals = quest->getTutorialShowing();
    ASSERT_NE(generals, nullptr);
    EXPECT_EQ(generals->getTutorialID(), kTutorialQuestGenerals);
    for (int id : {kTutorialQuestTap, kTutorialQuestGeneralClock, kTutorialQuestGenerals})
        EXPECT_TRUE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(static_cast<TutorialID>(id)));
}

TEST_F(QuestSceneTest, TheBackButtonLeadsToTheMainMenuWithTheHUD) {
    load();
    QuestScene* quest = open();
    engine::ui::Button* back = HUD::getInstance()->getBackButton();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(HUD::getInstance()->getParent(), quest);
    app.tap(centreOf(back));
    app.stepSeconds(1.5);
    MenuScene* menu = findMenu(app.runningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypeMainMenu);
}

TEST_F(QuestSceneTest, TheMenusQuestButtonOpensTheQuestOnTheHighestOpenWorld) {
    load(3, 30, 1, 99);  // world 2 needs level 99
    UserData* user = UserData::getInstance();
    user->setPlayerStageProgress(kQuestStageWorld2);
    user->setHintsStatus(false);
    engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
    app.runScene(MenuScene::createScene());
    app.stepSeconds(1.0);
    MenuScene* menu = findMenu(app.runningScene());
    ASSERT_NE(menu, nullptr);
    app.tap(centreOf(menu->getQuestButton()));
    app.stepSeconds(1.0);
    QuestScene* quest = nullptr;
    for (engine::Node* child : app.runningScene()->getChildren())
        if (auto* q = dynamic_cast<QuestScene*>(child)) quest = q;
    ASSERT_NE(quest, nullptr);
    // Progress has reached world 2, but it is still shut: the quest steps down to world 1.
    EXPECT_EQ(quest->getUserStage(), kQuestStageWorld1);
    EXPECT_TRUE(user->getIsQuestPlayed());
}

TEST_F(QuestSceneTest, LeavingTheQuestSavesTheRecord) {
    load();
    open();
    // The count is taken with the quest already open, so the difference is what leaving it saves,
    // not what the opening may have asked for.
    const size_t before = cloud.host().callCount("saveGameObjectEventually");
    app.runScene(engine::Scene::create());
    app.stepFrames(3);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), before + 1);
}

// ---- what it looks like ---------------------------------------------------------------------------

struct QuestLookCase {
    // Serves as the case's name and as part of the screenshot's file name, so it must be unique
    // and fit for both.
    const char* name;
    engine::Size frame;
    QuestStage stage;
};

void PrintTo(const QuestLookCase& c, std::ostream* os) {
    *os << c.name;
}

class QuestSceneLookTest : public QuestSceneTest, public ::testing::WithParamInterface<QuestLookCase> {
protected:
    // The frame size has to reach the application when that is built, so it is passed up from the
    // constructor; Google Test has set the parameter by then.
    QuestSceneLookTest() : QuestSceneTest(test_support::optionsForFrame(GetParam().frame)) {}

    struct Piece {
        std::string name;
        engine::Rect box;
    };
    // What stays on the screen through the fight: the HUD, the shut tray's top, the labels under the stage.
    std::vector<Piece> fixedPieces(QuestScene* quest) const {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const float hud = static_cast<float>(HUD::getInstance()->getHUDHeight());
        engine::Rect tray = test_support::screenBox(quest->getToolBox());
        // The shut tray starts below the screen, so its y is negative and adding it cuts off the
        // hidden part: a height of 300 at y -238 leaves 62.
        tray.size.height += tray.origin.y;  // only the part above the screen's foot shows
        tray.origin.y = 0.f;
        // The HUD's box is worked out from its height as a strip across the top of the screen,
        // while the labels are measured where they stand.
        return {{"HUD", engine::Rect(0, visible.height - hud, visible.width, hud)},
                {"tray", tray},
                {"Damage/Sec", test_support::screenBox(quest->getDPSTitleLabel())},
                {"Strike Damage", test_support::screenBox(quest->getStrikeDamageTitleLabel())},
                {"damage per second", test_support::screenBox(quest->getDPSValueLabel())},
                {"strike damage", test_support::screenBox(quest->getStrikeDamageLabel())},
                {"round info", test_support::screenBox(quest->getRoundInfoLabel())}};
    }
    static void expectApart(const std::vector<Piece>& pieces) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            // A label without text would have no width and could overlap nothing, so its place
            // would go unchecked; the width is therefore tested first.
            EXPECT_GT(pieces[i].box.size.width, 0.f) << pieces[i].name;
            // j starts after i, so a pair is compared once and no piece with itself.
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(test_support::overlap(pieces[i].box, pieces[j].box))
                    << pieces[i].name << " and " << pieces[j].name;
        }
    }
};

TEST_P(QuestSceneLookTest, NothingCoversAnythingElseFromTheFightToTheRewardsOnTheGround) {
    load(1, 30);
    // A stage below the progress: its general's defeat moves nothing on.
    UserData::getInstance()->setPlayerStageProgress(kQuestStageWorld7);
    QuestScene* quest = open(GetParam().stage);
    ASSERT_NE(quest, nullptr);

    // The fight: the enemy and its health bar clear of the labels.
    std::vector<Piece> fight = fixedPieces(quest);
    EnemyDataDisplay* display = quest->getCurrentEnemy()->getMetaDisplayLayer();
    fight.push_back({"enemy", test_support::screenBox(quest->getCurrentEnemy())});
    fight.push_back({"health bar", test_support::screenBox(display->getHealthFrame())});
    expectApart(fight);

    // The general, once its banner has crossed: its countdown and name above it, clear of it.
    beat(quest);
    auto* general = dynamic_cast<Boss*>(quest->getCurrentEnemy());
    ASSERT_NE(general, nullptr);
    // 3.2 seconds let the banner cross and are well within the 30 on the general's clock, so it is
    // still there to be measured.
    app.stepSeconds(3.2);
    // The general has a display of its own, so the pointer from the first enemy is replaced. The
    // labels are measured again too, as their texts may have changed since the fight began.
    display = general->getMetaDisplayLayer();
    std::vector<Piece> boss = fixedPieces(quest);
    boss.push_back({"general", test_support::screenBox(general)});
    boss.push_back({"health bar", test_support::screenBox(display->getHealthFrame())});
    boss.push_back({"countdown", test_support::screenBox(display->getCountdownLabel())});
    boss.push_back({"name", test_support::screenBox(display->getNameLabel())});
    expectApart(boss);

    // Its rewards on the ground: none of them lies on a label.
    beat(quest);
    // A reward flies for about a second, so after 1.2 they have landed and their boxes are where
    // they will stay.
    app.stepSeconds(1.2);
    const std::vector<EnemyReward*> rewards = quest->getRewardsWaiting();
    ASSERT_FALSE(rewards.empty());
    const std::vector<Piece> fixed = fixedPieces(quest);
    for (EnemyReward* reward : rewards) {
        ASSERT_TRUE(reward->hasLanded());
        const engine::Rect box = test_support::screenBox(reward);
        // The rewards are held against the fixed pieces but not against one another: on the ground
        // they may overlap.
        for (const Piece& piece : fixed)
            EXPECT_FALSE(test_support::overlap(box, piece.box))
                << "a reward at x " << box.getMidX() << " and " << piece.name;
    }
    test_support::expectScreenshot(app, std::string("quest_rewards_") + GetParam().name + ".png");
}

// Two frame sizes by two worlds. World 6 is in because its enemy and hero stand in other places
// than those of world 1.
INSTANTIATE_TEST_SUITE_P(
    Frames, QuestSceneLookTest,
    ::testing::Values(QuestLookCase{"TallWorld1", test_support::kTallFrame, kQuestStageWorld1},
                      QuestLookCase{"SmallWorld1", test_support::kSmallFrame, kQuestStageWorld1},
                      QuestLookCase{"TallWorld6", test_support::kTallFrame, kQuestStageWorld6},
                      QuestLookCase{"SmallWorld6", test_support::kSmallFrame, kQuestStageWorld6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
