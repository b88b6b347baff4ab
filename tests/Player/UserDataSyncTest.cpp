/*
 * Checks how a player's record is read from the cloud game object and written back to it. A
 * typical test seeds the fake object, has the record read, sync or write, then compares the
 * record's getters, the stored values or the calls logged by the host. The first tests settle
 * defaults, key order, value types and the tier subscription. Those under "bad data" store values
 * out of range or unreadable and check what the record makes of them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "engine/host/HostValue.h"
#include "engine/testing/TestApp.h"

namespace {

using duvovo_test::UserDataFakeGameObject;
using engine::HostValue;
using engine::testing::TestApp;

// Deriving gives each test a record of its own, apart from the one getInstance() shares across the
// process, so values set in one test can't reach the next.
class FreshRecord : public UserData {
public:
    FreshRecord() = default;
};

// The 29 keys a write sets, in order, with a value of the right type that differs from every default.
std::vector<std::pair<std::string, HostValue>> fullObject() {
    // This is the order of the writes, and the round-trip test compares by position, so a new key
    // must go in at its right place. Reads follow another order: there the timer and bomb counts
    // come straight after the materia. PlayerSince is missing because a write doesn't set it.
    return {
        {"NumCopperMateria", HostValue(11)},
        {"NumSilverMateria", HostValue(12)},
        {"NumGoldMateria", HostValue(13)},
        {"NumPlatinumMateria", HostValue(14)},
        {"NumEarthMateria", HostValue(2)},
        {"NumFireMateria", HostValue(3)},
        {"NumAirMateria", HostValue(4)},
        {"NumWaterMateria", HostValue(5)},
        {"XpOnCurrLevel", HostValue(77)},
        {"CurrentLevel", HostValue(9)},
        {"LivesCount", HostValue(22)},
        {"CoinCount", HostValue(4321)},
        {"HighScore", HostValue(98765)},
        {"grandTotalScore", HostValue(123456)},
        {"dailyBonusStreak", HostValue(4)},
        {"PlayerStageProgress", HostValue(3)},
        {"RegenInitTime", HostValue("1699998000")},
        {"lastCollectionTime", HostValue("1699000000")},
        {"NumTimerPowerUps", HostValue(6)},
        {"NumBombPowerUps", HostValue(7)},
        {"NumNeatFreakPowerUps", HostValue(true)},
        {"NumPaintBallPowerUps", HostValue(false)},
        {"NumPickyEaterPowerUps", HostValue(true)},
        {"NumGoldRushPowerUps", HostValue(true)},
        {"userTierStatus", HostValue(true)},
        {"WeaponEquipped", HostValue(5)},
        {"selectedStage", HostValue(2)},
        {"weaponsData", HostValue(R"({"weapons":[{"id":0,"level":2}]})")},
        {"PurchaseUnlockWorlds", HostValue("0,4")},
    };
}

std::string dateText(int day, int month, int year) {
    return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

// Seconds of noon local time on a day, so the test holds in any time zone.
int64_t localNoon(int day, int month, int year) {
    std::tm tm{};
    tm.tm_mday = day;
    // std::tm counts months from 0 and years from 1900, so March 2016 becomes month 2 and year
    // 116.
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving applies on that day. A fixed 0
    // could shift the result by an hour in summer.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

class UserDataSyncTest : public ::testing::Test {
protected:
    TestApp app;
    // Must come after app: members are built in the order they are declared, and this one asks the
    // app for its host while being built.
    UserDataFakeGameObject object{app};
    FreshRecord record;
};

// The object is empty, so each get answer returns the default the game passed with the call. The
// values below are therefore the game's own defaults for a new player, such as 15 lives, 20 bombs
// and level 1.
TEST_F(UserDataSyncTest, AFreshObjectGivesANewPlayersRecord) {
    // The clock is fixed because an object without PlayerSince gives the current date, expected
    // below as 5/3/2016.
    app.clock().setSeconds(localNoon(5, 3, 2016));
    record.setCoinCount(999);  // nothing of the record in memory survives a read
    record.setRegenInitTime(55);
    record.initDataFromParseUserGameObject();

    EXPECT_EQ(record.getNumCopperMateria(), 0);
    EXPECT_EQ(record.getNumWaterMateria(), 0);
    EXPECT_EQ(record.getNumTimerPowerUps(), 0);
    EXPECT_EQ(record.getNumBombPowerUps(), 20);
    EXPECT_FALSE(record.getNumNeatFreakPowerUps());
    EXPECT_FALSE(record.getNumGoldRushPowerUps());
    EXPECT_EQ(record.getCoinCount(), 0);
    EXPECT_EQ(record.getLivesCount(), 15);
    EXPECT_EQ(record.getCurrentLevel(), 1);
    EXPECT_EQ(record.getRegenInitTime(), 0);
    EXPECT_EQ(record.getLastCollectionTime(), 0);
    EXPECT_EQ(record.getXPOnCurrLevel(), 0);
    EXPECT_EQ(record.getHighScore(), 0);
    EXPECT_EQ(record.getGrandTotalScore(), 0);
    EXPECT_EQ(record.getDailyBonusStreak(), 0);
    // Differs from a record that was never read, which holds weapon 0.
    EXPECT_EQ(static_cast<int>(record.getWeaponEquipped()), -1);
    EXPECT_EQ(record.getSelectedStage(), kQuestStageWorld1);
    EXPECT_EQ(record.getWeaponsData(), "");
    EXPECT_EQ(record.getPlayerStageProgress(), kQuestStageWorld1);
    EXPECT_EQ(record.getPlayerSince(), "5/3/2016");
    EXPECT_TRUE(record.getUserTierSet());
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "0");
    EXPECT_TRUE(record.IsWorldPurchased(kQuestStageWorld1));
    // No tier status was stored, so the read sets the tier up itself. A total of 0 belongs to the
    // first tier, whose channel is the one joined.
    EXPECT_EQ(object.subscriptions(), std::vector<std::string>{"SCORE_TIER_1"});
}

// The read order differs from the write order in fullObject(), and includes PlayerSince, so the
// two lists have to be kept up separately.
TEST_F(UserDataSyncTest, KeysAreReadInTheirOrder) {
    record.initDataFromParseUserGameObject();
    const std::vector<std::string> expected = {"NumCopperMateria",
                                               "NumSilverMateria",
                                               "NumGoldMateria",
                                               "NumPlatinumMateria",
                                               "NumEarthMateria",
                                               "NumFireMateria",
                                               "NumAirMateria",
                                               "NumWaterMateria",
                                               "NumTimerPowerUps",
                                               "NumBombPowerUps",
                                               "NumNeatFreakPowerUps",
                                               "NumPaintBallPowerUps",
                                               "NumPickyEaterPowerUps",
                                               "NumGoldRushPowerUps",
                                               "CoinCount",
                                               "LivesCount",
                                               "CurrentLevel",
                                               "RegenInitTime",
                                               "lastCollectionTime",
                                               "XpOnCurrLevel",
                                               "HighScore",
                                               "grandTotalScore",
                                               "dailyBonusStreak",
                                               "WeaponEquipped",
                                               "selectedStage",
                                               "weaponsData",
                                               "PlayerStageProgress",
                                               "PlayerSince",
                                               "userTierStatus",
                                               "PurchaseUnlockWorlds"};
    EXPECT_EQ(object.readKeys(), expected);
    // The four power-up flags are read as integers with default 0.
    for (const auto& call : object.host().calls("getIntValueInUserGameObject")) {
        // Picks out the Num...PowerUps keys without the timer and bomb ones. Those two are counts
        // rather than flags, and the bomb count has a default of 20.
        if (call.args[0].asString().rfind("Num", 0) == 0 &&
            call.args[0].asString().find("PowerUps") != std::string::npos &&
            call.args[0].asString() != "NumTimerPowerUps" && call.args[0].asString() != "NumBombPowerUps") {
            EXPECT_EQ(call.args[1], HostValue(0)) << call.args[0].asString();
        }
    }
}

// Every key holds a value before the read, so a field that is dropped, mixed up with another or
// changed on the way shows up as a difference at its position in the write.
TEST_F(UserDataSyncTest, AWriteRightAfterAReadReproducesEveryReadKeyButPlayerSince) {
    for (const auto& [key, value] : fullObject()) object.set(key, value);
    object.set("PlayerSince", HostValue("1/2/2015"));
    record.initDataFromParseUserGameObject();
    EXPECT_EQ(record.getPlayerSince(), "1/2/2015");
    EXPECT_TRUE(object.subscriptions().empty());  // the tier was set up before

    // Empties the call log but not the stored values, so saves() below lists just what the write
    // does.
    object.host().clearCalls();
    // With false the write stops after filling the object. EachKeyIsWrittenWithItsType passes true
    // and sees the save request as the last call.
    record.writeDataToParseUserGameObject(false);
    const auto saves = object.saves();
    const auto expected = fullObject();
    // Ends the test when the sizes differ, because the loop uses one index for both lists and
    // could run past the end of the shorter one.
    ASSERT_EQ(saves.size(), expected.size());
    for (size_t i = 0; i < saves.size(); ++i) {
        EXPECT_EQ(saves[i].first, expected[i].first) << i;
        EXPECT_EQ(saves[i].second, expected[i].second)
            << expected[i].first << ": " << saves[i].second.describe();
    }
    EXPECT_EQ(object.host().callCount("saveGameObjectEventually"), 0u);
    EXPECT_EQ(object.get("PlayerSince"), HostValue("1/2/2015"));  // never written over
}

TEST_F(UserDataSyncTest, EachKeyIsWrittenWithItsType) {
    record.initDataFromParseUserGameObject();
    object.host().clearCalls();
    record.writeDataToParseUserGameObject(true);
    const auto& calls = object.host().calls();
    // 29 saved keys plus the one call to saveGameObjectEventually.
    ASSERT_EQ(calls.size(), 30u);
    const auto methodOf = [&](const std::string& key) {
        for (const auto& call : calls) {
            // saveGameObjectEventually is recorded without arguments, so the emptiness check must
            // come before args[0] is touched.
            if (!call.args.empty() && call.args[0].asString() == key) return call.method;
        }
        return std::string("none");
    };
    // The two times go as text, which lets values beyond 32 bits through. The int save method
    // takes a JNI int and could not carry them.
    for (const char* key : {"RegenInitTime", "lastCollectionTime", "weaponsData", "PurchaseUnlockWorlds"}) {
        EXPECT_EQ(methodOf(key), "saveStringValueInUserGameObject") << key;
    }
    // The four power-up flags are written as booleans though they are read through the int method.
    // The round trip works because a stored boolean reads as 1 or 0 there.
    for (const char* key : {"NumNeatFreakPowerUps", "NumPaintBallPowerUps", "NumPickyEaterPowerUps",
                            "NumGoldRushPowerUps", "userTierStatus"}) {
        EXPECT_EQ(methodOf(key), "saveBoolValueInUserGameObject") << key;
    }
    for (const char* key :
         {"CoinCount", "grandTotalScore", "WeaponEquipped", "selectedStage", "PlayerStageProgress"}) {
        EXPECT_EQ(methodOf(key), "saveIntValueInUserGameObject") << key;
    }
    EXPECT_EQ(methodOf("PlayerSince"), "none");
    // Asked for last, once everything is in the object.
    EXPECT_EQ(calls.back().method, "saveGameObjectEventually");
    // A clock that isn't running is written as the text 0, so the key is present after the first
    // write.
    EXPECT_EQ(object.get("RegenInitTime"), HostValue("0"));
}

TEST_F(UserDataSyncTest, TheRegenerationClockTravelsAsDecimalText) {
    // 4321 seconds hold four full intervals of 900 with 721 left over. The lives still read as 3
    // below, because a read credits nothing; that is left to HandleLifeRegen.
    const int64_t past = app.clock().read().seconds - 4321;
    object.set("LivesCount", HostValue(3));
    object.set("RegenInitTime", HostValue(std::to_string(past)));
    record.initDataFromParseUserGameObject();
    EXPECT_EQ(record.getLivesCount(), 3);
    EXPECT_EQ(record.getRegenInitTime(), past);

    record.setRegenInitTime(1'234'567'890'123L);  // beyond 32 bits
    record.writeDataToParseUserGameObject(false);
    EXPECT_EQ(object.get("RegenInitTime"), HostValue("1234567890123"));
}

// All four flags go through the int read. A stored true arrives as 1 and counts as set, 3 arrives
// as it is and counts as set, and the two absent keys get the default 0 and count as not set.
TEST_F(UserDataSyncTest, PowerUpFlagsStoredAsBooleansReadBack) {
    object.set("NumNeatFreakPowerUps", HostValue(true));
    object.set("NumPickyEaterPowerUps", HostValue(3));  // any non-zero integer counts
    record.initDataFromParseUserGameObject();
    EXPECT_TRUE(record.getNumNeatFreakPowerUps());
    EXPECT_FALSE(record.getNumPaintBallPowerUps());
    EXPECT_TRUE(record.getNumPickyEaterPowerUps());
    EXPECT_FALSE(record.getNumGoldRushPowerUps());
}

TEST_F(UserDataSyncTest, TheTierChannelIsSetUpOncePerPlayer) {
    // 20,000 lies in the middle tier, which runs from 10,000 up to 999,999. No tier status is
    // stored, so this read has to do the setup.
    object.set("grandTotalScore", HostValue(20'000));
    record.initDataFromParseUserGameObject();
    // Joining tier 1 leaves tier 0's channel (no host call) and joins "SCORE_TIER_2".
    EXPECT_EQ(object.subscriptions(), std::vector<std::string>{"SCORE_TIER_2"});
    EXPECT_EQ(object.host().callCount("unsubscribeToChannel"), 0u);
    EXPECT_TRUE(record.getUserTierSet());
    EXPECT_FALSE(object.has("userTierStatus"));  // only with the next write

    record.writeDataToParseUserGameObject(false);
    EXPECT_EQ(object.get("userTierStatus"), HostValue(true));

    // The status is now in the object. Neither another read nor a sync may join a channel again,
    // which the emptied log makes visible.
    object.host().clearCalls();
    record.initDataFromParseUserGameObject();
    record.syncWithParseData();
    EXPECT_TRUE(object.subscriptions().empty());
}

// Going from 0 to 50,000 crosses the bound at 10,000, and setGrandTotalScore would answer that by
// joining SCORE_TIER_2. The read must therefore fill in the total without that effect.
TEST_F(UserDataSyncTest, ReadingTheTotalIsNotATierChange) {
    // A player already set up with 50,000 points: reading must not move channels as a new total would.
    object.set("grandTotalScore", HostValue(50'000));
    object.set("userTierStatus", HostValue(true));
    record.initDataFromParseUserGameObject();
    EXPECT_EQ(record.getGrandTotalScore(), 50'000);
    EXPECT_TRUE(object.subscriptions().empty());
}

// After the sync just one key is left in the object, so the other fields must fall back to their
// defaults: 22 lives become 15, level 9 becomes 1 and 7 bombs become 20. A field that the sync
// skipped would keep its old value and fail here.
TEST_F(UserDataSyncTest, SyncingReplacesTheWholeRecord) {
    for (const auto& [key, value] : fullObject()) object.set(key, value);
    record.initDataFromParseUserGameObject();
    object.clear();
    object.set("CoinCount", HostValue(5));
    record.syncWithParseData();
    EXPECT_EQ(record.getCoinCount(), 5);
    EXPECT_EQ(record.getLivesCount(), 15);
    EXPECT_EQ(record.getCurrentLevel(), 1);
    EXPECT_EQ(record.getNumBombPowerUps(), 20);
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "0");
    EXPECT_EQ(static_cast<int>(record.getWeaponEquipped()), -1);
    EXPECT_FALSE(record.getNumNeatFreakPowerUps());
}

// Called on the class, with no record involved. The two keys lie outside the 29 that a record
// writes, so they reach the object only through this call.
TEST_F(UserDataSyncTest, PlatformAndVersionAreWrittenWithoutASave) {
    UserData::saveVersionAndPlatform();
    const auto saves = object.saves();
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0], std::make_pair(std::string("Platform"), HostValue("Android")));
    EXPECT_EQ(saves[1], std::make_pair(std::string("Version"), HostValue("1.0 (15)")));
    EXPECT_EQ(object.host().callCount("saveGameObjectEventually"), 0u);
}

TEST_F(UserDataSyncTest, TodaysDateHasNoLeadingZeros) {
    // One date with single digits in both places, one with two digits in both, the first day of a
    // year and a leap day.
    const int days[][3] = {{5, 3, 2016}, {31, 12, 1999}, {1, 1, 2024}, {29, 2, 2020}};
    for (const auto& d : days) {
        // todaysDateText takes the day from the app's clock. Noon keeps the expected day clear of
        // midnight on either side.
        app.clock().setSeconds(localNoon(d[0], d[1], d[2]));
        EXPECT_EQ(UserData::todaysDateText(), dateText(d[0], d[1], d[2]));
    }
}

// ---- bad data ---------------------------------------------------------------------------------------

TEST_F(UserDataSyncTest, AClockTextThatDoesNotParseReadsAsLongAgo) {
    // The whole text must be a number. Letters after digits, a fraction, a hex prefix, a doubled
    // sign and a value too large for 64 bits are each refused as a whole, rather than read up to
    // the point where they go wrong.
    const char* bad[] = {"", "soon", "12abc", "1.5", "0x10", "--3", "99999999999999999999999"};
    for (const char* text : bad) {
        object.set("LivesCount", HostValue(4));
        object.set("RegenInitTime", HostValue(text));
        object.set("lastCollectionTime", HostValue(text));
        record.initDataFromParseUserGameObject();
        EXPECT_EQ(record.getRegenInitTime(), 0) << "\"" << text << "\"";
        EXPECT_EQ(record.getLastCollectionTime(), 0) << "\"" << text << "\"";
        // So the lives come back with the next step instead of waiting on a clock that never runs.
        record.HandleLifeRegen();
        // With the clock at 0 the elapsed time runs from the epoch, which holds far more than the
        // 11 intervals needed, so the stock goes from 4 straight to the limit of 15.
        EXPECT_EQ(record.getLivesCount(), 15);
    }
    long seconds = -1;
    // Blanks around the number are accepted, and so is a leading sign, but a sign with no digits
    // after it is refused.
    EXPECT_TRUE(UserData::parseSecondsText(" 1700000000 ", &seconds));
    EXPECT_EQ(seconds, 1'700'000'000);
    EXPECT_TRUE(UserData::parseSecondsText("-20", &seconds));
    EXPECT_EQ(seconds, -20);
    EXPECT_FALSE(UserData::parseSecondsText("+", &seconds));
}

// Writing straight back lets one loop check all sixteen counts through the object instead of
// through sixteen getters. The bomb count shows that a default covers only an absent key: a stored
// -4 becomes 0, not 20.
TEST_F(UserDataSyncTest, NegativeCountsReadAsNone) {
    const char* counts[] = {"NumCopperMateria", "NumSilverMateria", "NumGoldMateria",  "NumPlatinumMateria",
                            "NumEarthMateria",  "NumFireMateria",   "NumAirMateria",   "NumWaterMateria",
                            "NumTimerPowerUps", "NumBombPowerUps",  "CoinCount",       "LivesCount",
                            "XpOnCurrLevel",    "HighScore",        "grandTotalScore", "dailyBonusStreak"};
    for (const char* key : counts) object.set(key, HostValue(-4));
    record.initDataFromParseUserGameObject();
    record.writeDataToParseUserGameObject(false);
    for (const char* key : counts) EXPECT_EQ(object.get(key), HostValue(0)) << key;
    // Lives came in as -4 and now stand at 0, so there is none to spend.
    EXPECT_FALSE(record.ConsumeLife());
}

// Only the level is corrected. Resetting the experience along with it would cost the player the 8
// points already earned.
TEST_F(UserDataSyncTest, ALevelBelowOneReadsAsOneAndKeepsItsExperience) {
    for (int level : {0, -3}) {
        object.set("CurrentLevel", HostValue(level));
        object.set("XpOnCurrLevel", HostValue(8));
        record.initDataFromParseUserGameObject();
        EXPECT_EQ(record.getCurrentLevel(), 1) << level;
        EXPECT_EQ(record.getXPOnCurrLevel(), 8) << level;
    }
}

TEST_F(UserDataSyncTest, StageIndicesOutsideTheWorldsArePulledBackIn) {
    // The two fields treat a too large index differently. Progress 9 is pulled down to the last
    // world, index 6, while a selection of 11 goes back to the first world. Negative values give
    // the first world for both, and 6 itself is still in range.
    const std::tuple<int, int, QuestStage, QuestStage> cases[] = {
        {9, 11, kQuestStageWorld7, kQuestStageWorld1},
        {-2, -1, kQuestStageWorld1, kQuestStageWorld1},
        {6, 6, kQuestStageWorld7, kQuestStageWorld7},
    };
    for (const auto& [progress, selected, progressRead, selectedRead] : cases) {
        object.set("PlayerStageProgress", HostValue(progress));
        object.set("selectedStage", HostValue(selected));
        record.initDataFromParseUserGameObject();
        EXPECT_EQ(record.getPlayerStageProgress(), progressRead) << progress;
        EXPECT_EQ(record.getSelectedStage(), selectedRead) << selected;
    }
}

TEST_F(UserDataSyncTest, APurchasedWorldListWithEmptyPiecesKeepsEveryWorldBought) {
    object.set("PurchaseUnlockWorlds", HostValue("0,,3,"));
    record.initDataFromParseUserGameObject();
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "0,,3,");
    EXPECT_TRUE(record.IsWorldPurchased(kQuestStageWorld1));
    // World indices start at 0, so the piece 3 in the list is World4. The empty pieces around it
    // must neither end the list nor hide what follows.
    EXPECT_TRUE(record.IsWorldPurchased(kQuestStageWorld4));
    EXPECT_FALSE(record.IsWorldPurchased(kQuestStageWorld2));
    // Written back as it came: nothing bought is dropped by a read.
    record.writeDataToParseUserGameObject(false);
    EXPECT_EQ(object.get("PurchaseUnlockWorlds"), HostValue("0,,3,"));

    object.set("PurchaseUnlockWorlds", HostValue(""));
    record.initDataFromParseUserGameObject();
    EXPECT_FALSE(record.IsWorldPurchased(kQuestStageWorld1));
}

TEST_F(UserDataSyncTest, AGrandTotalBeyondTheObjectsIntegersIsStoredAsTheLargestOne) {
    record.initDataFromParseUserGameObject();
    // 3,000,000,000 is above INT_MAX, which is 2,147,483,647. Cut down to 32 bits it would turn
    // into -1,294,967,296, and the next read would take that negative total as 0, losing the whole
    // score.
    record.setGrandTotalScore(3'000'000'000L);
    record.writeDataToParseUserGameObject(false);
    EXPECT_EQ(object.get("grandTotalScore"), HostValue(INT_MAX));
}

TEST_F(UserDataSyncTest, WithoutAHostTheRecordStillReadsSafely) {
    // Failing the methods means the fake's answers, which hand back the game's defaults, play no
    // part in the reads below.
    object.host().failMethod("getIntValueInUserGameObject", UserDataFakeGameObject::kGetInt);
    object.host().failMethod("getBoolValueInUserGameObject", UserDataFakeGameObject::kGetBool);
    object.host().failMethod("getStringValueInUserGameObject", UserDataFakeGameObject::kGetString);
    record.initDataFromParseUserGameObject();  // every read gives the bridge's fallback: -1, false, ""
    // 0 and not 15, because the bridge's -1 replaces the default the game asked for and is then
    // raised to 0 like any negative count. Coins and bombs go the same way.
    EXPECT_EQ(record.getLivesCount(), 0);
    EXPECT_EQ(record.getCoinCount(), 0);
    EXPECT_EQ(record.getNumBombPowerUps(), 0);
    EXPECT_EQ(record.getCurrentLevel(), 1);
    EXPECT_EQ(record.getRegenInitTime(), 0);
    // A stage of -1 is out of range and goes to the first world, while the weapon below keeps its
    // -1, the same value a new player gets.
    EXPECT_EQ(record.getSelectedStage(), kQuestStageWorld1);
    EXPECT_EQ(static_cast<int>(record.getWeaponEquipped()), -1);
    EXPECT_EQ(record.getPurchaseUnlockWorlds(), "");
}

}  // namespace
