/*
 * Checks how WorldUtils turns a parsed "World" JSON section into the static catalogue its look-ups
 * read, and what those look-ups answer when the data is short, malformed, huge or not there at
 * all. Typically a test builds a section from a valid default with some members swapped, delivers
 * it through initWorldDataFromGameData and compares look-up results with numbers worked out by
 * hand. The catalogue outlives a single test, so the fixture empties it before and after.
 * Complaints raised while reading reach the fixture through the GameDataParser problem sink, which
 * keeps their paths in order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "Player/WorldUtils.h"

namespace {

// EXPECT_TRUE does not stop the test, so text that fails to parse is reported with the parser's
// message and whatever doc holds is still returned.
Json::Value parse(const std::string& text) {
    Json::Value doc;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(text, doc, error)) << error;
    return doc;
}

// A "World" section with the given members replaced or added.
Json::Value world(const std::string& overrides = "") {
    Json::Value v = parse(R"({
        "worldUnlock": [1, 4, 8, 12, 16, 20, 25],
        "worldUnlockCoins": [0, 1000, 2500, 5000, 9000, 14000, 20000],
        "worldUnlockBossKills": [2, 3, 3, 4, 4, 5, 5],
        "bossRepeatXPIncPercent": [20, 20, 25, 25, 30, 30, 35],
        "primaryRoundTime": 60,
        "levelUpRewards": [50, 75],
        "worldDailyBonusBaseVal": [100, 150, 200, 250, 300, 350, 400],
        "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
        "worldDailyBonusMateriaCount": [1, 1, 2, 2, 3, 3, 4],
        "levelXpsDiff": [100, 200, 300]})");
    if (!overrides.empty()) {
        Json::Value extra = parse(overrides);
        // Members are replaced whole, not merged: an override of worldUnlock with five numbers
        // leaves five, not the seven of the default. Members that are not named keep their valid
        // default, so a test sees only the effect of what it changed.
        for (const std::string& key : extra.getMemberNames()) v[key] = extra[key];
    }
    return v;
}

class WorldUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Deliveries append to the catalogue, so worlds left by another test would be read first
        // and hide the ones delivered here.
        WorldUtils::clearCatalogueForTests();
        GameDataParser::setProblemSink(
            [this](const std::string& path, const std::string&) { problems_.push_back(path); });
    }
    void TearDown() override {
        // The sink captures this, and the fixture is destroyed after each test, so it must not
        // stay registered.
        GameDataParser::setProblemSink({});
        WorldUtils::clearCatalogueForTests();
    }
    static WorldUtils* worlds() { return WorldUtils::getInstance(); }
    bool problemAt(const std::string& path) const {
        for (const std::string& p : problems_)
            if (p == path) return true;
        return false;
    }
    std::vector<std::string> problems_;
};

TEST_F(WorldUtilsTest, ExperienceTableAndItsLinearExtension) {
    WorldUtils::initWorldDataFromGameData(world());
    // The data gives differences and the table holds running sums: 100, 100 + 200, 300 + 300.
    // Beyond level 3 the last difference repeats, so level 6 needs 600 + 3 × 300 = 1500.
    EXPECT_EQ(worlds()->getLevelXpTable(), (std::vector<int>{100, 300, 600}));
    struct Case {
        int level;
        int xp;
    };
    for (const Case& c : {Case{1, 100}, Case{2, 300}, Case{3, 600}, Case{4, 900}, Case{6, 1500}}) {
        EXPECT_EQ(worlds()->getXpForLevel(c.level), c.xp) << c.level;
    }
    auto step = [](int from) { return worlds()->getXpForLevel(from + 1) - worlds()->getXpForLevel(from); };
    EXPECT_EQ(step(1), 200);
    EXPECT_EQ(step(3), 300);
    EXPECT_EQ(step(10), 300);
    EXPECT_TRUE(problems_.empty());
}

TEST_F(WorldUtilsTest, LevelUpRewardsPayTheLastBeyondTheList) {
    WorldUtils::initWorldDataFromGameData(world());
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(1), 50);
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(2), 75);
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(9), 75);
    // Level 0 is never a level: it reads like level 1 instead of before the list.
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(0), 50);
}

TEST_F(WorldUtilsTest, EveryWorldLookUp) {
    WorldUtils::initWorldDataFromGameData(world());
    ASSERT_EQ(WorldUtils::getWorldCount(), 7);
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld3), 8);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld4), 5000);
    EXPECT_EQ(WorldUtils::getUnlockBossKillsForWorld(kQuestStageWorld6), 5);
    EXPECT_EQ(WorldUtils::getBossRepeatXPIncPercent(kQuestStageWorld7), 35);
    WorldData copy = WorldUtils::getWorldDataObjectForStage(kQuestStageWorld2);
    EXPECT_EQ(copy.getWorldUnlockLevel(), 4);
    EXPECT_EQ(copy.getWorldUnlockCoins(), 1000);
    EXPECT_EQ(copy.getWorldUnlockBossKills(), 3);
    EXPECT_EQ(copy.getBossRepeatXPIncPercent(), 20);
    // The look-up returns a copy: setting its price to 1 leaves the catalogue's 1000 as it was.
    copy.setWorldUnlockCoins(1);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld2), 1000);
    EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), 60);
    EXPECT_EQ(WorldUtils::getDailyBaseCoinRewards().size(), 7u);
    EXPECT_EQ(WorldUtils::getNumMateriaDropped().back(), 4);
}

TEST_F(WorldUtilsTest, DailyMultipliersKeepTheirFractions) {
    WorldUtils::initWorldDataFromGameData(world());
    // Halves are exact in binary floating point, so comparing the floats for equality holds; a
    // reader that went through int would turn 1.5 into 1.
    EXPECT_EQ(WorldUtils::getDailyMultipliers(), (std::vector<float>{1.f, 1.5f, 2.f, 2.5f, 3.f}));
}

TEST_F(WorldUtilsTest, ExactlySevenWorldsAreRead) {
    WorldUtils::initWorldDataFromGameData(world(R"({"worldUnlock": [1, 2, 3, 4, 5, 6, 7, 8, 9]})"));
    EXPECT_EQ(WorldUtils::getWorldCount(), 7);
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld7), 7);
    EXPECT_TRUE(problems_.empty());
}

TEST_F(WorldUtilsTest, WorldsTheDataLeavesOutStayShut) {
    // Members are read independently for each world. World 6 has no unlock level and stays at
    // INT_MAX, although its price of 1 was read normally.
    WorldUtils::initWorldDataFromGameData(world(
        R"({"worldUnlock": [1, 4, 8, 12, 16], "worldUnlockCoins": [0, 1000, -5, "lots", 9000, 1, 2]})"));
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld5), 16);
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld6), INT_MAX);
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld7), INT_MAX);
    // A negative or unreadable price must not open a world for nothing (or pay for opening it).
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld3), INT_MAX);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld4), INT_MAX);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld6), 1);
    // Paths count from 0, so [2] is world 3. The comparison also fixes the order and shows that
    // each bad entry is reported once.
    EXPECT_EQ(problems_, (std::vector<std::string>{"World.worldUnlockCoins[2]", "World.worldUnlockCoins[3]",
                                                   "World.worldUnlock[5]", "World.worldUnlock[6]"}));
}

TEST_F(WorldUtilsTest, LookUpsOutsideTheCatalogueAreSafe) {
    // Nothing delivered yet.
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld1), INT_MAX);
    // Thresholds fall back to INT_MAX, the largest int, while amounts that are paid out fall back
    // to 0. An empty catalogue thus opens nothing and gives nothing.
    EXPECT_EQ(WorldUtils::getUnlockBossKillsForWorld(kQuestStageWorld1), INT_MAX);
    EXPECT_EQ(WorldUtils::getBossRepeatXPIncPercent(kQuestStageWorld1), 0);
    EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), WorldUtils::kFallbackRoundTime);
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(3), 0);
    WorldUtils::initWorldDataFromGameData(world());
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(static_cast<QuestStage>(7)), INT_MAX);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(static_cast<QuestStage>(-1)), INT_MAX);
    EXPECT_EQ(WorldUtils::getWorldDataObjectForStage(static_cast<QuestStage>(100)).getWorldUnlockLevel(),
              INT_MAX);
}

TEST_F(WorldUtilsTest, ExperienceWithoutAUsableTable) {
    // No table: levels stand still instead of racing.
    EXPECT_EQ(worlds()->getXpForLevel(1), 0);
    EXPECT_EQ(worlds()->getXpForLevel(2), WorldUtils::kNoStepXp);
    // Level 5000 lies 4999 steps above level 1, and that many steps of kNoStepXp pass the range of
    // int, so the answer stops at INT_MAX.
    EXPECT_EQ(worlds()->getXpForLevel(5000), INT_MAX);
    EXPECT_EQ(worlds()->getXpForLevel(0), 0);
    EXPECT_EQ(worlds()->getXpForLevel(-3), 0);

    // One entry sets level 1 but gives no step.
    WorldUtils::initWorldDataFromGameData(world(R"({"levelXpsDiff": [100]})"));
    EXPECT_TRUE(problemAt("World.levelXpsDiff"));
    EXPECT_EQ(worlds()->getXpForLevel(1), 100);
    EXPECT_EQ(worlds()->getXpForLevel(3), 100 + 2 * WorldUtils::kNoStepXp);
}

TEST_F(WorldUtilsTest, StepsThatAreNotPositiveRepeatTheStepBefore) {
    WorldUtils::initWorldDataFromGameData(world(R"({"levelXpsDiff": [-50, 200, 0, -10, "x", 400]})"));
    // -50 has no step before it and counts as 0. Then 200 is the step that 0, -10 and "x" repeat,
    // giving 400, 600 and 800, and the final 400 lifts the last sum to 1200.
    EXPECT_EQ(worlds()->getLevelXpTable(), (std::vector<int>{0, 200, 400, 600, 800, 1200}));
    EXPECT_EQ(problems_, (std::vector<std::string>{"World.levelXpsDiff[0]", "World.levelXpsDiff[2]",
                                                   "World.levelXpsDiff[3]", "World.levelXpsDiff[4]"}));
    // The table never falls, so every step is positive.
    for (int level = 1; level < 12; ++level)
        EXPECT_GT(worlds()->getXpForLevel(level + 1), worlds()->getXpForLevel(level));
}

TEST_F(WorldUtilsTest, HugeNumbersAreCappedNotOverflowed) {
    WorldUtils::initWorldDataFromGameData(world(R"({"levelXpsDiff": [2000000000, 2000000000, 5]})"));
    // 2000000000 + 2000000000 does not fit in an int, so the sum stops at INT_MAX, and adding 5
    // must leave it there rather than wrap to a negative number.
    EXPECT_EQ(worlds()->getLevelXpTable(), (std::vector<int>{2000000000, INT_MAX, INT_MAX}));
    EXPECT_EQ(worlds()->getXpForLevel(INT_MAX), INT_MAX);
    // Without this the second delivery would not change the table, which keeps the first one it
    // was given.
    WorldUtils::clearCatalogueForTests();
    WorldUtils::initWorldDataFromGameData(world(R"({"levelXpsDiff": [0, 1000000]})"));
    EXPECT_EQ(worlds()->getXpForLevel(INT_MAX), INT_MAX);
    // Level 2001 is 2000 steps of 1000000 above level 1, which still fits in an int; the cap must
    // not cut in early.
    EXPECT_EQ(worlds()->getXpForLevel(2001), 2000000000);
}

TEST_F(WorldUtilsTest, HugeArraysAreReadUpToTheCap) {
    Json::Value steps(Json::arrayValue);
    for (int i = 0; i < WorldUtils::kMaxTableLength + 500; ++i) steps.append(10);
    Json::Value section = world();
    section["levelXpsDiff"] = steps;
    section["levelUpRewards"] = steps;
    WorldUtils::initWorldDataFromGameData(section);
    EXPECT_EQ(worlds()->getLevelXpTable().size(), static_cast<size_t>(WorldUtils::kMaxTableLength));
    EXPECT_EQ(WorldUtils::getLevelUpRewards().size(), static_cast<size_t>(WorldUtils::kMaxTableLength));
    EXPECT_TRUE(problemAt("World.levelXpsDiff"));
    EXPECT_TRUE(problemAt("World.levelUpRewards"));
    // Past the cap the table extends with its last step as usual.
    EXPECT_EQ(worlds()->getXpForLevel(WorldUtils::kMaxTableLength + 400),
              10 * (WorldUtils::kMaxTableLength + 400));
}

TEST_F(WorldUtilsTest, MembersOfTheWrongKind) {
    WorldUtils::initWorldDataFromGameData(world(
        R"({"worldUnlockBossKills": {"a": 1}, "primaryRoundTime": -30, "levelUpRewards": 50,
            "worldDailyBonusMultipliers": [1, "two", 3], "levelXpsDiff": null})"));
    EXPECT_EQ(WorldUtils::getUnlockBossKillsForWorld(kQuestStageWorld1), INT_MAX);
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld1), 1);
    EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), WorldUtils::kFallbackRoundTime);
    EXPECT_TRUE(WorldUtils::getLevelUpRewards().empty());
    EXPECT_EQ(WorldUtils::getLevelUpRewardForLevel(4), 0);
    // The unreadable multiplier becomes 0 but keeps its place, so 3 stays at index 2.
    EXPECT_EQ(WorldUtils::getDailyMultipliers(), (std::vector<float>{1.f, 0.f, 3.f}));
    EXPECT_TRUE(worlds()->getLevelXpTable().empty());
    for (const char* path : {"World.worldUnlockBossKills", "World.primaryRoundTime", "World.levelUpRewards",
                             "World.worldDailyBonusMultipliers[1]", "World.levelXpsDiff"})
        EXPECT_TRUE(problemAt(path)) << path;
}

TEST_F(WorldUtilsTest, ASectionThatIsNotAnObjectReadsNothing) {
    WorldUtils::initWorldDataFromGameData(parse("[1, 2, 3]"));
    EXPECT_EQ(WorldUtils::getWorldCount(), 0);
    EXPECT_EQ(problems_, std::vector<std::string>{"World"});
}

TEST_F(WorldUtilsTest, ASecondDeliveryAppendsAndLookUpsKeepTheFirst) {
    WorldUtils::initWorldDataFromGameData(world());
    WorldUtils::initWorldDataFromGameData(world(
        R"({"worldUnlock": [2, 5, 9, 13, 17, 21, 26], "primaryRoundTime": 90, "levelXpsDiff": [5, 5, 5]})"));
    EXPECT_EQ(WorldUtils::getWorldCount(), 14);
    // The second delivery gives world 2 a level of 5, but its entries land behind the first seven,
    // so the look-up still finds 4.
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld2), 4);
    EXPECT_EQ(WorldUtils::getDailyMultipliers().size(), 10u);
    // The round length is a single value and follows the latest delivery.
    EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), 90);
    EXPECT_EQ(worlds()->getLevelXpTable(), (std::vector<int>{100, 300, 600}));
}

}  // namespace
