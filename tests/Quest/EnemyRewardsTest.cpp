// What a defeated general drops: the reward table, the rating, the drop list, and a reward's flight and
// collection.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Quest/EnemyReward.h"
#include "Quest/EnemyRewardsManager.h"
#include "Quest/QuestTestSupport.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace {

using quest_test::Problems;

// Fixture for the reward tests. The reward table is static in EnemyRewardsManager, while the
// stones gathered so far belong to one manager object, so a test loads the table first and then
// makes the manager it asks.
class EnemyRewardsTest : public quest_test::QuestTest {
protected:
    // Without an argument the section gives twelve coin pieces for a best defeat and two for a
    // worst, and three stones for each best defeat.
    void loadRewards(const std::string& section = quest_test::rewardSection()) {
        EnemyRewardsManager::initRewardsDataFromGameData(quest_test::parse(section));
    }
    // Kinds and values of a drop, in drop order, as "kind:value".
    static std::vector<std::string> describe(const std::vector<EnemyReward*>& rewards) {
        std::vector<std::string> out;
        for (EnemyReward* r : rewards)
            out.push_back(std::to_string(static_cast<int>(r->getRewardType())) + ":" +
                          std::to_string(r->getValue()));
        return out;
    }
    // A kind that did not drop gets no entry. The tests read the result with operator[], which
    // adds a zero for it, so an absent kind compares as 0 instead of failing the lookup.
    static std::map<int, int> countByKind(const std::vector<EnemyReward*>& rewards) {
        std::map<int, int> out;
        for (EnemyReward* r : rewards) ++out[static_cast<int>(r->getRewardType())];
        return out;
    }
};

struct RatingCase {
    int percentLeft;
    Performance rating;
};

void PrintTo(const RatingCase& c, std::ostream* os) {
    *os << c.percentLeft << "% left";
}

// The second base is WithParamInterface and not TestWithParam, because the fixture already brings
// ::testing::Test and a second copy of it would make the class ambiguous.
class Rating : public EnemyRewardsTest, public ::testing::WithParamInterface<RatingCase> {};

// The time left must exceed a bracket, not just reach it. 75 is not above 75, so it falls to the
// 50 bracket and rates good; 0 and -3 are above none of the four and end on the worst rating as
// the fallback.
TEST_P(Rating, IsTheFirstBracketTheTimeLeftIsAbove) {
    loadRewards();  // brackets 75, 50, 25, 0
    EXPECT_EQ(EnemyRewardsManager::ratePerformance(kQuestStageWorld1, GetParam().percentLeft),
              GetParam().rating);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rating,
                         ::testing::Values(RatingCase{80, kPerformanceBest}, RatingCase{75, kPerformanceGood},
                                           RatingCase{51, kPerformanceGood}, RatingCase{26, kPerformanceFair},
                                           RatingCase{1, kPerformanceWorst}, RatingCase{0, kPerformanceWorst},
                                           RatingCase{-3, kPerformanceWorst}),
                         [](const auto& info) {
                             // Google Test takes letters, digits and underscores in a case name,
                             // so the minus sign is spelled out: -3 becomes Minus3PercentLeft and
                             // 80 becomes 80PercentLeft.
                             return (info.param.percentLeft < 0 ? "Minus" : "") +
                                    std::to_string(std::abs(info.param.percentLeft)) + "PercentLeft";
                         });

TEST_F(EnemyRewardsTest, CoinsComeInPiecesOfTheSingleCoinValue) {
    loadRewards(quest_test::rewardSection("[300, 200, 100, 50]", "[75, 50, 25, 0]", 0, 25));
    EnemyRewardsManager manager;
    // 200 coins for a good defeat, in pieces of 25: eight, after the one life.
    EXPECT_EQ(
        describe(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceGood)),
        (std::vector<std::string>{"1:1", "0:25", "0:25", "0:25", "0:25", "0:25", "0:25", "0:25", "0:25"}));

    quest_test::clearQuestCatalogues();
    loadRewards(quest_test::rewardSection("[300, 200, 100, 50]", "[75, 50, 25, 0]", 0, 40));
    // 100 / 40 is 2 with 20 left over. The rest is not paid as a smaller piece, so a record whose
    // pay is no multiple of its coin value gives less than it says.
    EnemyRewardsManager other;
    // 100 coins in pieces of 40: two pieces, 80 coins in all.
    EXPECT_EQ(describe(other.getEnemyRewards(kQuestStageWorld1, kPerformanceFair)),
              (std::vector<std::string>{"1:1", "0:40", "0:40"}));
}

