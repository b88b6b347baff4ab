/*
 * Checks the tuning files in assets/tuning against the code that reads them. The texts are loaded
 * from disk in slot order, then either sent through the host callback, as a real delivery would
 * be, or passed straight to GameDataParser::dispatchGameData. The tests afterwards query the
 * filled catalogues for rules of balance, such as rising unlock levels. The catalogues are static
 * and shared, so the fixture empties them before and after a test; the store section is examined
 * as plain JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Online/FacebookHelper.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/GameDataParser.h"
#include "Player/GameUtils.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "Weapons/WeaponManager.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace {

namespace fs = std::filesystem;

// The position in this array is the slot number, so it has to match the order of
// GameDataParser::getSectionName. The array takes its size from kSectionCount: a section added
// there without a file name here would leave a null pointer at the end.
const char* kFiles[GameDataParser::kSectionCount] = {"0_InApp.json",    "1_Enemy.json", "2_BossRewards.json",
                                                     "3_Weapon.json",   "4_World.json", "5_PowerUps.json",
                                                     "6_GameUtils.json"};

// Built from the path of this source file, two directories up from tests/Player. It therefore
// relies on the path the compiler was given still being valid when the test runs.
fs::path tuningDir() {
    return fs::path(__FILE__).parent_path() / ".." / ".." / "assets" / "tuning";
}

// Returns one text per slot. A file that cannot be opened is reported and still adds an empty
// text, so the later files keep their slots.
std::vector<std::string> shippedTexts() {
    std::vector<std::string> texts;
    for (const char* name : kFiles) {
        std::ifstream in(tuningDir() / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::stringstream buffer;
        buffer << in.rdbuf();
        texts.push_back(buffer.str());
    }
    return texts;
}

// Each file wraps its content in an object with the section's name as key, and the inner value is
// returned. If the key is absent the result is a null value.
Json::Value section(const std::vector<std::string>& texts, int slot) {
    Json::Value doc;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(texts[slot], doc, error)) << kFiles[slot] << ": " << error;
    return doc[GameDataParser::getSectionName(slot)];
}

// Stands in for a screen that waits for the data. The test asserts on successes alone, so a failed
// delivery shows up as a count of 0.
class Loader : public engine::Ref {
public:
    void onSuccess() { ++successes; }
    void onFailure() {}
    int successes = 0;
};

class TuningDataDefaultSetTest : public ::testing::Test {
protected:
    // Catalogues append on each delivery, so whatever another test left behind would change the
    // counts and the entries that lookups find.
    void SetUp() override {
        PowerUpManager::clearCatalogueForTests();
        WorldUtils::clearCatalogueForTests();
        EnemiesManager::clearCatalogueForTests();
        EnemyRewardsManager::clearCatalogueForTests();
        WeaponManager::clearCatalogueForTests();
        GameUtils::resetForTests();
        GameDataParser::setProblemSink([this](const std::string& path, const std::string& what) {
            problems_.push_back(path + ": " + what);
        });
        texts_ = shippedTexts();
    }
    void TearDown() override {
        GameDataParser::setProblemSink({});
        PowerUpManager::clearCatalogueForTests();
        WorldUtils::clearCatalogueForTests();
        EnemiesManager::clearCatalogueForTests();
        EnemyRewardsManager::clearCatalogueForTests();
        WeaponManager::clearCatalogueForTests();
        GameUtils::resetForTests();
    }
    std::vector<std::string> texts_;
    std::vector<std::string> problems_;
};

TEST_F(TuningDataDefaultSetTest, TheShippedSetReadsCleanThroughTheHostDelivery) {
    engine::testing::TestApp app;
    // The order matters: the native callbacks must be registered and the request made before the
    // host's answer is played, or there is no one to receive it.
    ParseAdapterJni::registerNativeCallbacks();
    app.host("ParseManager").addMethod("getGameDataFromParse", "(I)V");
    auto* loader = new Loader();
    ParseHelper::getInstance()->getGameDataFromParse(loader, callfunc_selector(Loader::onSuccess),
                                                     callfunc_selector(Loader::onFailure));
    engine::HostBridge::getInstance()->invokeNative(
        "ParseManager.gameDataCallBack",
        {engine::HostValue(engine::HostList::createWithStrings(texts_)), engine::HostValue(true)});
    EXPECT_EQ(loader->successes, 1);
    loader->release();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();

    // Each problem becomes a failure of its own, so one run lists everything that is wrong with
    // the files.
    for (const std::string& p : problems_) ADD_FAILURE() << p;
    EXPECT_EQ(WorldUtils::getWorldCount(), 7);
    EXPECT_EQ(_powerUpDataVector.size(), 6u);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
    EXPECT_GT(FacebookHelper::getInstance()->getFBLoginCoinReward(), 0);
    EXPECT_GT(WorldUtils::getPrimaryRoundTime(), 0);
}

TEST_F(TuningDataDefaultSetTest, WorldsOpenInOrderAndLevelsKeepGettingHarder) {
    // Skips the host and the waiting screen, as only the contents matter here.
    GameDataParser::dispatchGameData(texts_);
    WorldUtils* worlds = WorldUtils::getInstance();
    EXPECT_EQ(WorldUtils::getUnlockLevelForWorld(kQuestStageWorld1), 1);
    EXPECT_EQ(WorldUtils::getUnlockCoinsForWorld(kQuestStageWorld1), 0);
    for (int w = 1; w < kQuestStageCount; ++w) {
        auto here = static_cast<QuestStage>(w), before = static_cast<QuestStage>(w - 1);
        EXPECT_GT(WorldUtils::getUnlockLevelForWorld(here), WorldUtils::getUnlockLevelForWorld(before)) << w;
        EXPECT_GT(WorldUtils::getUnlockCoinsForWorld(here), WorldUtils::getUnlockCoinsForWorld(before)) << w;
        // This looks at the world before w, so the loop covers the kill counts of all worlds but
        // the last.
        EXPECT_GT(WorldUtils::getUnlockBossKillsForWorld(before), 0) << w;
    }
    // Every world's level is reachable within the table, and no step ever shrinks.
    const int lastLevel = static_cast<int>(worlds->getLevelXpTable().size());
    EXPECT_GE(lastLevel, WorldUtils::getUnlockLevelForWorld(kQuestStageWorld7));
    int previousStep = 0;
    // Goes five levels past the end of the table on purpose, so the steps worked out beyond the
    // last entry are held to the same rule. Equal steps are allowed.
    for (int level = 1; level < lastLevel + 5; ++level) {
        const int step = worlds->getXpForLevel(level + 1) - worlds->getXpForLevel(level);
        EXPECT_GE(step, previousStep) << level;
        previousStep = step;
    }
    for (int level = 2; level < 40; ++level) EXPECT_GT(WorldUtils::getLevelUpRewardForLevel(level), 0);
}

TEST_F(TuningDataDefaultSetTest, PowerUpsOpenOneByOne) {
    GameDataParser::dispatchGameData(texts_);
    int previousLevel = 0;
    // Starting from 0 requires the first unlock level to be at least 1, and the strict comparison
    // means that no two power-ups open at the same level.
    for (int t = 0; t < kPowerupTypeCount; ++t) {
        PowerUpData p = PowerUpManager::getInstance()->getPowerUpDataForType(static_cast<PowerupType>(t));
        EXPECT_FALSE(p.getPowerUpName().empty()) << t;
        EXPECT_GT(p.getPowerUpCoinPrices(), 0) << t;
        EXPECT_GT(p.getPowerUpUnlockLevel(), previousLevel) << t;
        previousLevel = p.getPowerUpUnlockLevel();
    }
}

// The store's section still has to hold what its catalogue will read.
TEST_F(TuningDataDefaultSetTest, StoreSectionIsComplete) {
    const Json::Value inApp = section(texts_, 0);
    // Asserted, because looping over a missing, null list would run zero times and pass without
    // checking anything.
    ASSERT_TRUE(inApp["iap_store"].isArray());
    ASSERT_TRUE(inApp["coin_store"].isArray());
    for (const Json::Value& pack : inApp["iap_store"]) {
        EXPECT_FALSE(pack["ProductIdentifier"].asString().empty());
        EXPECT_GT(pack["PackPrice"].asDouble(), 0.0);
        // In JsonCpp a missing member reads as null, and null as the number 0, so an absent price
        // or reward fails these comparisons.
        EXPECT_GT(pack["rewardJSON"]["coins"].asInt(), 0);
    }
    for (const Json::Value& crate : inApp["coin_store"]) EXPECT_GT(crate["PackPrice"].asInt(), 0);
}

}  // namespace
