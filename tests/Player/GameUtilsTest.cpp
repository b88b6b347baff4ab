/*
 * Exercises how the GameUtils section of the tuning data turns into a forced-update flag and a
 * Facebook login reward. Each test parses a small JSON text with section(), hands the document to
 * initGameUtilDataFromGameData and then reads GameUtils and FacebookHelper back. Both are
 * process-wide singletons, so the fixture resets them around the tests. Reading problems arrive
 * through the parser's sink and collect in problems_, where their paths and order are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Online/FacebookHelper.h"
#include "Player/GameDataParser.h"
#include "Player/GameUtils.h"
#include "Shell/MiscAdapter.h"

namespace {

// A parse failure is recorded as a non-fatal failure and the document is still returned, so the
// calling test runs on.
Json::Value section(const std::string& text) {
    Json::Value doc;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(text, doc, error)) << error;
    return doc;
}

class GameUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameUtils::resetForTests();
        // GameUtils::resetForTests is called separately from this, and the reward lives in the
        // FacebookHelper singleton, so it is zeroed by hand.
        FacebookHelper::getInstance()->setFBLoginCoinReward(0);
        GameDataParser::setProblemSink(
            [this](const std::string& path, const std::string&) { problems_.push_back(path); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        GameDataParser::setProblemSink({});
        GameUtils::resetForTests();
    }
    std::vector<std::string> problems_;
};

TEST_F(GameUtilsTest, ForcedUpdateFollowsTheLastVersionThatMustUpdate) {
    ASSERT_EQ(MiscAdapter::getInstance()->getGameVersion(), 15);
    struct Case {
        int lastVersionToUpdate;
        bool forced;
    };
    // The game version is 15: a last version of 15 or 16 forces the update, 14 or 0 does not.
    for (const Case& c : {Case{15, true}, Case{16, true}, Case{14, false}, Case{0, false}}) {
        SCOPED_TRACE(c.lastVersionToUpdate);
        // Once raised, the flag survives later deliveries, so without this reset the 14 and 0
        // cases would still read true.
        GameUtils::resetForTests();
        GameUtils::initGameUtilDataFromGameData(
            section("{\"facebookLoginCoinReward\": 250, \"updateEnabledAndroidVersion\": " +
                    std::to_string(c.lastVersionToUpdate) + "}"));
        EXPECT_EQ(GameUtils::getInstance()->getForceUpdateStatus(), c.forced);
    }
    EXPECT_TRUE(problems_.empty());
}

TEST_F(GameUtilsTest, ALaterDeliveryNeverClearsTheFlag) {
    GameUtils::initGameUtilDataFromGameData(section(R"({"updateEnabledAndroidVersion": 15})"));
    ASSERT_TRUE(GameUtils::getInstance()->getForceUpdateStatus());
    GameUtils::initGameUtilDataFromGameData(section(R"({"updateEnabledAndroidVersion": 14})"));
    EXPECT_TRUE(GameUtils::getInstance()->getForceUpdateStatus());
}

TEST_F(GameUtilsTest, TheFacebookRewardGoesToTheFacebookHelper) {
    GameUtils::initGameUtilDataFromGameData(
        section(R"({"facebookLoginCoinReward": 750, "updateEnabledAndroidVersion": 10})"));
    EXPECT_EQ(GameUtils::getInstance()->getFacebookLoginRewards(), 750);
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 750);
}

TEST_F(GameUtilsTest, BadValuesReadAsNoRewardAndNoUpdate) {
    struct Case {
        const char* text;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {R"({})", {"GameUtils.facebookLoginCoinReward", "GameUtils.updateEnabledAndroidVersion"}},
        {R"({"facebookLoginCoinReward": -300, "updateEnabledAndroidVersion": 10})",
         {"GameUtils.facebookLoginCoinReward"}},
        {R"({"facebookLoginCoinReward": "500", "updateEnabledAndroidVersion": "99"})",
         {"GameUtils.facebookLoginCoinReward", "GameUtils.updateEnabledAndroidVersion"}},
        {R"({"facebookLoginCoinReward": 1e12, "updateEnabledAndroidVersion": [15]})",
         {"GameUtils.facebookLoginCoinReward", "GameUtils.updateEnabledAndroidVersion"}},
        {"null", {"GameUtils", "GameUtils.facebookLoginCoinReward", "GameUtils.updateEnabledAndroidVersion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        problems_.clear();
        // Starting from 99 proves that a bad value writes 0 rather than leaving the old reward in
        // place.
        FacebookHelper::getInstance()->setFBLoginCoinReward(99);
        GameUtils::initGameUtilDataFromGameData(section(c.text));
        EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 0);
        EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
        EXPECT_EQ(problems_, c.problems);
    }
}

TEST_F(GameUtilsTest, ASectionThatIsNotAnObjectChangesNothing) {
    FacebookHelper::getInstance()->setFBLoginCoinReward(99);
    // Unlike a null section, which reports both members and zeroes the reward, an array is
    // reported once as GameUtils and the 99 stays.
    GameUtils::initGameUtilDataFromGameData(section("[15, 500]"));
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 99);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
    EXPECT_EQ(problems_, std::vector<std::string>{"GameUtils"});
}

}  // namespace
