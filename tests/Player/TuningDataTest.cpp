/*
 * Follows a tuning delivery from the host callback through ParseHelper and GameDataParser into the
 * catalogues, with made-up sections instead of the real files. A test builds seven texts with
 * fullDelivery(), damages some, and sends them with deliver(), which first registers the loader as
 * the waiting screen. It then looks at the loader's counters, the static catalogues and the
 * problems the parser reported. The last two tests call the parser's value readers and parseText
 * directly.
 */
#include <gtest/gtest.h>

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
#include "Quest/QuestTestSupport.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "Weapons/WeaponManager.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace {

using engine::HostBridge;
using engine::HostList;
using engine::HostValue;

// The lists differ in length on purpose: seven entries per world, two level-up rewards and three
// XP steps. The counts and sums in the tests below are worked out from these.
const char* kWorld = R"({"World": {
    "worldUnlock": [1, 4, 8, 12, 16, 20, 25],
    "worldUnlockCoins": [0, 1000, 2500, 5000, 9000, 14000, 20000],
    "worldUnlockBossKills": [2, 3, 3, 4, 4, 5, 5],
    "bossRepeatXPIncPercent": [20, 20, 25, 25, 30, 30, 35],
    "primaryRoundTime": 60,
    "levelUpRewards": [50, 75],
    "worldDailyBonusBaseVal": [100, 150, 200, 250, 300, 350, 400],
    "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
    "worldDailyBonusMateriaCount": [1, 1, 2, 2, 3, 3, 4],
    "levelXpsDiff": [100, 200, 300]}})";

// Six valid entries with prices and unlock levels that rise by one: powerUps(100) gives prices 100
// to 105 and levels 1 to 6. A different first price tells the entries of two deliveries apart.
std::string powerUps(int firstPrice) {
    std::string entries;
    for (int i = 0; i < 6; ++i) {
        if (i) entries += ",";
        entries += "{\"name\": \"P" + std::to_string(i) +
                   "\", \"description\": \"d\", \"coinPrice\": " + std::to_string(firstPrice + i) +
                   ", \"unlockLevel\": " + std::to_string(i + 1) + ", \"value\": 1}";
    }
    return "{\"PowerUps\": [" + entries + "]}";
}

std::string gameUtils(int version, int reward) {
    return "{\"GameUtils\": {\"facebookLoginCoinReward\": " + std::to_string(reward) +
           ", \"updateEnabledAndroidVersion\": " + std::to_string(version) + "}}";
}

// The position in the list is the slot: 0 is InApp, 4 World, 5 PowerUps and 6 GameUtils. Tests
// overwrite single slots by index, so the order must stay as it is.
std::vector<std::string> fullDelivery() {
    return {R"({"InApp": {"iap_store": [], "coin_store": []}})",
            "{\"Enemy\": " + quest_test::enemySection() + "}",
            "{\"BossRewards\": " + quest_test::rewardSection() + "}",
            "{\"Weapon\": " + quest_test::weaponSection() + "}",
            kWorld,
            powerUps(100),
            gameUtils(14, 500)};
}

// A screen waiting for the delivery.
class Loader : public engine::Ref {
public:
    void onSuccess() { ++successes; }
    void onFailure() { ++failures; }
    int successes = 0;
    int failures = 0;
};

class TuningDataTest : public ::testing::Test {
protected:
    // Puts the shared state back to empty, drops requests still waiting from elsewhere and sets up
    // the host side. With the reward at 0, a value of 500 or 800 can only come from a delivery.
    void SetUp() override {
        PowerUpManager::clearCatalogueForTests();
        WorldUtils::clearCatalogueForTests();
        EnemiesManager::clearCatalogueForTests();
        EnemyRewardsManager::clearCatalogueForTests();
        WeaponManager::clearCatalogueForTests();
        GameUtils::resetForTests();
        FacebookHelper::getInstance()->setFBLoginCoinReward(0);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        ParseAdapterJni::registerNativeCallbacks();
        app_.host("ParseManager").addMethod("getGameDataFromParse", "(I)V");
        GameDataParser::setProblemSink([this](const std::string& path, const std::string& what) {
            problems_.push_back({path, what});
        });
        loader_ = new Loader();
    }
    void TearDown() override {
        GameDataParser::setProblemSink({});
        // Done before the loader is released, because a test may end with its request still
        // unanswered, as the one with the null list does.
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        loader_->release();
        PowerUpManager::clearCatalogueForTests();
        WorldUtils::clearCatalogueForTests();
        EnemiesManager::clearCatalogueForTests();
        EnemyRewardsManager::clearCatalogueForTests();
        WeaponManager::clearCatalogueForTests();
        GameUtils::resetForTests();
    }

