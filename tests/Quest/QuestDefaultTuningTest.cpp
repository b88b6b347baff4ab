// The shipped tuning set, as the quest and the workshop read it: complete, and balanced so that the
// first weapon takes a few rounds of Materia and beats the first general in its time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "Quest/QuestTestSupport.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;

// A player's pace in the quest, and the slowest the first general should still allow.
constexpr int kTapsPerSecond = 5;
// The slow pace decides whether the general can be beaten in its time at all; the usual pace
// decides how that defeat is rated.
constexpr int kSlowTapsPerSecond = 3;

// The path starts from this source file, two directories up and into assets/tuning, so the working
// directory does not matter. Binary mode keeps the bytes as they are. A file that cannot be opened
// fails the check and yields an empty string.
std::string slurp(const std::string& name) {
    std::ifstream in(fs::path(__FILE__).parent_path() / ".." / ".." / "assets" / "tuning" / name,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sections go through GameDataParser as a whole set, unlike the small ones the other quest
// tests build, so a failure here can come from a changed tuning file alone.
class QuestDefaultTuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
        // Problems is made before the parser runs and must stay empty: a single complaint about
        // the files fails each test of this fixture.
        quest_test::Problems problems;
        GameDataParser::dispatchGameData({slurp("0_InApp.json"), slurp("1_Enemy.json"),
                                          slurp("2_BossRewards.json"), slurp("3_Weapon.json"),
                                          slurp("4_World.json"), slurp("5_PowerUps.json"),
                                          slurp("6_GameUtils.json")});
        EXPECT_TRUE(problems.empty()) << problems.describe();
    }
    void TearDown() override {
        quest_test::clearQuestCatalogues();
        quest_test::resetRecord();
    }
    static Weapon* weapon(int id) {
        return WeaponManager::getInstance()->getWeaponWithID(static_cast<Weapons>(id));
    }
    static EnemyData enemy(int id) {
        return EnemiesManager::getEnemyDataForEnemyId(static_cast<Enemies>(id));
    }

    engine::testing::TestApp app;
};

TEST_F(QuestDefaultTuningTest, TheFirstWeaponTakesAFewRoundsOfCopper) {
    Weapon* dagger = weapon(kWeaponDagger);
    ASSERT_NE(dagger, nullptr);
    // Not free, but within a few rounds: a round brings about one copper on the first island.
    int copper = dagger->getCost(Weapon::kCopper, 0), other = 0;
    for (int kind = Weapon::kSilver; kind < Weapon::kMateriaKindCount; ++kind)
        other += dagger->getCost(static_cast<Weapon::MateriaKind>(kind), 0);
    EXPECT_GE(copper, 1);
    EXPECT_LE(copper, 3);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(dagger->isMateriaAvailableToUpgrade());
    // The purse holds exactly the price, so forging must accept an amount equal to the cost.
    UserData::getInstance()->setNumCopperMateria(copper);
    EXPECT_TRUE(WeaponManager::getInstance()->forgeWeapon(dagger));
}

TEST_F(QuestDefaultTuningTest, TheFirstGeneralFallsToTheNewDaggerInItsTime) {
    // For a damage of five, adding 4 before the integer division rounds the strikes up: 101 hit
    // points give 105 / 5, which is 21 strikes and not 20.
    const int strikes =
        (enemy(kEnemyGeneralTrubbul).getHitPointsForStage(0) + 4) / weapon(kWeaponDagger)->getWeaponDPS();
    const int seconds = enemy(kEnemyGeneralTrubbul).getEnemyLifeTime();
    EXPECT_LE(strikes, seconds * kSlowTapsPerSecond) << strikes << " strikes in " << seconds << " s";
    // At a player's pace the general falls with time to spare, which rates the defeat above the worst.
    const float left =
        100.f - 100.f * static_cast<float>(strikes) / static_cast<float>(kTapsPerSecond * seconds);
    // Bracket 2 is the lower bound of a fair defeat. Were it 60 strikes and 30 seconds, five taps
    // a second would allow 150 strikes; 60 of them use up 40 % of the time, and the 60 % left is
    // held against the bracket.
    EXPECT_GT(left, static_cast<float>(
                        EnemyRewardsManager::getRewardDataForStage(kQuestStageWorld1).getRatingBracket(2)));
    // Its army: no ordinary enemy of the first world takes more than five seconds.
    for (Enemies id : EnemiesManager::getStagePool(0))
        EXPECT_LE(enemy(id).getHitPointsForStage(0),
                  5 * kTapsPerSecond * weapon(kWeaponDagger)->getWeaponDPS())
            << id;
}

