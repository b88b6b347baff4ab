#pragma once
// Small tuning sections and record set-ups shared by the quest and weapon tests.

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "Weapons/WeaponManager.h"
#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace quest_test {

/// Parses a section's JSON (the test's own text must parse).
inline Json::Value parse(const std::string& text) {
    Json::Value value;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(text, value, error)) << error << "\n" << text;
    return value;
}

/// Every problem the readers report while alive, by JSON path.
class Problems {
public:
    Problems() {
        GameDataParser::setProblemSink(
            [this](const std::string& path, const std::string& what) { list_.emplace_back(path, what); });
    }
    ~Problems() { GameDataParser::setProblemSink({}); }
    Problems(const Problems&) = delete;
    Problems& operator=(const Problems&) = delete;

    const std::vector<std::pair<std::string, std::string>>& list() const { return list_; }
    bool empty() const { return list_.empty(); }
    /// True when a problem was reported at exactly `path` and its text holds `part`.
    bool at(const std::string& path, const std::string& part = "") const {
        for (const auto& [p, what] : list_)
            if (p == path && what.find(part) != std::string::npos) return true;
        return false;
    }
    std::string describe() const {
        std::string out;
        for (const auto& [p, what] : list_) out += p + ": " + what + "\n";
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> list_;
};

/// One "Enemy" element.
inline std::string enemyEntry(int id, const std::string& name, int timer, int army, const std::string& hp) {
    return "{\"enemyId\": " + std::to_string(id) + ", \"enemyName\": \"" + name +
           "\", \"enemyTimer\": " + std::to_string(timer) + ", \"enemyArmyCount\": " + std::to_string(army) +
           ", \"enemyHp\": " + hp + "}";
}

/// A full "Enemy" array: ordinary enemy N has 10 × (N + 1) hit points on stage 0 (and 100 more per stage);
/// every general has `generalHp` on every stage, `timer` seconds and an army of `army`.
inline std::string enemySection(int army = 3, int timer = 30, int generalHp = 1000) {
    std::string out = "[";
    for (int id = 0; id < 18; ++id) {
        if (id) out += ",";
        std::string hp = "[";
        for (int stage = 0; stage < 7; ++stage) {
            if (stage) hp += ",";
            hp += std::to_string(id >= 11 ? generalHp : 10 * (id + 1) + 100 * stage);
        }
        hp += "]";
        out += id >= 11 ? enemyEntry(id, "Gen" + std::to_string(id), timer, army, hp)
                        : enemyEntry(id, "Foe" + std::to_string(id), 0, 0, hp);
    }
    return out + "]";
}

/// One "BossRewards" record.
inline std::string rewardRecord(const std::string& coins = "[300, 200, 100, 50]",
                                const std::string& brackets = "[75, 50, 25, 0]", int stones = 3,
                                int coinValue = 25) {
    return "{\"coins\": " + coins + ", \"ratingPercentages\": " + brackets +
           ", \"rareMateriaCount\": " + std::to_string(stones) +
           ", \"singleCoinValue\": " + std::to_string(coinValue) + "}";
}

/// `records` "BossRewards" records (seven: one per world), all alike.
inline std::string rewardSection(const std::string& coins = "[300, 200, 100, 50]",
                                 const std::string& brackets = "[75, 50, 25, 0]", int stones = 3,
                                 int coinValue = 25, int records = 7) {
    const std::string record = rewardRecord(coins, brackets, stones, coinValue);
    std::string out = "[";
    for (int i = 0; i < records; ++i) out += (i ? "," : "") + record;
    return out + "]";
}

/// One "Weapon" element with the cost rows given as JSON.
inline std::string weaponEntry(int id, const std::string& name, const std::string& dps,
                               const std::string& rows) {
    return "{\"weaponId\": " + std::to_string(id) + ", \"weaponName\": \"" + name +
           "\", \"weaponDescription\": \"d\", \"weaponUnlockLevel\": 1, \"weaponDPS\": " + dps +
           ", \"elementsToForge\": " + rows + "}";
}

/// Seventeen weapons "W0" … "W16": W0 is free to forge, weapon N deals 10 × (N + 1) at level 0 and
/// 1, 2, 3 more per level; forging costs N copper, upgrade k costs k silver and k earth.
inline std::string weaponSection() {
    std::string out = "[";
    for (int id = 0; id < 17; ++id) {
        if (id) out += ",";
        const int base = 10 * (id + 1);
        std::string dps = "[";
        for (int k = 0; k < 4; ++k) dps.append(k ? "," : "").append(std::to_string(base + k));
        dps += "]";
        std::string rows = "[[";
        rows.append(std::to_string(id)).append(",0,0,0,0,0,0,0]");
        for (int k = 1; k <= 3; ++k)
            rows += ",[0," + std::to_string(k) + ",0,0," + std::to_string(k) + ",0,0,0]";
        rows += "]";
        out += weaponEntry(id, std::string("W").append(std::to_string(id)), dps, rows);
    }
    return out + "]";
}

/// A "World" section: every world opens at level 1 (world w needs progress w), `unlockKills` defeats and
/// `repeatPercent` growth each.
inline std::string worldSection(int unlockKills = 3, int repeatPercent = 40, int secondWorldLevel = 1) {
    return R"({"worldUnlock": [1, )" + std::to_string(secondWorldLevel) +
           R"(, 1, 1, 1, 1, 1], "worldUnlockCoins": [0, 100, 100, 100, 100, 100, 100],
        "worldUnlockBossKills": [)" +
           std::to_string(unlockKills) + "," + std::to_string(unlockKills) + "," +
           std::to_string(unlockKills) + "," + std::to_string(unlockKills) + "," +
           std::to_string(unlockKills) + "," + std::to_string(unlockKills) + "," +
           std::to_string(unlockKills) + R"(],
        "bossRepeatXPIncPercent": [)" +
           std::to_string(repeatPercent) + "," + std::to_string(repeatPercent) + "," +
           std::to_string(repeatPercent) + "," + std::to_string(repeatPercent) + "," +
           std::to_string(repeatPercent) + "," + std::to_string(repeatPercent) + "," +
           std::to_string(repeatPercent) + R"(],
        "primaryRoundTime": 60, "levelUpRewards": [50], "worldDailyBonusBaseVal": [1,1,1,1,1,1,1],
        "worldDailyBonusMultipliers": [1,1,1,1,1], "worldDailyBonusMateriaCount": [1,1,1,1,1,1,1],
        "levelXpsDiff": [0, 100, 200]})";
}

