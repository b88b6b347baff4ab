/*
 * Feeds JSON to PowerUpManager::initPowerUpDataFromGameData and checks the entries that land in
 * the shared _powerUpDataVector, where the position of an entry in the list decides its type.
 * Entries are read back through getPowerUpDataForType, which has to answer for types without an
 * entry as well. Faulty input is reported as paths to a sink that fills problems_. The vector and
 * the sink belong to the process, so each test starts and ends by resetting the vector, and the
 * sink is removed at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "PrimaryRound/PowerUpManager.h"

namespace {

// A text that does not parse marks the test as failed but does not stop it; the caller still gets
// the document as it stands.
Json::Value parse(const std::string& text) {
    Json::Value doc;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(text, doc, error)) << error;
    return doc;
}

// The order matters more than the names: the second entry is read as kPowerupTimer and the last as
// kPowerupGoldRush.
const char* kSix = R"([
    {"name": "Meteor Strike", "description": "Bombs", "coinPrice": 250, "unlockLevel": 1, "value": 1},
    {"name": "Timer", "description": "+10 s", "coinPrice": 300, "unlockLevel": 2, "value": 10},
    {"name": "Neat Freak", "description": "Cross", "coinPrice": 400, "unlockLevel": 3, "value": 1},
    {"name": "Paint Ball", "description": "Colour", "coinPrice": 450, "unlockLevel": 5, "value": 1},
    {"name": "Picky Eater", "description": "Remove", "coinPrice": 500, "unlockLevel": 7, "value": 1},
    {"name": "Gold Rush", "description": "Gold", "coinPrice": 600, "unlockLevel": 9, "value": 10}])";

class PowerUpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PowerUpManager::clearCatalogueForTests();
        GameDataParser::setProblemSink(
            [this](const std::string& path, const std::string&) { problems_.push_back(path); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        GameDataParser::setProblemSink({});
        PowerUpManager::clearCatalogueForTests();
    }
    // Takes a plain int so that tests can also ask for types no list provides, such as 6 or -1.
    static PowerUpData entry(int type) {
        return PowerUpManager::getInstance()->getPowerUpDataForType(static_cast<PowerupType>(type));
    }
    std::vector<std::string> problems_;
};

TEST_F(PowerUpManagerTest, ReadsEveryFieldOfEveryPowerUp) {
    PowerUpManager::initPowerUpDataFromGameData(parse(kSix));
    ASSERT_EQ(_powerUpDataVector.size(), 6u);
    PowerUpData timer = entry(kPowerupTimer);
    EXPECT_EQ(timer.getPowerUpName(), "Timer");
    EXPECT_EQ(timer.getPowerUpDescription(), "+10 s");
    EXPECT_EQ(timer.getPowerUpCoinPrices(), 300);
    EXPECT_EQ(timer.getPowerUpUnlockLevel(), 2);
    EXPECT_EQ(timer.getPowerUpValues(), 10);
    EXPECT_EQ(entry(kPowerupGoldRush).getPowerUpCoinPrices(), 600);
    for (int t = 0; t < kPowerupTypeCount; ++t)
        EXPECT_TRUE(PowerUpManager::getInstance()->hasPowerUpDataForType(static_cast<PowerupType>(t)));
    EXPECT_TRUE(problems_.empty());
}

TEST_F(PowerUpManagerTest, ASecondDeliveryAppendsBehindTheFirst) {
    PowerUpManager::initPowerUpDataFromGameData(parse(kSix));
    Json::Value cheaper = parse(kSix);
    // A price of 1 marks everything that comes from the second delivery, as no entry of the first
    // one costs that.
    for (Json::Value& e : cheaper) e["coinPrice"] = 1;
    PowerUpManager::initPowerUpDataFromGameData(cheaper);
    ASSERT_EQ(_powerUpDataVector.size(), 12u);
    // Index 7 is the second entry of the second delivery, since the first fills indexes 0 to 5.
    // Lookups by type stop at those six and keep the old prices.
    EXPECT_EQ(_powerUpDataVector[7].getPowerUpCoinPrices(), 1);
    for (int t = 0; t < kPowerupTypeCount; ++t) EXPECT_NE(entry(t).getPowerUpCoinPrices(), 1) << t;
}

TEST_F(PowerUpManagerTest, TypesBeyondAShortListNeverUnlock) {
    PowerUpManager::initPowerUpDataFromGameData(parse(R"([{"coinPrice": 250, "unlockLevel": 1},
                                                          {"coinPrice": 300, "unlockLevel": 2}])"));
    EXPECT_EQ(entry(kPowerupTimer).getPowerUpUnlockLevel(), 2);
    EXPECT_FALSE(PowerUpManager::getInstance()->hasPowerUpDataForType(kPowerupNeatFreak));
    // Types 2 to 5 lie behind the two entries given; 6 and -1 would lie outside even a full list.
    for (int t : {2, 3, 4, 5, 6, -1}) {
        PowerUpData missing = entry(t);
        EXPECT_EQ(missing.getPowerUpUnlockLevel(), PowerUpData::kNeverUnlocks) << t;
        EXPECT_EQ(missing.getPowerUpName(), "");
    }
    // The short list is reported under the path of the section itself, without an index.
    EXPECT_TRUE(std::find(problems_.begin(), problems_.end(), "PowerUps") != problems_.end());
}

TEST_F(PowerUpManagerTest, HostileEntriesKeepTheirPlaceWithSafeValues) {
    PowerUpManager::initPowerUpDataFromGameData(parse(R"([
        {"name": 7, "description": null, "coinPrice": -250, "unlockLevel": -3, "value": "ten"},
        "not an entry",
        {"coinPrice": 99999999999, "unlockLevel": 4.5},
        {},
        {"coinPrice": 450, "unlockLevel": 5},
        {"coinPrice": 500, "unlockLevel": 7},
        {"coinPrice": 1, "unlockLevel": 1},
        {"coinPrice": 1, "unlockLevel": 1}])"));
    // Only one entry per power-up is read; the extras have no type.
    ASSERT_EQ(_powerUpDataVector.size(), 6u);
    PowerUpData first = entry(0);
    EXPECT_EQ(first.getPowerUpName(), "");
    EXPECT_EQ(first.getPowerUpCoinPrices(), 0);  // never a price that pays the player
    EXPECT_EQ(first.getPowerUpUnlockLevel(), 0);
    EXPECT_EQ(first.getPowerUpValues(), 0);
    // The plain string holds index 1 as an entry that never unlocks, so the entries behind it are
    // not shifted to another type.
    EXPECT_EQ(entry(1).getPowerUpUnlockLevel(), PowerUpData::kNeverUnlocks);
    // 99999999999 does not fit an int and 4.5 is not whole; both are replaced by 0.
    EXPECT_EQ(entry(2).getPowerUpCoinPrices(), 0);
    EXPECT_EQ(entry(2).getPowerUpUnlockLevel(), 0);
    EXPECT_EQ(entry(4).getPowerUpCoinPrices(), 450);
    EXPECT_EQ(entry(5).getPowerUpUnlockLevel(), 7);
    // Each path must be among the reports, but others may be there too. The bare "PowerUps" stands
    // for the list, which has eight entries instead of six.
    for (const char* path :
         {"PowerUps", "PowerUps[0].name", "PowerUps[0].description", "PowerUps[0].coinPrice",
          "PowerUps[0].unlockLevel", "PowerUps[0].value", "PowerUps[1]", "PowerUps[2].coinPrice",
          "PowerUps[2].unlockLevel", "PowerUps[3].name", "PowerUps[3].coinPrice"})
        EXPECT_TRUE(std::find(problems_.begin(), problems_.end(), path) != problems_.end()) << path;
}

TEST_F(PowerUpManagerTest, ASectionThatIsNotAnArrayReadsNothing) {
    for (const char* text : {R"({"coinPrice": 5})", "12", "null"}) {
        SCOPED_TRACE(text);
        // The sink goes on collecting across the three texts, so the list is emptied for each.
        problems_.clear();
        PowerUpManager::initPowerUpDataFromGameData(parse(text));
        EXPECT_TRUE(_powerUpDataVector.empty());
        // One report for the section and none for single entries, as no entry is looked at.
        EXPECT_EQ(problems_, std::vector<std::string>{"PowerUps"});
    }
}

TEST_F(PowerUpManagerTest, AHugeArrayIsCutToTheSixPowerUps) {
    Json::Value many(Json::arrayValue);
    const Json::Value one = parse(R"({"coinPrice": 10, "unlockLevel": 1})");
    // Every entry is valid by itself, so only the limit on the number of entries can bring 200,000
    // down to six.
    for (int i = 0; i < 200000; ++i) many.append(one);
    PowerUpManager::initPowerUpDataFromGameData(many);
    EXPECT_EQ(_powerUpDataVector.size(), 6u);
}

}  // namespace
