/*
 * Replays stored player records with extreme values and checks that the record's arithmetic on
 * levels, experience and life regeneration stays in range. Each test copies a JSON fixture into a
 * fake game object, lets the record read itself from it, then runs one rule and checks the
 * outcome. The level table is shared static data, so it is loaded before each test and cleared
 * afterwards.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <climits>
#include <string>

#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Player/WorldUtils.h"
#include "engine/host/HostValue.h"
#include "engine/testing/TestApp.h"
#include "fuzz_regressions/FuzzFixtures.h"

namespace {

using duvovo_test::UserDataFakeGameObject;
using engine::HostValue;

// The public constructor lets the fixture own a new record for each test instead of sharing the
// singleton.
class FreshRecord : public UserData {
public:
    FreshRecord() = default;
};

// Steps of 10, 20 and 30 experience between the first levels.
constexpr const char* kWorldSection = R"({"levelXpsDiff": [0, 10, 20, 30]})";

// Bad text only records a failure and does not stop the test, which is why readFixture checks for
// an object before using the result.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// Game objects whose values, read as they are, made the record's own rules overflow: the player's
// experience, level or life clock wrapped round (or, in a sanitised build, stopped the game).
class UserDataReproducerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorldUtils::clearCatalogueForTests();
        WorldUtils::initWorldDataFromGameData(parse(kWorldSection));
    }
    void TearDown() override { WorldUtils::clearCatalogueForTests(); }

    // Fills the fake object from a reproducer (numbers as integers, texts as texts) and reads it.
    void readFixture(const std::string& name) {
        const Json::Value values = parse(fuzz_regressions::fixture("player_record", name));
        ASSERT_TRUE(values.isObject()) << name;
        for (const std::string& key : values.getMemberNames()) {
            const Json::Value& v = values[key];
            if (v.isBool()) {
                object.set(key, HostValue(v.asBool()));
            } else if (v.isInt()) {
                // isInt holds only for numbers that fit an int. A larger one, such as LONG_MIN,
                // drops to the last branch and is set as its decimal text.
                object.set(key, HostValue(v.asInt()));
            } else {
                object.set(key, HostValue(v.asString()));
            }
        }
        record.initDataFromParseUserGameObject();
    }

    // The fake object is built from the app, so the app has to be declared first; members are
    // destroyed in reverse order.
    engine::testing::TestApp app;
    UserDataFakeGameObject object{app};
    FreshRecord record;
};

TEST_F(UserDataReproducerTest, ExperienceNearTheIntegerLimitStillLevelsUp) {
    readFixture("xp_near_int_max.json");
    record.incrementXpToNextLevel(50);
    EXPECT_GE(record.getXPOnCurrLevel(), 0) << "experience wrapped round";
    EXPECT_EQ(record.getCurrentLevel(), 2);
}

TEST_F(UserDataReproducerTest, TheHighestLevelTakesExperienceWithoutGoingPastIt) {
    readFixture("level_int_max.json");
    record.incrementXpToNextLevel(10);
    EXPECT_EQ(record.getCurrentLevel(), INT_MAX);
    EXPECT_GE(record.getXPOnCurrLevel(), 5);
}

TEST_F(UserDataReproducerTest, ALifeClockStartedAtTheEarliestMomentRefillsTheLives) {
    readFixture("regen_start_long_min.json");
    // Proves that the extreme value survived the reading. From here, now - LONG_MIN does not fit a
    // long for a clock at or above zero.
    ASSERT_EQ(record.getRegenInitTime(), LONG_MIN);
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), UserData::kMaxRegenLives);
}

TEST_F(UserDataReproducerTest, ALifeClockStartedAtTheLastMomentShowsTheLifeAsFarAway) {
    readFixture("regen_start_long_max.json");
    ASSERT_EQ(record.getRegenInitTime(), LONG_MAX);
    EXPECT_GT(record.GetTimeToNextLife(), 0) << "a life that never comes must not read as due";
    record.HandleLifeRegen();
    EXPECT_EQ(record.getLivesCount(), 3);
}

}  // namespace
