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
#include "RewardsAndPacks/IAPHelper.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

void clearCatalogues() {
    PowerUpManager::clearCatalogueForTests();
    WorldUtils::clearCatalogueForTests();
    GameUtils::resetForTests();
    FacebookHelper::getInstance()->setFBLoginCoinReward(0);
    IAPHelper::getInstance()->clearForTests(false);
}

void exerciseCatalogues() {
    PowerUpManager* powerUps = PowerUpManager::getInstance();
    for (int t = -1; t <= kPowerupTypeCount; ++t) {
        const auto type = static_cast<PowerupType>(t);
        const bool known = powerUps->hasPowerUpDataForType(type);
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
    FUZZ_CHECK(WorldUtils::getPrimaryRoundTime() > 0);
    FUZZ_CHECK(worlds->getLevelXpTable().size() <= size_t(WorldUtils::kMaxTableLength));
    for (int level : {INT_MIN, -1, 0, 1, 2, 3, 10, 50, 99, 100, 1000, 100000, INT_MAX - 1, INT_MAX}) {
        (void)worlds->getXpForLevel(level);
        (void)WorldUtils::getLevelUpRewardForLevel(level);
    }
    IAPHelper* packs = IAPHelper::getInstance();
    const int storeCount = static_cast<int>(packs->getIapPurchasePackVector().size());
    for (int i = -1; i <= storeCount; ++i) {
        const PurchasePack pack = packs->getIAPPurchasePack(static_cast<IAPPacks>(i));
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
        PurchasePack row(crate);
        row.addRandomMateria(row.getRandomRareMateriaCount());
        FUZZ_CHECK(row.getEarthStoneReward() + row.getWaterStoneReward() + row.getWindStoneReward() +
                       row.getFireStoneReward() ==
                   crate.getRandomRareMateriaCount());
    }
    (void)GameUtils::getInstance()->getForceUpdateStatus();
    FUZZ_CHECK(GameUtils::getInstance()->getFacebookLoginRewards() >= 0);
}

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
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 3 || name[1] != '_' || name[0] < '0' || name[0] > '6') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        texts[size_t(name[0] - '0')].assign(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>());
        ++found;
    }
    if (found < GameDataParser::kSectionCount) return {};
    return texts;
}

}  // namespace fuzz
