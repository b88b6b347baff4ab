/*
 * Checks the rules a player's record applies in memory: spending and regaining lives, turning
 * experience into levels, score tiers with their channels, and which worlds and power-ups are
 * open. The fixture loads a small world table and collects analytics events in a list. A test then
 * puts the record in a state through its setters, runs a step such as ConsumeLife or
 * incrementXpToNextLevel, and compares the record and, where they matter, the events. Time comes
 * from the app's clock, which tests move by hand. The fake game object is attached just for the
 * tier tests, where channel calls are checked.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"

namespace {

using duvovo_test::UserDataFakeGameObject;
using engine::testing::TestApp;

// A record of its own for each test, built the way getInstance() builds the game's one.
class FreshRecord : public UserData {
public:
    FreshRecord() = default;
};

// A text that doesn't parse fails the test but doesn't stop it. ASSERT_TRUE can't be used here,
// because it returns without a value and this function has to return one.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// Steps of 10, 20 and 30 experience between levels 1-2, 2-3 and 3-4; 30 from then on. Worlds open at
// levels 1, 3, 5, 8, 10, 12 and 15.
constexpr const char* kWorldSection = R"({
    "worldUnlock": [1, 3, 5, 8, 10, 12, 15],
    "worldUnlockCoins": [0, 500, 1000, 2000, 4000, 8000, 16000],
    "worldUnlockBossKills": [3, 3, 3, 3, 3, 3, 3],
    "bossRepeatXPIncPercent": [10, 10, 10, 10, 10, 10, 10],
    "primaryRoundTime": 60,
    "levelUpRewards": [50, 75],
    "worldDailyBonusBaseVal": [10, 20, 30, 40, 50, 60, 70],
    "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
    "worldDailyBonusMateriaCount": [1, 1, 1, 1, 1, 1, 1],
    "levelXpsDiff": [0, 10, 20, 30]
})";

// One analytics event as the sink received it. The two strings passed between the kind and the
// detail are dropped, since no test looks at them.
struct Tracked {
    eventType kind;
    std::string detail;
    int amount;
};

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world table is static and outlives a single test, so anything an earlier one left
        // behind is removed before loading.
        WorldUtils::clearCatalogueForTests();
        WorldUtils::initWorldDataFromGameData(parseJson(kWorldSection));
        // The sink writes into this fixture's list through the captured pointer, so it must not
        // stay installed longer than the fixture lives. TearDown replaces it for that reason.
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            tracked.push_back({kind, detail, amount});
        });
    }
    void TearDown() override {
        // Has to happen before the fixture is destroyed, or a later event would write into a list
        // that is gone.
        AnalyticsManager::getInstance()->setEventSink({});
        WorldUtils::clearCatalogueForTests();
    }

    // Reads the app's clock rather than the system's. Tests compare start times with it exactly,
    // which relies on the clock standing still until a test advances it.
    long now() { return static_cast<long>(app.clock().read().seconds); }

    TestApp app;
    FreshRecord record;
    std::vector<Tracked> tracked;
};

// These are the values before any read from the cloud object, and they differ from a new player's
// defaults: lives, level and weapon are 0 here, but 15, 1 and -1 after reading an empty object.
// Sound, music and hints start switched on.
TEST_F(UserDataTest, ANewRecordHoldsTheCreationValues) {
    EXPECT_EQ(record.getNumCopperMateria(), 0);
    EXPECT_EQ(record.getNumSilverMateria(), 0);
    EXPECT_EQ(record.getNumGoldMateria(), 0);
    EXPECT_EQ(record.getNumPlatinumMateria(), 0);
    EXPECT_EQ(record.getNumTimerPowerUps(), 0);
    EXPECT_EQ(record.getNumBombPowerUps(), 0);
    EXPECT_FALSE(record.getNumNeatFreakPowerUps());
    EXPECT_FALSE(record.getNumPaintBallPowerUps());
    EXPECT_FALSE(record.getNumPickyEaterPowerUps());
    EXPECT_FALSE(record.getNumGoldRushPowerUps());
    EXPECT_EQ(record.getNumEarthMateria(), 0);
    EXPECT_EQ(record.getNumFireMateria(), 0);
    EXPECT_EQ(record.getNumAirMateria(), 0);
    EXPECT_EQ(record.getNumWaterMateria(), 0);
    EXPECT_EQ(record.getRegenInitTime(), 0);
    EXPECT_EQ(record.getLivesCount(), 0);
    EXPECT_EQ(record.getCoinCount(), 0);
    EXPECT_EQ(record.getCurrentLevel(), 0);
    EXPECT_EQ(record.getXPOnCurrLevel(), 0);
    EXPECT_EQ(record.getHighScore(), 0);
    EXPECT_TRUE(record.getSfxStatus());
    EXPECT_TRUE(record.getBgmStatus());
    EXPECT_TRUE(record.getHintsStatus());
    EXPECT_FALSE(record.getIsQuestPlayed());
    EXPECT_FALSE(record.getUserTierSet());
    EXPECT_EQ(record.getPlayerSince(), "");
    EXPECT_EQ(record.getSelectedStage(), kQuestStageWorld1);
    EXPECT_EQ(record.getPlayerStageProgress(), kQuestStageWorld1);
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "");
    EXPECT_EQ(static_cast<int>(record.getWeaponEquipped()), 0);
    EXPECT_EQ(record.getWeaponsData(), "");
    EXPECT_EQ(record.getLastCollectionTime(), 0);
    EXPECT_EQ(record.getDailyBonusStreak(), 0);
    EXPECT_EQ(record.getGrandTotalScore(), 0);
}

// Limits belong to the cloud read, not to the setters: -5 coins stay -5 here, while a stored
// negative count is read as 0. setGrandTotalScore isn't among these setters, because it can also
// move the player to another channel.
TEST_F(UserDataTest, SettersStoreExactlyWhatTheyAreGiven) {
    // No clamping, no side effects: bought lives beyond 15, negative test values, long clock values.
    record.setLivesCount(40);
    record.setCoinCount(-5);
    record.setRegenInitTime(1'234'567'890'123L);
    record.setWeaponEquipped(static_cast<Weapons>(-1));
    record.setPurchaseUnlockWorlds("0,3");
    record.setNumPaintBallPowerUps(true);
    record.setPlayerStageProgress(kQuestStageWorld5);
    EXPECT_EQ(record.getLivesCount(), 40);
    EXPECT_EQ(record.getCoinCount(), -5);
    EXPECT_EQ(record.getRegenInitTime(), 1'234'567'890'123L);
    EXPECT_EQ(static_cast<int>(record.getWeaponEquipped()), -1);
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "0,3");
    EXPECT_TRUE(record.getNumPaintBallPowerUps());
    EXPECT_EQ(record.getPlayerStageProgress(), kQuestStageWorld5);
    EXPECT_TRUE(tracked.empty());
}

TEST_F(UserDataTest, TheGameRecordIsOneObjectForTheProcess) {
    UserData* first = UserData::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UserData::getInstance(), first);
}

TEST_F(UserDataTest, SettingsSwitchesGoThroughStoredSettings) {
    engine::StoredSettings* store = engine::StoredSettings::getInstance();
    store->setBoolForKey("sfxStatus", false);
    store->setBoolForKey("hintsStatus", false);
    store->setBoolForKey("questPlayedStatus", true);
    record.InitDataFromLocalStore();
    EXPECT_FALSE(record.getSfxStatus());
    EXPECT_TRUE(record.getBgmStatus());  // absent: on
    EXPECT_FALSE(record.getHintsStatus());
    EXPECT_TRUE(record.getIsQuestPlayed());

    record.setBgmStatus(false);
    record.setHintsStatus(true);
    record.WriteDataToLocalStore();
    store->reload();  // as after a restart
    // The fallback in each of these four checks is the opposite of the expected value, so a key
    // that was never written can't pass by accident.
    EXPECT_FALSE(store->getBoolForKey("sfxStatus", true));
    EXPECT_FALSE(store->getBoolForKey("bgmStatus", true));
    EXPECT_TRUE(store->getBoolForKey("hintsStatus", false));
    EXPECT_TRUE(store->getBoolForKey("questPlayedStatus", false));
}

// ---- lives ------------------------------------------------------------------------------------------

TEST_F(UserDataTest, SpendingFromAFullStockStartsTheClockAndAFullIntervalGivesTheLifeBack) {
    record.setLivesCount(15);
    // A leftover start time. Spending from a full stock must overwrite it, or the interval would
    // count from long ago and the life would come back at once.
    record.setRegenInitTime(12345);
    ASSERT_TRUE(record.ConsumeLife());
    EXPECT_EQ(record.getLivesCount(), 14);
    EXPECT_EQ(record.getRegenInitTime(), now());
    EXPECT_EQ(record.GetTimeToNextLife(), 900);

    // One second short of the 900-second interval: no life is credited, no event is sent and the
    // countdown shows 1.
    app.advanceWallClock(899);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 14);
    EXPECT_EQ(record.GetTimeToNextLife(), 1);
    EXPECT_TRUE(tracked.empty());

    app.advanceWallClock(1);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 15);
    // At 15 lives there is nothing to wait for, so the countdown reads 0 and not a new 900.
    EXPECT_EQ(record.GetTimeToNextLife(), 0);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].kind, kEventLifeSource);
    EXPECT_EQ(tracked[0].detail, "Timer");
    EXPECT_EQ(tracked[0].amount, 1);
}

TEST_F(UserDataTest, RegenerationCreditsWholeIntervalsUpToFifteenAndKeepsThePartInterval) {
    struct Case {
        int lives;
        long elapsed;
        int livesAfter;
        long clockAdvance;
        int countdownAfter;
    };
    // Lives gained are the whole 900-second intervals in the elapsed time, up to a stock of 15.
    // The start time moves on by all whole intervals, even those that gave no life: 2000 seconds
    // hold two, so the clock advances 1800 though only one life fits. With 1000 seconds it
    // advances 900, and the 100 left over bring the countdown to 800.
    const Case cases[] = {
        {14, 2000, 15, 1800, 0},    // capped at 15, not 16
        {10, 1000, 11, 900, 800},   // one life; 100 s of the next already run
        {10, 2700, 13, 2700, 900},  // exactly three intervals
        {3, 899, 3, 0, 1},          // not yet
    };
    for (const Case& c : cases) {
        // The list lives as long as the fixture, so events from the case before have to go before
        // the sizes below mean anything.
        tracked.clear();
        const long start = now() - c.elapsed;
        record.setLivesCount(c.lives);
        record.setRegenInitTime(start);
        record.HandleLifeRegen();
        SCOPED_TRACE(testing::Message() << c.lives << " lives, " << c.elapsed << " s");
        EXPECT_EQ(record.getLivesCount(), c.livesAfter);
        EXPECT_EQ(record.getRegenInitTime(), start + c.clockAdvance);
        EXPECT_EQ(record.GetTimeToNextLife(), c.countdownAfter);
        if (c.livesAfter == c.lives) {
            EXPECT_TRUE(tracked.empty());
        } else {
            // A single event covers all lives credited by one call, with their number as its
            // amount. The third case sends one event with amount 3, not three events.
            ASSERT_EQ(tracked.size(), 1u);
            EXPECT_EQ(tracked[0].amount, c.livesAfter - c.lives);
        }
    }
}

// The clock starts on the step from 15 to 14. Going from 20 down to 15 leaves the old value 1000
// in place, which does no harm because nothing regenerates at 15 or above, and the step to 14
// replaces it with the current time.
TEST_F(UserDataTest, BoughtLivesAboveFifteenNeitherRegenerateNorStartTheClock) {
    record.setLivesCount(20);
    record.setRegenInitTime(1000);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 20);
    EXPECT_EQ(record.GetTimeToNextLife(), 0);
    EXPECT_TRUE(tracked.empty());

    ASSERT_TRUE(record.ConsumeLife());
    EXPECT_EQ(record.getLivesCount(), 19);
    EXPECT_EQ(record.getRegenInitTime(), 1000);
    while (record.getLivesCount() > 15) ASSERT_TRUE(record.ConsumeLife());
    EXPECT_EQ(record.getRegenInitTime(), 1000);  // reaching 15 starts nothing
    ASSERT_TRUE(record.ConsumeLife());           // spending the 15th does
    EXPECT_EQ(record.getLivesCount(), 14);
    EXPECT_EQ(record.getRegenInitTime(), now());
}

// 300 of the 900 seconds have passed, so 600 remain after spending. Restarting the clock here
// would throw away the waiting time the player already has behind them.
TEST_F(UserDataTest, SpendingBelowFifteenLeavesTheRunningClockAlone) {
    record.setLivesCount(9);
    record.setRegenInitTime(now() - 300);
    ASSERT_TRUE(record.ConsumeLife());
    EXPECT_EQ(record.getLivesCount(), 8);
    EXPECT_EQ(record.getRegenInitTime(), now() - 300);
    EXPECT_EQ(record.GetTimeToNextLife(), 600);
}

// A refused spend must leave the clock alone too. A negative stock is treated like an empty one
// and isn't corrected on the way.
TEST_F(UserDataTest, NoLifeToSpendChangesNothing) {
    for (int lives : {0, -3}) {
        record.setLivesCount(lives);
        record.setRegenInitTime(777);
        EXPECT_FALSE(record.ConsumeLife()) << lives;
        EXPECT_EQ(record.getLivesCount(), lives);
        EXPECT_EQ(record.getRegenInitTime(), 777);
    }
}

// A start time of 0 makes the elapsed time run from the epoch, far more than the 12 intervals
// needed. The gain is cut to the missing lives, so the event reports 12 and not the number of
// intervals.
TEST_F(UserDataTest, AClockThatNeverStartedRefillsAtOnce) {
    record.setLivesCount(3);
    record.setRegenInitTime(0);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 15);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].amount, 12);
}

TEST_F(UserDataTest, TheCountdownNeverShowsATimeBelowZero) {
    // Due but not yet credited (the regeneration step runs with the next frame).
    record.setLivesCount(12);
    record.setRegenInitTime(now() - 1000);
    // 1000 seconds have passed out of 900, which would leave -100 without the lower limit.
    EXPECT_EQ(record.GetTimeToNextLife(), 0);
    // A clock moved back delays the next life; no guard against it.
    record.setRegenInitTime(now() + 100);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 12);
    // The start lies 100 seconds ahead, so the wait is the full 900 plus those 100. The negative
    // elapsed time takes no life away either.
    EXPECT_EQ(record.GetTimeToNextLife(), 1000);
}

// ---- experience -------------------------------------------------------------------------------------

TEST_F(UserDataTest, ExperienceTakesOneLevelAtATime) {
    record.setCurrentLevel(1);
    record.setXPOnCurrLevel(5);
    // 5 + 10 makes 15. The step costs 10, and the remaining 5 carry over into level 2.
    record.incrementXpToNextLevel(10);  // need 10 for level 2
    EXPECT_EQ(record.getCurrentLevel(), 2);
    EXPECT_EQ(record.getXPOnCurrLevel(), 5);

    record.incrementXpToNextLevel(14);  // 19 of 20
    EXPECT_EQ(record.getCurrentLevel(), 2);
    EXPECT_EQ(record.getXPOnCurrLevel(), 19);

    // A surplus beyond the next level's need waits for the next call.
    record.incrementXpToNextLevel(60);  // 79: level 3 with 59, though 59 > 30 would make level 4
    EXPECT_EQ(record.getCurrentLevel(), 3);
    EXPECT_EQ(record.getXPOnCurrLevel(), 59);
    // Adding nothing is enough to run the level check again: 59 covers the 30 that level 3 needs,
    // and 29 are left. A large gain therefore needs further calls before all its levels are taken.
    record.incrementXpToNextLevel(0);
    EXPECT_EQ(record.getCurrentLevel(), 4);
    EXPECT_EQ(record.getXPOnCurrLevel(), 29);

    // Beyond the table every level needs the last step, 30.
    record.setCurrentLevel(10);
    record.setXPOnCurrLevel(0);
    record.incrementXpToNextLevel(29);
    EXPECT_EQ(record.getCurrentLevel(), 10);
    record.incrementXpToNextLevel(1);
    EXPECT_EQ(record.getCurrentLevel(), 11);
    EXPECT_EQ(record.getXPOnCurrLevel(), 0);
}

// Reaching the step exactly is enough: 10 of 10 passes and 9 does not. Level 25 lies far beyond
// the four table entries and uses the last step, 30.
TEST_F(UserDataTest, TheLevelUpTestUsesTheStepOfTheLevel) {
    EXPECT_EQ(UserData::getXpNeededForNextLevel(1), 10);
    EXPECT_EQ(UserData::getXpNeededForNextLevel(3), 30);
    EXPECT_EQ(UserData::getXpNeededForNextLevel(25), 30);
    EXPECT_FALSE(UserData::checkLevelUpgrade(1, 9));
    EXPECT_TRUE(UserData::checkLevelUpgrade(1, 10));
    EXPECT_FALSE(UserData::checkLevelUpgrade(2, 19));
    EXPECT_TRUE(UserData::checkLevelUpgrade(2, 20));
}

TEST_F(UserDataTest, ALevelThatNeedsNothingIsNotHandedOut) {
    // Steps so large that the cumulative table is capped: from level 3 on every level "needs" 0.
    WorldUtils::clearCatalogueForTests();
    Json::Value section = parseJson(kWorldSection);
    // The two steps add up to 4,000,000,000, above INT_MAX at 2,147,483,647. Once the running
    // total is held at its cap, neighbouring levels have the same total, and the difference
    // between them is 0.
    section["levelXpsDiff"] = parseJson("[0, 2000000000, 2000000000]");
    WorldUtils::initWorldDataFromGameData(section);
    // Confirms the setup first. If the need were not 0 here, the checks below would pass for an
    // ordinary reason and show nothing.
    ASSERT_EQ(UserData::getXpNeededForNextLevel(3), 0);

    record.setCurrentLevel(3);
    record.setXPOnCurrLevel(0);
    // Any amount of experience meets a need of 0, so a plain comparison would hand out a level
    // with every call. A need of 0 therefore has to block the step, while the points still add up.
    record.incrementXpToNextLevel(10);
    EXPECT_EQ(record.getCurrentLevel(), 3);
    EXPECT_EQ(record.getXPOnCurrLevel(), 10);  // kept, not lost
    EXPECT_FALSE(UserData::checkLevelUpgrade(3, 1000));
}

// ---- score tiers ------------------------------------------------------------------------------------

TEST_F(UserDataTest, GrandTotalTiers) {
    // Both bounds belong to the higher tier: 9,999 is still the starter tier and 10,000 the
    // regular one, and the same holds at 1,000,000. Negative totals count as starter, and the last
    // case is too large for 32 bits.
    const std::pair<long, scoretiers> cases[] = {
        {-5, kScoreTierStarter},
        {0, kScoreTierStarter},
        {9'999, kScoreTierStarter},
        {10'000, kScoreTierRegular},
        {999'999, kScoreTierRegular},
        {1'000'000, kScoreTierVeteran},
        {5'000'000'000L, kScoreTierVeteran},
    };
    for (const auto& [total, tier] : cases) EXPECT_EQ(UserData::tierForGrandTotal(total), tier) << total;
}

TEST_F(UserDataTest, TheGrandTotalMovesTheChannelWhenItLeavesItsBand) {
    UserDataFakeGameObject object(app);
    struct Case {
        long from, to;
        std::vector<std::string> subscribed;
    };
    // A call joins at most one channel, the one above the band the old total was in. That is why
    // 5,000 to 2,000,000 joins SCORE_TIER_2 and not SCORE_TIER_3. Moves inside a band, inside the
    // top band or downwards join nothing.
    const Case cases[] = {
        {9'990, 10'010, {"SCORE_TIER_2"}},
        {500'000, 500'100, {}},
        {999'000, 1'000'000, {"SCORE_TIER_3"}},
        {5'000, 2'000'000, {"SCORE_TIER_2"}},  // only the first move
        {2'000'000, 3'000'000, {}},
        {0, 9'999, {}},
        {20'000, 9'000, {}},  // going down moves nothing
    };
    for (const Case& c : cases) {
        record.setGrandTotalScore(c.from);
        // Setting the starting total can itself cross a bound and join a channel, so the log is
        // emptied between the two setter calls.
        object.host().clearCalls();
        record.setGrandTotalScore(c.to);
        EXPECT_EQ(record.getGrandTotalScore(), c.to);
        EXPECT_EQ(object.subscriptions(), c.subscribed) << c.from << " -> " << c.to;
    }
    // Leaving a channel reaches no host method.
    EXPECT_EQ(object.host().callCount("unsubscribeToChannel"), 0u);
}

// Unlike the setter, this goes by where the total stands and not by how it got there, so 1,500,000
// joins SCORE_TIER_3 directly and 0 joins SCORE_TIER_1.
TEST_F(UserDataTest, InitializingTheTierJoinsTheChannelOfTheCurrentTotal) {
    UserDataFakeGameObject object(app);
    const std::pair<long, const char*> cases[] = {
        {0, "SCORE_TIER_1"}, {9'999, "SCORE_TIER_1"}, {20'000, "SCORE_TIER_2"}, {1'500'000, "SCORE_TIER_3"}};
    for (const auto& [total, channel] : cases) {
        record.setGrandTotalScore(total);
        object.host().clearCalls();
        record.InitializeUserTier();
        EXPECT_EQ(object.subscriptions(), std::vector<std::string>{channel}) << total;
    }
    object.host().clearCalls();
    // A value that matches none of the three tiers joins no channel.
    record.updateChannelSubscriptions(static_cast<scoretiers>(7));
    EXPECT_TRUE(object.subscriptions().empty());
}

// ---- worlds and power-ups ---------------------------------------------------------------------------

TEST_F(UserDataTest, PurchasedWorldsAreReadPieceByPiece) {
    struct Case {
        const char* list;
        std::vector<int> purchased;
    };
    // Each piece between commas is read as one number and compared as a whole, so 12 is neither
    // world 1 nor world 2. Blanks around a number are skipped. A piece without a leading number
    // names no world; were it read as 0, the first world would count as bought.
    const Case cases[] = {
        {"", {}},      {"0", {0}},       {"0,3", {0, 3}},    {"0,3,6", {0, 3, 6}},
        {"12", {}},   // not 1, not 2
        {",3", {3}},  // an empty piece names no world, world 0 least of all
        {"3,", {3}},   {"0,,5", {0, 5}}, {" 3 , 5", {3, 5}}, {"x,4", {4}},
        {"2abc", {2}},  // read by its leading number
        {"-1,6", {6}},
    };
    for (const Case& c : cases) {
        record.setPurchaseUnlockWorlds(c.list);
        // Goes through every world index and not just the listed ones, so a world wrongly taken as
        // bought is caught as well.
        for (int w = 0; w < kQuestStageCount; ++w) {
            const bool expected = std::find(c.purchased.begin(), c.purchased.end(), w) != c.purchased.end();
            EXPECT_EQ(record.IsWorldPurchased(static_cast<QuestStage>(w)), expected)
                << "\"" << c.list << "\" world " << w;
        }
        EXPECT_EQ(record.getPurchaseUnlockWorlds(), c.list);  // reading changes nothing
    }
}

TEST_F(UserDataTest, AWorldOpensByLevelAndProgressTogetherOrByPurchase) {
    record.setPurchaseUnlockWorlds("0,3");
    record.setCurrentLevel(1);
    record.setPlayerStageProgress(kQuestStageWorld1);
    EXPECT_TRUE(record.getIsworldUnlocked(kQuestStageWorld1));
    // The list holds index 3, which is World4. Neither level 1 nor progress at the first world
    // would open it.
    EXPECT_TRUE(record.getIsworldUnlocked(kQuestStageWorld4));   // bought
    EXPECT_FALSE(record.getIsworldUnlocked(kQuestStageWorld2));  // level 3 needed

    // World 5 (index 4) opens at level 10 once four generals' worlds are done.
    const std::tuple<int, QuestStage, bool> cases[] = {
        {10, kQuestStageWorld4, false},
        {9, kQuestStageWorld5, false},
        {10, kQuestStageWorld5, true},
        {30, kQuestStageWorld7, true},
    };
    // World5 isn't on the purchase list, so level and progress decide. Level 10 with progress at
    // World4 fails on progress, level 9 with progress at World5 fails on level, and meeting or
    // passing both opens it.
    for (const auto& [level, progress, open] : cases) {
        record.setCurrentLevel(level);
        record.setPlayerStageProgress(progress);
        EXPECT_EQ(record.getIsworldUnlocked(kQuestStageWorld5), open) << level << " / " << progress;
    }
}

// Without an entry there is no unlock level to meet, so even level 99 with progress at the last
// world leaves World1 shut. A purchase doesn't depend on the table: index 2 on the list opens
// World3.
TEST_F(UserDataTest, AWorldTheDataLeftOutStaysShutUnlessBought) {
    WorldUtils::clearCatalogueForTests();  // no world entries at all
    record.setCurrentLevel(99);
    record.setPlayerStageProgress(kQuestStageWorld7);
    record.setPurchaseUnlockWorlds("2");
    EXPECT_FALSE(record.getIsworldUnlocked(kQuestStageWorld1));
    EXPECT_TRUE(record.getIsworldUnlocked(kQuestStageWorld3));
}

TEST_F(UserDataTest, PowerUpsOpenAtTheirUnlockLevel) {
    // The fixture looks after the world table but not the power-up catalogue, so this test clears
    // it at both ends.
    PowerUpManager::clearCatalogueForTests();
    PowerUpManager::initPowerUpDataFromGameData(parseJson(R"([
        {"name": "Meteor", "description": "", "coinPrice": 100, "unlockLevel": 1, "value": 0},
        {"name": "Timer", "description": "", "coinPrice": 100, "unlockLevel": 3, "value": 10},
        {"name": "Neat freak", "description": "", "coinPrice": 200, "unlockLevel": 5, "value": 0}
    ])"));
    record.setCurrentLevel(3);
    EXPECT_TRUE(record.getIsPowerupUnlocked(kPowerupMeteorStrike));
    // The unlock level itself is enough: Timer opens at 3 for a player on level 3, while Neat
    // freak waits for 5.
    EXPECT_TRUE(record.getIsPowerupUnlocked(kPowerupTimer));
    EXPECT_FALSE(record.getIsPowerupUnlocked(kPowerupNeatFreak));
    EXPECT_FALSE(record.getIsPowerupUnlocked(kPowerupGoldRush));  // no entry: never opens
    record.setCurrentLevel(5);
    EXPECT_TRUE(record.getIsPowerupUnlocked(kPowerupNeatFreak));
    // Reached even when a check above fails, since EXPECT lets the test go on. An ASSERT added
    // before this line could leave the entries behind for later tests.
    PowerUpManager::clearCatalogueForTests();
}

}  // namespace