// Stones accumulate in the manager: a best defeat adds three draws to its counts, and a drop of
// either rating hands out the counts so far. The same manager must therefore be asked all three
// times.
TEST_F(EnemyRewardsTest, StonesOfBestDefeatsPileUpForTheWholeScene) {
    loadRewards();  // three stones for a best defeat
    EnemyRewardsManager manager;
    srand48(11);
    auto first = countByKind(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceBest));
    EXPECT_EQ(first[kRewardLife], 1);
    EXPECT_EQ(first[kRewardCoins], 12);
    EXPECT_EQ(first[kRewardEarthStone] + first[kRewardFireStone] + first[kRewardWaterStone] +
                  first[kRewardWindStone],
              3);
    // A worst defeat later in the same scene drops those three again.
    auto second = countByKind(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceWorst));
    EXPECT_EQ(second[kRewardCoins], 2);
    // The loop relies on the four stone kinds having consecutive enum values from earth to wind.
    // It compares kind by kind, so it also shows that the same stones come again and not just as
    // many.
    for (int kind = kRewardEarthStone; kind <= kRewardWindStone; ++kind) EXPECT_EQ(second[kind], first[kind]);
    // Another best defeat: six.
    auto third = countByKind(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceBest));
    EXPECT_EQ(third[kRewardEarthStone] + third[kRewardFireStone] + third[kRewardWaterStone] +
                  third[kRewardWindStone],
              6);
    EXPECT_EQ(third[kRewardLife], 1);
}

TEST_F(EnemyRewardsTest, AStoneKindIsTheFourWayDrawOfTheRandomSequence) {
    loadRewards(quest_test::rewardSection("[0, 0, 0, 0]", "[75, 50, 25, 0]", 8, 25));
    srand48(3);
    std::vector<int> expected;
    // The draws are taken ahead from seed 3, and the seed is set again below so that the manager
    // walks the same sequence. One extra or missing draw inside the manager would shift the
    // counts.
    for (int i = 0; i < 8; ++i) expected.push_back(static_cast<int>(lrand48() % 4));
    srand48(3);
    EnemyRewardsManager manager;
    manager.initRandomCountOfMateriaBasedOnStage(kQuestStageWorld1);
    // The order here gives the draw its meaning: a remainder of 0 is earth, 1 fire, 2 water and 3
    // wind.
    const EnemyRewardsType kinds[4] = {kRewardEarthStone, kRewardFireStone, kRewardWaterStone,
                                       kRewardWindStone};
    for (int k = 0; k < 4; ++k) {
        int n = 0;
        for (int e : expected) n += e == k;
        EXPECT_EQ(manager.getStoneCount(kinds[k]), n) << k;
    }
}

// Bad or missing records: never a division by zero, never a read outside the lists.
TEST_F(EnemyRewardsTest, ACoinValueOfZeroDropsTheCoinsAsOnePiece) {
    Problems problems;
    loadRewards(quest_test::rewardSection("[300, 200, 100, 0]", "[75, 50, 25, 0]", 0, 0));
    EXPECT_TRUE(problems.at("BossRewards[0].singleCoinValue", "one piece")) << problems.describe();
    EnemyRewardsManager manager;
    // A good defeat pays 200, and with no usable piece value that is one piece of 200. The worst
    // pays 0 in this record, and then no coin piece drops, rather than one worth nothing.
    EXPECT_EQ(describe(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceGood)),
              (std::vector<std::string>{"1:1", "0:200"}));
    EXPECT_EQ(describe(manager.getEnemyRewards(kQuestStageWorld1, kPerformanceWorst)),
              (std::vector<std::string>{"1:1"}));
}