    // Makes the request and at once plays the host's answer, so the callback has run when this
    // returns. The ASSERT leaves this helper only; the calling test carries on after a failure.
    void deliver(std::vector<HostValue> args) {
        ParseHelper::getInstance()->getGameDataFromParse(loader_, callfunc_selector(Loader::onSuccess),
                                                         callfunc_selector(Loader::onFailure));
        ASSERT_TRUE(HostBridge::getInstance()->invokeNative("ParseManager.gameDataCallBack", args));
    }
    // The usual case: the texts as a host list, with the success flag set to true.
    void deliver(const std::vector<std::string>& texts) {
        deliver(std::vector<HostValue>{HostValue(HostList::createWithStrings(texts)), HostValue(true)});
    }
    // Needs the exact path. Problems with a whole slot are filed as "slot 5 (PowerUps)", those
    // inside a section under the section's own name.
    bool problemAt(const std::string& path) const {
        for (const auto& p : problems_)
            if (p.first == path) return true;
        return false;
    }

    engine::testing::TestApp app_;
    Loader* loader_ = nullptr;
    std::vector<std::pair<std::string, std::string>> problems_;
};

TEST_F(TuningDataTest, AFullDeliveryFillsTheCataloguesThenReportsSuccess) {
    deliver(fullDelivery());
    EXPECT_EQ(loader_->successes, 1);
    EXPECT_EQ(loader_->failures, 0);
    EXPECT_EQ(_powerUpDataVector.size(), 6u);
    EXPECT_EQ(WorldUtils::getWorldCount(), 7);
    EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), 60);
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 500);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
    EXPECT_TRUE(EnemiesManager::hasEnemyDataForEnemyId(kEnemyGeneralBoltts));
    EXPECT_EQ(EnemyRewardsManager::getRewardDataCount(), 7);
    EXPECT_EQ(WeaponManager::getWeaponCount(), 17);
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(problems_.empty()) << problems_.front().first << ": " << problems_.front().second;
}

TEST_F(TuningDataTest, ABrokenSlotCostsOnlyItsOwnSection) {
    std::vector<std::string> texts = fullDelivery();
    // This text does not parse. The delivery still counts as a success, the other sections are
    // read, and the one problem names the slot.
    texts[2] = "BossRewards: not json at all";
    deliver(texts);
    EXPECT_EQ(loader_->successes, 1);
    EXPECT_EQ(_powerUpDataVector.size(), 6u);
    EXPECT_EQ(WorldUtils::getWorldCount(), 7);
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 500);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0].first, "slot 2 (BossRewards)");
}

TEST_F(TuningDataTest, AFailedDeliveryReadsNothing) {
    // The texts are complete and valid, so the false flag alone must keep the catalogues empty and
    // send the answer to onFailure.
    deliver(std::vector<HostValue>{HostValue(HostList::createWithStrings(fullDelivery())), HostValue(false)});
    EXPECT_EQ(loader_->failures, 1);
    EXPECT_EQ(loader_->successes, 0);
    EXPECT_TRUE(_powerUpDataVector.empty());
    EXPECT_EQ(WorldUtils::getWorldCount(), 0);
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 0);
}

TEST_F(TuningDataTest, ADeliveryThatIsNotAListReadsNothingAndAnswersNobody) {
    // With null in place of the list neither callback runs, even though the flag says true. The
    // sum of both counters covers the two at once.
    deliver(std::vector<HostValue>{HostValue::null(), HostValue(true)});
    EXPECT_EQ(loader_->successes + loader_->failures, 0);
    EXPECT_TRUE(_powerUpDataVector.empty());
}

