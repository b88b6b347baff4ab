// The enemy catalogue, the enemies and generals on the stage, and their status displays.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Quest/Boss.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyDataDisplay.h"
#include "Quest/NormalEnemy.h"
#include "Quest/QuestTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"

namespace {

using quest_test::Problems;

// Passed to the managers and displays below, and the start of some expected positions: the health
// frame, for one, sits 240 below it, at 896.
const engine::Vec2 kSpawn(384.f, 1136.f);

// Adds to the quest fixture a loader for the enemy catalogue and a way to put an enemy on the
// scene. The catalogue is reached through static functions, so a test loads the section it needs
// before it looks anything up.
class EnemiesTest : public quest_test::QuestTest {
protected:
    void loadEnemies(const std::string& section = quest_test::enemySection()) {
        EnemiesManager::initDataFromGameData(quest_test::parse(section));
    }
    // An enemy on the running scene, as the quest scene puts it there.
    template <typename T>
    T* show(T* enemy) {
        // An EXPECT with a separate return, because a GoogleTest ASSERT cannot leave a function
        // that returns a value.
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        scene->addChild(enemy);
        // The display goes into the scene beside the enemy, not under it, so it is not among the
        // enemy's children and is not shrunk by the enemy's scale.
        scene->addChild(enemy->getMetaDisplayLayer());
        return enemy;
    }
    size_t timeRunOutSounds() { return app.audio().timesPlayed(Boss::kTimeRunOutSound); }
};

// ---- the catalogue ----------------------------------------------------------------------------

TEST_F(EnemiesTest, AFullSectionInOrderReadsWithoutProblems) {
    // Stands before the load so that it is there to collect what the load reports.
    Problems problems;
    loadEnemies();
    EXPECT_TRUE(problems.empty()) << problems.describe();
    const EnemyData fox = EnemiesManager::getEnemyDataForEnemyId(kEnemyDrummerFox);
    EXPECT_EQ(fox.getEnemyName(), "Foe1");
    EXPECT_EQ(fox.getHitPointsForStage(0), 20);
    // The sample records gain 100 hit points per stage, so 20 at stage 0 becomes 620 at stage 6.
    EXPECT_EQ(fox.getHitPointsForStage(6), 620);
    const EnemyData general = EnemiesManager::getEnemyDataForEnemyId(kEnemyGeneralTrubbul);
    EXPECT_EQ(general.getEnemyLifeTime(), 30);
    EXPECT_EQ(general.getEnemyArmyCount(), 3);
    EXPECT_EQ(EnemiesManager::getBossIDForStage(0), 11);
    EXPECT_EQ(EnemiesManager::getBossIDForStage(6), 17);
    // The seven stages run from 0 to 6 and their generals from 11 to 17; a stage past the last
    // answers -1.
    EXPECT_EQ(EnemiesManager::getBossIDForStage(7), -1);
}

// One way to spoil the enemy section. The section text is already broken; path and problem say
// where the complaint must point and which words it must hold.
struct BrokenEnemies {
    const char* name;
    std::string section;
    std::string path;
    std::string problem;
};

// GoogleTest picks this up by its name and signature, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const BrokenEnemies& c, std::ostream* os) {
    *os << c.name;
}

// Replaces the first match only, and the text has to be there: a failed find returns npos, and
// std::string::replace throws std::out_of_range for it.
std::string replacedIn(const std::string& section, const std::string& what, const std::string& with) {
    std::string s = section;
    s.replace(s.find(what), what.size(), with);
    return s;
}

class EnemySectionProblems : public EnemiesTest, public ::testing::WithParamInterface<BrokenEnemies> {};