TEST_F(EnemyRewardsTest, AWorldWithoutARecordDropsItsLifeOnly) {
    Problems problems;
    // The last argument limits the section to five records, so worlds 6 and 7 have none, and each
    // is named in a message of its own.
    const std::string five = quest_test::rewardSection("[300, 200, 100, 50]", "[75, 50, 25, 0]", 3, 25, 5);
    loadRewards(five);
    EXPECT_EQ(EnemyRewardsManager::getRewardDataCount(), 5);
    EXPECT_TRUE(problems.at("BossRewards", "no record for world 6")) << problems.describe();
    EXPECT_TRUE(problems.at("BossRewards", "no record for world 7")) << problems.describe();
    // Even with 100 % of the time left the rating is worst, because there is no bracket to be
    // above.
    EXPECT_EQ(EnemyRewardsManager::ratePerformance(kQuestStageWorld7, 100), kPerformanceWorst);
    EnemyRewardsManager manager;
    EXPECT_EQ(describe(manager.getEnemyRewards(kQuestStageWorld7, kPerformanceWorst)),
              (std::vector<std::string>{"1:1"}));
    EXPECT_EQ(describe(manager.getEnemyRewards(static_cast<QuestStage>(12), kPerformanceBest)),
              (std::vector<std::string>{"1:1"}));
}

TEST_F(EnemyRewardsTest, TooManyCoinPiecesAreCappedAndNamed) {
    Problems problems;
    loadRewards(quest_test::rewardSection("[100000, 200, 100, 50]", "[75, 50, 25, 0]", 0, 1));
    EXPECT_TRUE(problems.at("BossRewards[0].coins[0]", "only 100 drop")) << problems.describe();
    EnemyRewardsManager manager;
    manager.initCount(kQuestStageWorld1, kPerformanceBest);
    EXPECT_EQ(manager.getCoinDropCount(), EnemyRewardsManager::kMaxCoinPieces);
}

// ---- one reward on the ground --------------------------------------------------------------------

class Collector : public engine::Ref {
public:
    // The reward goes once the callback returns: only what it says is kept.
    void collected(engine::Node* node) {
        // A sender that is not a reward is recorded as -1, so it shows up as a wrong kind in the
        // comparison.
        auto* reward = dynamic_cast<EnemyReward*>(node);
        got.push_back(reward ? reward->getRewardType() : static_cast<EnemyRewardsType>(-1));
    }
    std::vector<EnemyRewardsType> got;
};

TEST_F(EnemyRewardsTest, ARewardFliesToItsLandingInASecondAndRestsThere) {
    EnemyReward* coin = EnemyReward::create(kRewardCoins);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getValue(), 1);
    coin->setPosition(400.f, 700.f);
    coin->setLandingPosition(engine::Vec2(100.f, 420.f));
    scene->addChild(coin, 30);
    app.stepFrames(2);
    EXPECT_TRUE(coin->isFlying());
    // The path is checked after each frame, as a bounce could dip below the landing and be back on
    // it by the end.
    for (int i = 0; i < 60; ++i) {
        app.stepFrames(1);
        // Straight across, bouncing down: never past the landing on either axis.
        EXPECT_GE(coin->getPositionX(), 100.f);
        EXPECT_GE(coin->getPositionY(), 420.f);
    }
    EXPECT_TRUE(coin->hasLanded());
    EXPECT_EQ(coin->getPosition(), engine::Vec2(100.f, 420.f));
    app.stepSeconds(1.0);
    EXPECT_EQ(coin->getPosition(), engine::Vec2(100.f, 420.f));
}

TEST_F(EnemyRewardsTest, ATouchCollectsARewardEvenInFlight) {
    engine::RefPtr<Collector> collector(new Collector());
    // The RefPtr holds a reference of its own, so the one from new is given up here and the
    // collector goes when the pointer does.
    collector->release();
    EnemyReward* life = EnemyReward::create(kRewardLife);
    life->setPosition(300.f, 700.f);
    life->setLandingPosition(engine::Vec2(600.f, 420.f));
    life->setTouchCallbackFunc(collector.get(), callfuncN_selector(Collector::collected));
    scene->addChild(life, 30);
    app.stepFrames(6);
    ASSERT_TRUE(life->isFlying());
    // A touch beside it is not the reward's.
    app.tap(life->getPositionX() + 200.f, life->getPositionY());
    EXPECT_TRUE(collector->got.empty());
    app.tap(life->getPosition());
    ASSERT_EQ(collector->got.size(), 1u);
    EXPECT_EQ(collector->got[0], kRewardLife);
    // The reward was the scene's one child, so an empty scene means that it was removed on being
    // collected.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