TEST_F(QuestDefaultTuningTest, EnemiesGrowFromWorldToWorldAndEveryGeneralComesWithTime) {
    for (int id = 0; id < kEnemyCount; ++id) {
        for (int stage = 1; stage < kQuestStageCount; ++stage)
            EXPECT_GT(enemy(id).getHitPointsForStage(stage), enemy(id).getHitPointsForStage(stage - 1)) << id;
        if (id >= kFirstGeneralId) {
            EXPECT_GT(enemy(id).getEnemyArmyCount(), 0) << id;
            EXPECT_GE(enemy(id).getEnemyLifeTime(), 20) << id;
            // A general outlasts any ordinary enemy of its world.
            const int stage = id - kFirstGeneralId;
            // The generals' ids follow on from kFirstGeneralId in the order of the worlds, so the
            // offset is the stage, and both sides are compared by their hit points at that stage.
            for (Enemies foe : EnemiesManager::getStagePool(stage))
                EXPECT_GT(enemy(id).getHitPointsForStage(stage), enemy(foe).getHitPointsForStage(stage))
                    << id;
        }
    }
}

TEST_F(QuestDefaultTuningTest, WeaponsGetStrongerAndEveryOneCostsSomething) {
    int previous = 0;
    for (int id = 0; id < kWeaponCount; ++id) {
        Weapon* w = weapon(id);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isInCatalogue());
        const std::vector<int> damage = w->getWeaponUpgradeDPS();
        // Weapons are compared with one another by their first damage value, and the levels within
        // one weapon in the loop below. An upgraded early weapon may still outdo a later one that
        // is new.
        EXPECT_GT(damage.front(), previous) << id;
        for (size_t level = 1; level < damage.size(); ++level)
            EXPECT_GT(damage[level], damage[level - 1]) << id;
        previous = damage.front();
        // A row may ask nothing in some kinds of Materia, but not in all of them. Row 0 is the
        // price of forging.
        for (int row = 0; row < Weapon::kCostRows; ++row) {
            int total = 0;
            for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
                total += w->getCost(static_cast<Weapon::MateriaKind>(kind), row);
            EXPECT_GT(total, 0) << id << " row " << row;
        }
    }
}

TEST_F(QuestDefaultTuningTest, EveryWorldsGeneralPaysInWholeCoinsAndRatesInOrder) {
    for (int stage = 0; stage < kQuestStageCount; ++stage) {
        const auto world = static_cast<QuestStage>(stage);
        ASSERT_TRUE(EnemyRewardsManager::hasRewardDataForStage(world)) << stage;
        const EnemyRewardData r = EnemyRewardsManager::getRewardDataForStage(world);
        // ASSERT, because the checks below divide by this value.
        ASSERT_GT(r.getSingleCoinValue(), 0);
        for (int rating = 0; rating < kPerformanceCount; ++rating) {
            // A rest would be lost to the player: 100 coins in pieces of 40 drop as 80.
            EXPECT_EQ(r.getCoinsForPerformance(rating) % r.getSingleCoinValue(), 0) << stage;
            EXPECT_LE(r.getCoinsForPerformance(rating) / r.getSingleCoinValue(),
                      EnemyRewardsManager::kMaxCoinPieces);
            // Rating 0 is the best and has no neighbour before it. From there the brackets must
            // fall strictly: with two equal bounds the first would take each case and the second
            // rating could never come up.
            if (rating > 0) {
                EXPECT_LT(r.getRatingBracket(rating), r.getRatingBracket(rating - 1)) << stage;
                EXPECT_LT(r.getCoinsForPerformance(rating), r.getCoinsForPerformance(rating - 1)) << stage;
            }
        }
        EXPECT_GE(r.getRareMateriaCount(), 1);
    }
}

}  // namespace