/// Empties every catalogue the quest reads (and the weapon singleton).
inline void clearQuestCatalogues() {
    EnemiesManager::clearCatalogueForTests();
    EnemyRewardsManager::clearCatalogueForTests();
    WeaponManager::clearCatalogueForTests();
    WorldUtils::clearCatalogueForTests();
}

/// A record with nothing in it: no Materia, coins or lives to speak of, no weapons, first world.
inline void resetRecord() {
    UserData* u = UserData::getInstance();
    u->setNumCopperMateria(0);
    u->setNumSilverMateria(0);
    u->setNumGoldMateria(0);
    u->setNumPlatinumMateria(0);
    u->setNumEarthMateria(0);
    u->setNumFireMateria(0);
    u->setNumAirMateria(0);
    u->setNumWaterMateria(0);
    u->setCoinCount(0);
    u->setLivesCount(5);
    // The regeneration clock starts now, so no life turns up by itself in the middle of a test.
    u->setRegenInitTime(static_cast<long>(engine::Clock::now().seconds));
    u->setCurrentLevel(1);
    u->setXPOnCurrLevel(0);
    u->setPlayerStageProgress(kQuestStageWorld1);
    u->setPurchaseUnlockWorlds("0");
    u->setWeaponsData("");
    u->setWeaponEquipped(static_cast<Weapons>(kNoWeaponEquipped));
    u->setHintsStatus(true);
}

/// What the tests of the quest's pieces start from: every quest catalogue empty, a player with nothing,
/// an empty scene running; at the end no resource was missing, and the catalogues and the record are
/// emptied again.
class QuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearQuestCatalogues();
        resetRecord();
        scene = engine::Scene::create();
        app.runScene(scene);
        app.stepFrames(1);
    }
    void TearDown() override {
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
        clearQuestCatalogues();
        resetRecord();
    }

    engine::testing::TestApp app;
    engine::Scene* scene = nullptr;
};

}  // namespace quest_test