TEST_P(EnemySectionProblems, AreNamedByTheirPath) {
    Problems problems;
    loadEnemies(GetParam().section);
    EXPECT_TRUE(problems.at(GetParam().path, GetParam().problem)) << problems.describe();
    // Whatever was wrong, every look-up answers something a fight can use.
    for (int id = 0; id < kEnemyCount; ++id) {
        const EnemyData d = EnemiesManager::getEnemyDataForEnemyId(static_cast<Enemies>(id));
        for (int stage = 0; stage < kQuestStageCount; ++stage) EXPECT_GE(d.getHitPointsForStage(stage), 1);
        // Ordinary enemies have no countdown, so a positive life time is asked of the generals
        // alone.
        if (id >= kFirstGeneralId) {
            EXPECT_GT(d.getEnemyLifeTime(), 0);
        }
    }
}

// Built during static initialisation, so enemySection() must not depend on a global of another
// source file that needs running code to set up.
const std::string kSection = quest_test::enemySection();

// Paths count positions from 0 while the messages count worlds from 1: enemyHp[2] is the value for
// world 3, and general 13 is the one for world 3, since 11 belongs to world 1. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySectionProblems,
    ::testing::Values(
        BrokenEnemies{"MissingHitPointsForAWorld",
                      replacedIn(kSection, "[30,130,230,330,430,530,630]", "[30,130]"), "Enemy[2].enemyHp[2]",
                      "no hit points for world 3"},
        BrokenEnemies{"ZeroHitPoints", replacedIn(kSection, "[30,130,", "[0,130,"), "Enemy[2].enemyHp[0]",
                      "read as 1"},
        BrokenEnemies{"AGeneralMissing", replacedIn(kSection, "\"enemyId\": 13,", "\"enemyId\": 40,"),
                      "Enemy", "world 3 has no general"},
        BrokenEnemies{"AGeneralWithoutTime",
                      replacedIn(kSection, "\"enemyId\": 12, \"enemyName\": \"Gen12\", \"enemyTimer\": 30",
                                 "\"enemyId\": 12, \"enemyName\": \"Gen12\", \"enemyTimer\": 0"),
                      "Enemy[12].enemyTimer", "read as 30"},
        BrokenEnemies{"AGeneralWhoNeverComes",
                      replacedIn(kSection, "\"Gen14\", \"enemyTimer\": 30, \"enemyArmyCount\": 3",
                                 "\"Gen14\", \"enemyTimer\": 30, \"enemyArmyCount\": 0"),
                      "Enemy[14].enemyArmyCount", "never comes"},
        BrokenEnemies{"NotAnArray", "{}", "Enemy", "expected an array"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemiesTest, AListOutOfOrderStillGivesEachEnemyItsOwnRecord) {
    Problems problems;
    std::string section = quest_test::enemySection();
    // The placeholder keeps the two ids apart during the swap. If 3 were turned into 4 directly,
    // two records would carry id 4, and the next replacement would find the first of them and turn
    // it back.
    section = replacedIn(section, "\"enemyId\": 3,", "\"enemyId\": @,");
    section = replacedIn(section, "\"enemyId\": 4,", "\"enemyId\": 3,");
    section = replacedIn(section, "\"enemyId\": @,", "\"enemyId\": 4,");
    loadEnemies(section);
    EXPECT_TRUE(problems.at("Enemy[3].enemyId", "out of order")) << problems.describe();
    // Position 3 held enemy 4's record (50 hit points) and position 4 enemy 3's (40).
    EXPECT_EQ(EnemiesManager::getEnemyDataForEnemyId(kEnemyWingedPig).getHitPointsForStage(0), 40);
    EXPECT_EQ(EnemiesManager::getEnemyDataForEnemyId(kEnemyThreeEyedJaguar).getHitPointsForStage(0), 50);
}

TEST_F(EnemiesTest, AnIdOfEighteenOrMoreIsSkippedWithoutMovingTheOthers) {
    Problems problems;
    std::string section = quest_test::enemySection();
    // Position 1 is just behind the opening bracket, so the stray record becomes entry 0 and
    // pushes the others one place on. The first and the last enemy must still be found under their
    // own ids.
    section.insert(1, quest_test::enemyEntry(18, "Stray", 0, 0, "[9,9,9,9,9,9,9]") + ",");
    loadEnemies(section);
    EXPECT_TRUE(problems.at("Enemy[0].enemyId", "skipped")) << problems.describe();
    EXPECT_EQ(EnemiesManager::getEnemyDataForEnemyId(kEnemyPottedPlantDemon).getEnemyName(), "Foe0");
    EXPECT_EQ(EnemiesManager::getEnemyDataForEnemyId(kEnemyGeneralBoltts).getEnemyName(), "Gen17");
}

TEST_F(EnemiesTest, AStageDrawsOnlyFromItsPoolAndAnEnemyTheDataLacksNeverComes) {
    // Renumbers the record of enemy 4 to an id that does not exist, which leaves the winged pig
    // without data. The pool of stage 0 must then shrink to the other three instead of offering an
    // enemy without a record.
    std::string section = replacedIn(quest_test::enemySection(), "\"enemyId\": 4,", "\"enemyId\": 44,");
    loadEnemies(section);
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    EXPECT_EQ(manager->getPoolForStage(0),
              (std::vector<Enemies>{kEnemyPottedPlantDemon, kEnemyDrummerFox, kEnemyEvilFisherMan}));
    EXPECT_EQ(manager->getArmyCountForStage(0), 3);
    // A fixed seed makes the random draws repeatable from run to run. Twelve draws from a pool of
    // three give an enemy that should not be there a good chance to turn up.
    srand48(5);
    for (int i = 0; i < 12; ++i) {
        NormalEnemy* enemy = manager->getEnemyForStage(0);
        ASSERT_NE(enemy, nullptr);
        EXPECT_NE(enemy->getEnemyId(), kEnemyWingedPig);
        EXPECT_FLOAT_EQ(enemy->getScale(), 0.8f);
        EXPECT_EQ(enemy->getHP(),
                  EnemiesManager::getEnemyDataForEnemyId(enemy->getEnemyId()).getHitPointsForStage(0));
        EXPECT_EQ(enemy->getEnemyName(), "Foe" + std::to_string(enemy->getEnemyId()));
        EXPECT_EQ(enemy->getEnemyType(), kEnemyTypeNormal);
    }
    // Counts the enemies handed out so far, one per draw. It is read before the request for stage
    // 9, which has no enemies and answers null.
    EXPECT_EQ(manager->getEnemyCountForStage(), 12);
    EXPECT_EQ(manager->getEnemyForStage(9), nullptr);
}

// ---- an enemy under the hero's strikes ----------------------------------------------------------

struct HitCase {
    const char* name;
    int hp;
    std::vector<int> strikes;
    float currentAfter;
    bool dead;
    // Kept apart from currentAfter because the two differ after an overshoot: the hit points are
    // held at 0 while the text goes below it.
    std::string shown;
    float barPercent;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class EnemyHits : public EnemiesTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHits, LowerTheHitPointsNeverBelowZero) {
    loadEnemies();
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    NormalEnemy* enemy = show(manager->getEnemyForStage(0));
    ASSERT_NE(enemy, nullptr);
    // Overrides the catalogue's value, so it does not matter which enemy of the stage was drawn.
    enemy->setHP(GetParam().hp);
    for (int damage : GetParam().strikes) enemy->hitEnemy(damage);
    EXPECT_FLOAT_EQ(enemy->getcurrentHP(), GetParam().currentAfter);
    EXPECT_EQ(enemy->getIsDead(), GetParam().dead);
    EXPECT_EQ(enemy->getMetaDisplayLayer()->getHitPointText()->getString(), GetParam().shown);
    EXPECT_FLOAT_EQ(enemy->getMetaDisplayLayer()->getLoadingBar()->getPercent(), GetParam().barPercent);
    // Strikes lower the current hit points; the full amount stays as it was set, since the bar's
    // percentage is taken from it.
    EXPECT_EQ(enemy->getHP(), GetParam().hp);
}

// The bar shows whole percents, cut off: 1200 of 1234 is 97.24 and reads 97. In the last case 60 -
// 50 - 15 gives the -5 that the text shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHits,
    ::testing::Values(HitCase{"PartOfTheWay", 1234, {34}, 1200.f, false, "1200.00", 97.f},
                      // Exactly to 0 defeats the enemy without the dead flag.
                      HitCase{"ExactlyToZero", 60, {30, 30}, 0.f, false, "0.00", 0.f},
                      // Beyond: held at 0, flagged, the overshoot shown for a moment.
                      HitCase{"Beyond", 60, {50, 15}, 0.f, true, "-5.00", 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemiesTest, AStrikeShowsItsDamageRisingAndThenGone) {
    loadEnemies();
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    NormalEnemy* enemy = show(manager->getEnemyForStage(1));
    // Taken after the enemy is on the scene, so that the strike's label is the one difference. It
    // is added last, which is why back() finds it.
    const size_t before = enemy->getChildrenCount();
    enemy->hitEnemy(12);
    ASSERT_EQ(enemy->getChildrenCount(), before + 1);
    auto* label = dynamic_cast<engine::Label*>(enemy->getChildren().back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12");
    const float startY = label->getPositionY();
    app.stepSeconds(0.25);
    EXPECT_GT(label->getPositionY(), startY + 50.f);
    // 0.65 s after the strike the label has removed itself, so the label pointer must not be used
    // from here on.
    app.stepSeconds(0.4);
    EXPECT_EQ(enemy->getChildrenCount(), before);
}

TEST_F(EnemiesTest, AnOrdinaryEnemysDisplayShowsOnlyItsHealth) {
    loadEnemies();
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    NormalEnemy* enemy = show(manager->getEnemyForStage(0));
    EnemyDataDisplay* display = enemy->getMetaDisplayLayer();
    ASSERT_NE(display->getHealthFrame(), nullptr);
    EXPECT_FLOAT_EQ(display->getHealthFrame()->getPositionY(), kSpawn.y - 240.f);
    EXPECT_EQ(display->getNameLabel()->getString(), "");
    EXPECT_FALSE(display->getCountdownLabel()->isVisible());
    EXPECT_FALSE(display->getBanner()->isVisible());
    // An ordinary enemy's gauge is never built, whereas a general's exists from the start but is
    // hidden.
    EXPECT_EQ(display->getTimerGauge(), nullptr);
    EXPECT_EQ(display->getHitPointText()->getString(),
              engine::stringFormat("%.2f", static_cast<double>(enemy->getHP())));
}

// ---- a general and its countdown ------------------------------------------------------------------

TEST_F(EnemiesTest, AGeneralArrivesWithItsBannerNameAndCountdown) {
    loadEnemies();
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    Boss* boss = show(manager->getBossForStage(0));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getEnemyType(), kEnemyTypeBoss);
    EXPECT_EQ(boss->getHP(), 1000);
    // The display keeps the built-in name; the record's name is the enemy's.
    EnemyDataDisplay* display = boss->getMetaDisplayLayer();
    EXPECT_EQ(display->getNameLabel()->getString(), "General Trubbul");
    EXPECT_EQ(boss->getEnemyName(), "Gen11");
    EXPECT_TRUE(display->getCountdownLabel()->isVisible());
    ASSERT_NE(display->getTimerGauge(), nullptr);
    EXPECT_FALSE(display->getTimerGauge()->isVisible());
    // The banner comes in from the left, rests in the middle, and leaves to the right.
    EXPECT_LT(display->getBanner()->getPositionX(), 0.f);
    // Half of the banner's way: 384 is the middle of a stage 768 wide. After another 1.5 s it is
    // beyond the right edge, and 3 s of the general's 30 have gone, hence the "27.0s" below.
    app.stepSeconds(1.5);
    EXPECT_TRUE(display->getBanner()->isVisible());
    EXPECT_FLOAT_EQ(display->getBanner()->getPositionX(), 384.f);
    app.stepSeconds(1.5);
    EXPECT_GT(display->getBanner()->getPositionX(), 768.f);
    EXPECT_EQ(display->getCountdownLabel()->getString(), "27.0s");
}

TEST_F(EnemiesTest, TheTimeRunOutSoundPlaysOnceAtThreeSeconds) {
    // The countdown starts at 5 s, so 1.9 s of play leave 3.1 s and no sound, and 0.2 s more leave
    // 2.9 s and the first one. The last 4 s run it down to about -1.1 s without a second.
    loadEnemies(quest_test::enemySection(3, 5));
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    Boss* boss = show(manager->getBossForStage(0));
    app.stepSeconds(1.9);
    EXPECT_EQ(timeRunOutSounds(), 0u);
    app.stepSeconds(0.2);
    EXPECT_EQ(timeRunOutSounds(), 1u);
    app.stepSeconds(4.0);
    EXPECT_EQ(timeRunOutSounds(), 1u);
    // Not held at zero: the scene decides what a spent countdown means.
    EXPECT_LT(boss->getLifeTimeRemaining(), 0.f);
}

TEST_F(EnemiesTest, AGeneralWithThreeSecondsOrLessPlaysTheSoundAtItsFirstStep) {
    // This countdown starts at 2 s, already below the mark, so the sound cannot depend on seeing
    // the time pass 3 s from above.
    loadEnemies(quest_test::enemySection(3, 2));
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    show(manager->getBossForStage(0));
    app.stepFrames(1);
    EXPECT_EQ(timeRunOutSounds(), 1u);
}

TEST_F(EnemiesTest, TimeInTheBackgroundCountsAndTimeWhilePausedDoesNot) {
    loadEnemies();
    engine::RefPtr<EnemiesManager> manager(EnemiesManager::create(kSpawn));
    Boss* boss = show(manager->getBossForStage(0));
    // One frame runs first, so that the countdown is under way before its value is noted.
    app.stepFrames(1);
    const float before = boss->getLifeTimeRemaining();
    // The application sits in the background for 12 s: no frames, the wall clock runs on.
    app.advanceWallClock(12.0);
    app.stepFrames(1);
    // The first frame after the pause in drawing takes off the whole 12 s and its own sixtieth of
    // a second.
    EXPECT_NEAR(boss->getLifeTimeRemaining(), before - 12.f - 1.f / 60.f, 0.01f);
    EXPECT_EQ(boss->getTimerBarPercent(), static_cast<int>(boss->getLifeTimeRemaining() / 30.f * 100.f));

    const float paused = boss->getLifeTimeRemaining();
    boss->pauseTimer();
    // Both ways of passing time are tried, 5 s on the wall clock alone and 2 s of frames, and
    // neither may touch a paused countdown.
    app.advanceWallClock(5.0);
    app.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(boss->getLifeTimeRemaining(), paused);
    boss->unPauseTimer();
    app.stepFrames(1);
    // Only the one frame since resuming is taken off. If the clock were not brought up to date,
    // the 7 s spent paused would be charged here.
    EXPECT_NEAR(boss->getLifeTimeRemaining(), paused - 1.f / 60.f, 0.01f);
}

TEST_F(EnemiesTest, TheTimerGaugeReadsBackWholePercentsTruncated) {
    engine::RefPtr<EnemyDataDisplay> display(EnemyDataDisplay::create(kSpawn));
    // The display is made directly, without an enemy, so the test sets up its bars by hand.
    display->initHealthBar();
    display->initTimerBar();
    // Truncation goes towards zero, so 99.99 reads 99 and -4.5 reads -4, not -5. The negative
    // value also shows that the reading is not held at 0, in keeping with a countdown that runs
    // past its end.
    for (auto [set, read] : std::vector<std::pair<float, int>>{
             {37.5f, 37}, {80.f, 80}, {75.f, 75}, {0.f, 0}, {99.99f, 99}, {-4.5f, -4}}) {
        display->setTimerbarPercent(set);
        EXPECT_EQ(display->getTimerBarPercent(), read) << set;
    }
    // The arrow follows the share left up the gauge.
    display->setTimerbarPercent(50.f);
    EXPECT_FLOAT_EQ(display->getTimerArrow()->getPositionY(),
                    display->getTimerGauge()->getContentSize().height / 2.f);
}

}  // namespace
