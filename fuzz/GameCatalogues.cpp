/*
 * Empties the game's tuning catalogues and then asks them questions in and beyond their ranges,
 * aborting through FUZZ_CHECK when an answer breaks a rule. The catalogues live in statics and
 * singletons, so a target clears them first, delivers its texts to the game and then exercises
 * what was stored. The texts come either from raw fuzzer bytes or from the tuning files in the
 * source tree. Many calls discard their result: there the test is that the look-up returns at all.
 */
#include "fuzz/GameCatalogues.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Online/FacebookHelper.h"
#include "Player/GameDataParser.h"
#include "Player/GameUtils.h"
#include "Player/QuestStage.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "PrimaryRound/PowerupType.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Weapons/WeaponManager.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

// These tables outlive one input, so a catalogue left out here would carry data into the next
// input, and a crash could then no longer be reproduced from its input alone.
void clearCatalogues() {
    PowerUpManager::clearCatalogueForTests();
    WorldUtils::clearCatalogueForTests();
    EnemiesManager::clearCatalogueForTests();
    EnemyRewardsManager::clearCatalogueForTests();
    WeaponManager::clearCatalogueForTests();
    GameUtils::resetForTests();
    FacebookHelper::getInstance()->setFBLoginCoinReward(0);
    IAPHelper::getInstance()->clearForTests(false);
}

namespace {

// Enemies, general rewards and weapons: every id and stage the game may ask about, and the answers the
// quest builds on (hit points, countdowns, ratings, coin drops, damage) usable whatever the data said.
void exerciseQuestCatalogues() {
    // The loop asks two ids below zero and goes on to kEnemyCount + 1. The hit point check applies
    // to all of them, so the record handed out for an unknown id must also give at least 1 in each
    // real stage.
    for (int id = -2; id <= kEnemyCount + 1; ++id) {
        const EnemyData record = EnemiesManager::getEnemyDataForEnemyId(static_cast<Enemies>(id));
        for (int stage = -1; stage <= kQuestStageCount; ++stage) {
            const int hp = record.getHitPointsForStage(stage);
            if (stage >= 0 && stage < kQuestStageCount) FUZZ_CHECK(hp >= 1);
        }
        if (isGeneralId(id)) FUZZ_CHECK(record.getEnemyLifeTime() > 0);
        (void)record.getEnemyName().size();
    }
    for (int stage = -2; stage <= kQuestStageCount + 1; ++stage) {
        const auto questStage = static_cast<QuestStage>(stage);
        // An empty pool passes, which is what lets stages out of range be asked. Generals are
        // refused because a pool may hold ordinary enemies only.
        for (Enemies id : EnemiesManager::getStagePool(stage)) FUZZ_CHECK(isEnemyId(id) && !isGeneralId(id));
        (void)EnemiesManager::getBossIDForStage(stage);
        // Both int limits, the two ends of the percent scale and the values just past them (-1 and
        // 101) must still yield a rating in range, which is checked before initCount takes it.
        for (int percent : {INT_MIN, -1, 0, 37, 75, 80, 100, 101, INT_MAX}) {
            const Performance rating = EnemyRewardsManager::ratePerformance(questStage, percent);
            FUZZ_CHECK(rating >= 0 && rating < kPerformanceCount);
            // A new object for each stage and rating, so counts from the previous pair cannot hide
            // a wrong one.
            EnemyRewardsManager rewards;
            rewards.initCount(questStage, rating);
            FUZZ_CHECK(rewards.getCoinDropCount() >= 0 &&
                       rewards.getCoinDropCount() <= EnemyRewardsManager::kMaxCoinPieces);
            FUZZ_CHECK(rewards.getCoinPieceValue() >= 0);
            int stones = 0;
            for (auto kind : {kRewardEarthStone, kRewardFireStone, kRewardWaterStone, kRewardWindStone})
                stones += rewards.getStoneCount(kind);
            // The cap holds for the four kinds together, not for each of them.
            FUZZ_CHECK(stones >= 0 && stones <= EnemyRewardsManager::kMaxRareMateriaCount);
            (void)rewards.getRatingBracketValue(questStage, rating);
        }
    }
    FUZZ_CHECK(EnemyRewardsManager::getRewardDataCount() <= kQuestStageCount);

    const int weapons = WeaponManager::getWeaponCount();
    // The weapon table is all or nothing: a delivery that fills only part of it must leave it
    // empty. The loop below relies on this, since it demands a weapon for each valid id.
    FUZZ_CHECK(weapons == 0 || weapons == kWeaponCount);
    if (weapons == 0) return;
    WeaponManager* manager = WeaponManager::getInstance();
    for (int id = -1; id <= kWeaponCount; ++id) {
        Weapon* weapon = manager->getWeaponWithID(static_cast<Weapons>(id));
        FUZZ_CHECK((weapon != nullptr) == isWeaponId(id));
        (void)getTrayPictureOfWeapon(id);
        if (!weapon) continue;
        // Levels run from one below zero to one above the top, and getCost gets the same unclamped
        // level.
        for (int level = -1; level <= Weapon::kMaxUpgradeLevel + 1; ++level) {
            weapon->setWeaponUpgradedLevel(level);
            FUZZ_CHECK(weapon->getWeaponDPS() >= 1);
            for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
                FUZZ_CHECK(weapon->getCost(static_cast<Weapon::MateriaKind>(kind), level) >= 0);
        }
        // The last level set was kMaxUpgradeLevel + 1, so reading back kMaxUpgradeLevel shows that
        // the setter clamps at the top.
        FUZZ_CHECK(weapon->getWeaponUpgradedLevel() == Weapon::kMaxUpgradeLevel);
        (void)weapon->isMateriaAvailableToUpgrade();
    }
}

}  // namespace