TEST_F(TuningDataTest, ShortListsAndStrayEntriesAreSkippedSlotBySlot) {
    // Slot 4 is a number rather than a text; slots 5 and 6 never came.
    std::vector<HostValue> items;
    for (const std::string& t : fullDelivery()) items.emplace_back(t);
    // A number where a text belongs spoils this slot only. Cutting the list to five items then
    // leaves slots 5 and 6 absent, and each of the three gets a problem of its own.
    items[4] = HostValue(4);
    items.resize(5);
    deliver(std::vector<HostValue>{HostValue(HostList::create(items)), HostValue(true)});
    // A short or partly unusable list is still a successful delivery to the waiting screen.
    EXPECT_EQ(loader_->successes, 1);
    EXPECT_EQ(WorldUtils::getWorldCount(), 0);
    EXPECT_TRUE(_powerUpDataVector.empty());
    EXPECT_TRUE(problemAt("slot 4 (World)"));
    EXPECT_TRUE(problemAt("slot 5 (PowerUps)"));
    EXPECT_TRUE(problemAt("slot 6 (GameUtils)"));
}

TEST_F(TuningDataTest, TextsThatAreNotSectionObjects) {
    std::vector<std::string> texts = fullDelivery();
    texts[5] = "[1, 2, 3]";             // JSON, but not an object
    texts[4] = R"({"Worlds": {}})";     // the section is misnamed
    texts[6] = std::string(5000, '[');  // nesting deep enough to break a careless parser
    deliver(texts);
    EXPECT_EQ(loader_->successes, 1);
    EXPECT_TRUE(problemAt("slot 5 (PowerUps)"));
    // The misnamed text is valid JSON and an object, so the slot itself passes. What is missing is
    // the key inside it, hence the path World without a slot number.
    EXPECT_TRUE(problemAt("World"));
    EXPECT_TRUE(problemAt("slot 6 (GameUtils)"));
    EXPECT_TRUE(_powerUpDataVector.empty());
    EXPECT_EQ(WorldUtils::getWorldCount(), 0);
}

TEST_F(TuningDataTest, EverySlotHasItsReader) {
    // A slot without a reader would have its text dropped, so a new section has to come with one.
    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot)
        EXPECT_TRUE(GameDataParser::hasReaderForSlot(slot)) << GameDataParser::getSectionName(slot);
}

TEST_F(TuningDataTest, ASecondDeliveryAppendsAndTheFirstStaysInUse) {
    deliver(fullDelivery());
    std::vector<std::string> again = fullDelivery();
    again[5] = powerUps(900);
    again[6] = gameUtils(14, 800);
    deliver(again);
    // Two deliveries of six entries each. Lookup by type still finds the first match, with price
    // 100, while index 6 holds the first entry of the second delivery, with price 900.
    EXPECT_EQ(_powerUpDataVector.size(), 12u);
    EXPECT_EQ(
        PowerUpManager::getInstance()->getPowerUpDataForType(kPowerupMeteorStrike).getPowerUpCoinPrices(),
        100);
    EXPECT_EQ(_powerUpDataVector[6].getPowerUpCoinPrices(), 900);
    EXPECT_EQ(WorldUtils::getWorldCount(), 14);
    // Here the appended copy is plainly visible: the two rewards appear twice.
    EXPECT_EQ(WorldUtils::getLevelUpRewards(), (std::vector<int>{50, 75, 50, 75}));
    // Level 3 needs 100 + 200 + 300 = 600. The XP table keeps its three entries after the second
    // delivery, unlike the lists above.
    EXPECT_EQ(WorldUtils::getInstance()->getXpForLevel(3), 600);
    EXPECT_EQ(WorldUtils::getInstance()->getLevelXpTable().size(), 3u);
    // The reward is a plain copy: the latest delivery's.
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 800);
    EXPECT_EQ(loader_->successes, 2);
}

TEST(GameDataParserTest, ReadersOfSingleValues) {
    std::vector<std::string> paths;
    // The sink refers to a local vector, so it has to be removed before this test returns. That
    // happens below, ahead of the final comparison.
    GameDataParser::setProblemSink(
        [&](const std::string& path, const std::string&) { paths.push_back(path); });
    Json::Value doc;
    std::string error;
    ASSERT_TRUE(GameDataParser::parseText(
        R"({"i": 7, "f": 2.5, "big": 3000000000, "neg": -4, "s": "x", "whole": 9.0, "frac": 1.5, "t": true})",
        doc, error));
    using P = GameDataParser;
    // The fallback of -1 differs from the stored values, so a result of -1 shows that the reader
    // refused the value.
    EXPECT_EQ(P::readInt(P::member(doc, "i"), "i", -1), 7);
    // A number written as 9.0 has no fraction and is accepted as 9, whereas 1.5 is refused rather
    // than cut to 1.
    EXPECT_EQ(P::readInt(P::member(doc, "whole"), "whole", -1), 9);
    EXPECT_EQ(P::readInt(P::member(doc, "neg"), "neg", -1), -4);
    // The same -4 is fine for readInt. Here it is refused and reported, and the fallback 0 is
    // returned.
    EXPECT_EQ(P::readNonNegativeInt(P::member(doc, "neg"), "neg+", 0), 0);
    // 3000000000 is above 2147483647, the largest 32-bit int, so it must give the fallback instead
    // of wrapping round.
    EXPECT_EQ(P::readInt(P::member(doc, "big"), "big", -1), -1);
    EXPECT_EQ(P::readInt(P::member(doc, "frac"), "frac", -1), -1);
    EXPECT_EQ(P::readInt(P::member(doc, "s"), "s", -1), -1);
    // JsonCpp itself would convert true to 1; the reader does not count it as a number.
    EXPECT_EQ(P::readInt(P::member(doc, "t"), "t", -1), -1);
    EXPECT_EQ(P::readInt(P::member(doc, "none"), "none", -1), -1);
    EXPECT_FLOAT_EQ(P::readFloat(P::member(doc, "f"), "f", 0.f), 2.5f);
    EXPECT_FLOAT_EQ(P::readFloat(P::member(doc, "s"), "s.f", 0.f), 0.f);
    EXPECT_EQ(P::readString(P::member(doc, "s"), "s.s"), "x");
    // A number is not turned into text: the result is empty, not "7".
    EXPECT_EQ(P::readString(P::member(doc, "i"), "i.s"), "");
    // Members and elements of things that are neither objects nor arrays read as null, never throw.
    EXPECT_TRUE(P::member(P::member(doc, "i"), "x").isNull());
    EXPECT_TRUE(P::element(P::member(doc, "s"), 0).isNull());
    // An index past the end of an array gives null as well.
    EXPECT_TRUE(P::element(Json::Value(Json::arrayValue), 3).isNull());
    GameDataParser::setProblemSink({});
    // The list is compared in full and in order, so it also proves that the good reads, and the
    // lookups through member and element, reported nothing. Labels such as "neg+" and "s.f" tell
    // repeated reads of the same member apart.
    EXPECT_EQ(paths, (std::vector<std::string>{"neg+", "big", "frac", "s", "t", "none", "s.f", "i.s"}));
}

TEST(GameDataParserTest, ParseTextRefusesWhatIsNotJson) {
    Json::Value doc;
    std::string error;
    EXPECT_FALSE(GameDataParser::parseText("", doc, error));
    EXPECT_FALSE(GameDataParser::parseText("{\"a\": }", doc, error));
    EXPECT_FALSE(error.empty());
    // Extreme nesting has to come back as an ordinary refusal, not as an exception or an exhausted
    // stack, and it must leave the document null.
    EXPECT_FALSE(GameDataParser::parseText(std::string(100000, '['), doc, error));
    EXPECT_TRUE(doc.isNull());
    // The same document and error string are used again, so earlier failures must not spoil a
    // later good parse.
    EXPECT_TRUE(GameDataParser::parseText("{\"a\": [1]}", doc, error));
    EXPECT_EQ(doc["a"][0].asInt(), 1);
}

}  // namespace