void exerciseCatalogues() {
    PowerUpManager* powerUps = PowerUpManager::getInstance();
    for (int t = -1; t <= kPowerupTypeCount; ++t) {
        const auto type = static_cast<PowerupType>(t);
        const bool known = powerUps->hasPowerUpDataForType(type);
        // Inside the range both answers are fine, since the data may leave a type out. The record
        // is fetched either way, so a missing type must still give a usable one.
        if (t < 0 || t >= kPowerupTypeCount) FUZZ_CHECK(!known);
        const PowerUpData data = powerUps->getPowerUpDataForType(type);
        (void)data.getPowerUpName().size();
        (void)data.getPowerUpCoinPrices();
        (void)data.getPowerUpUnlockLevel();
    }
    WorldUtils* worlds = WorldUtils::getInstance();
    for (int w = -2; w <= kQuestStageCount + 1; ++w) {
        const auto world = static_cast<QuestStage>(w);
        (void)WorldUtils::getUnlockLevelForWorld(world);
        (void)WorldUtils::getUnlockBossKillsForWorld(world);
        (void)WorldUtils::getUnlockCoinsForWorld(world);
        (void)WorldUtils::getBossRepeatXPIncPercent(world);
        (void)WorldUtils::getWorldDataObjectForStage(world).getWorldUnlockLevel();
    }
    FUZZ_CHECK(WorldUtils::getWorldCount() <= kQuestStageCount);
    // This holds with no data delivered too, so the round time needs a positive default.
    FUZZ_CHECK(WorldUtils::getPrimaryRoundTime() > 0);
    FUZZ_CHECK(worlds->getLevelXpTable().size() <= size_t(WorldUtils::kMaxTableLength));
    // INT_MAX is where code that adds one to a level would overflow.
    for (int level : {INT_MIN, -1, 0, 1, 2, 3, 10, 50, 99, 100, 1000, 100000, INT_MAX - 1, INT_MAX}) {
        (void)worlds->getXpForLevel(level);
        (void)WorldUtils::getLevelUpRewardForLevel(level);
    }
    exerciseQuestCatalogues();
    IAPHelper* packs = IAPHelper::getInstance();
    const int storeCount = static_cast<int>(packs->getIapPurchasePackVector().size());
    for (int i = -1; i <= storeCount; ++i) {
        const PurchasePack pack = packs->getIAPPurchasePack(static_cast<IAPPacks>(i));
        // With three packs i runs from -1 to 3: -1 and 3 must give a pack with an empty id, while
        // 0 to 2 must have an id that findStorePack knows.
        if (i < 0 || i >= storeCount) FUZZ_CHECK(pack.getPackID().empty());
        if (i >= 0 && i < storeCount)
            FUZZ_CHECK(!pack.getPackID().empty() && packs->findStorePack(pack.getPackID()));
        FUZZ_CHECK(pack.getCoinReward() >= 0);
    }
    for (const PurchasePack& crate : packs->getCoinPurchasePackVector()) {
        // A crate grants no coins and no named stones, only what its row resolves.
        FUZZ_CHECK(crate.getCoinReward() == 0 && crate.getEarthStoneReward() == 0 &&
                   crate.getFireStoneReward() == 0);
        FUZZ_CHECK(crate.getRandomRareMateriaCount() >= 0 &&
                   crate.getRandomRareMateriaCount() <= IAPHelper::kMaxRandomRareMateria);
        for (int reward : {crate.getCopperReward(), crate.getSilverReward(), crate.getGoldReward(),
                           crate.getPlatinumReward(), crate.getLivesReward()})
            FUZZ_CHECK(reward >= 0);
        // Works on a copy, because addRandomMateria changes the pack and the catalogue must stay
        // as delivered.
        PurchasePack row(crate);
        row.addRandomMateria(row.getRandomRareMateriaCount());
        // A count of 5 may fall as 2 + 1 + 0 + 2, but must add up to 5. This also requires the
        // crate's water and wind stones to start at zero, which the first check on the crate does
        // not ask.
        FUZZ_CHECK(row.getEarthStoneReward() + row.getWaterStoneReward() + row.getWindStoneReward() +
                       row.getFireStoneReward() ==
                   crate.getRandomRareMateriaCount());
    }
    (void)GameUtils::getInstance()->getForceUpdateStatus();
    FUZZ_CHECK(GameUtils::getInstance()->getFacebookLoginRewards() >= 0);
}

// Each NUL opens a new text, so n of them give n + 1 texts: the bytes "a", NUL, NUL, "b" become
// "a", "" and "b". No bytes at all give one empty text, and data is then not read.
std::vector<std::string> splitTexts(const uint8_t* data, size_t size) {
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back().push_back(static_cast<char>(data[i]));
        }
    }
    return texts;
}

std::vector<std::string> shippedTuning() {
    namespace fs = std::filesystem;
    std::vector<std::string> texts(GameDataParser::kSectionCount);
    const fs::path dir = fs::path(DUVOVO_SOURCE_DIR) / "assets" / "tuning";
    std::error_code ec;
    int found = 0;
    // With the error code a missing folder yields no entries instead of throwing, and the function
    // then returns an empty vector.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The first character is the slot, so a name starting with "3_" fills texts[3]. The length
        // test comes first because it guards name[1].
        if (name.size() < 3 || name[1] != '_' || name[0] < '0' || name[0] > '6') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        texts[size_t(name[0] - '0')].assign(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>());
        ++found;
    }
    // A partial set counts as none, so a caller never takes missing files for empty sections.
    if (found < GameDataParser::kSectionCount) return {};
    return texts;
}

}  // namespace fuzz
