/*
 * Keeps one reward table for the whole program and turns it into the sprites a defeat drops. The
 * table is filled once from JSON and read by stage number; lookups without a record fall back to
 * an empty one. For a defeat, `ratePerformance` turns the countdown left into a rating, and
 * `getEnemyRewards` takes that rating, has `initCount` work out the pieces and creates them. Coin
 * counts are replaced on each defeat, while stone counts belong to the manager and keep growing.
 */
#include "Quest/EnemyRewardsManager.h"

#include <cstdlib>

#include "Player/GameDataParser.h"
#include "Quest/EnemyReward.h"
#include "engine/core/Log.h"

namespace {

using P = GameDataParser;

// Record N is stage N.
std::vector<EnemyRewardData> _enemyRewardDataVector;

// What a stage without a record gives: nothing to rate against (every defeat rates worst), no coins.
EnemyRewardData emptyRecord() {
    EnemyRewardData record;
    // A new record has brackets of 0, which any percentage above 0 would pass, giving the first
    // rating; 100 lets none through.
    for (int rating = 0; rating < kPerformanceCount; ++rating) record.setRatingBracket(rating, 100);
    return record;
}

// The pointer leads into the table itself, so it holds only until the table changes.
const EnemyRewardData* findRecord(QuestStage stage) {
    const int index = static_cast<int>(stage);
    if (index < 0 || static_cast<size_t>(index) >= _enemyRewardDataVector.size()) return nullptr;
    return &_enemyRewardDataVector[static_cast<size_t>(index)];
}

EnemyRewardData readRecord(const Json::Value& entry, const std::string& at) {
    // Starting from the empty record means a part that cannot be read keeps its defaults: no
    // coins, brackets of 100, no stones.
    EnemyRewardData record = emptyRecord();
    if (!P::expectObject(entry, at)) return record;

    const Json::Value& coins = P::member(entry, "coins");
    if (P::expectArray(coins, at + ".coins")) {
        for (int r = 0; r < kPerformanceCount; ++r)
            record.setCoinsForPerformance(
                r, P::readNonNegativeInt(P::element(coins, static_cast<unsigned>(r)),
                                         engine::stringFormat("%s.coins[%d]", at.c_str(), r), 0));
    }
    const Json::Value& brackets = P::member(entry, "ratingPercentages");
    if (P::expectArray(brackets, at + ".ratingPercentages")) {
        for (int r = 0; r < kPerformanceCount; ++r)
            record.setRatingBracket(
                r, P::readInt(P::element(brackets, static_cast<unsigned>(r)),
                              engine::stringFormat("%s.ratingPercentages[%d]", at.c_str(), r), 100));
    }

    int stones = P::readNonNegativeInt(P::member(entry, "rareMateriaCount"), at + ".rareMateriaCount", 0);
    // Limits what one defeat adds, not the total a manager gathers over several.
    if (stones > EnemyRewardsManager::kMaxRareMateriaCount) {
        P::reportProblem(at + ".rareMateriaCount",
                         engine::stringFormat("%d stones for one defeat; read as %d", stones,
                                              EnemyRewardsManager::kMaxRareMateriaCount));
        stones = EnemyRewardsManager::kMaxRareMateriaCount;
    }
    record.setRareMateriaCount(stones);

    const int value = P::readInt(P::member(entry, "singleCoinValue"), at + ".singleCoinValue", 0);
    record.setSingleCoinValue(value);
    if (value <= 0) {
        // A missing value arrives here as the fallback 0, so the message is kept for a number the
        // data really holds.
        if (P::member(entry, "singleCoinValue").isInt())
            P::reportProblem(
                at + ".singleCoinValue",
                engine::stringFormat("%d is not a coin value; a defeat drops its coins as one piece", value));
    } else {
        for (int r = 0; r < kPerformanceCount; ++r) {
            // Only reported here; the record keeps its full coins and `initCount` applies the
            // limit. With 1000 coins of value 5 there are 200 pieces, of which 100 drop, worth
            // 500.
            const int pieces = record.getCoinsForPerformance(r) / value;
            if (pieces > EnemyRewardsManager::kMaxCoinPieces)
                P::reportProblem(engine::stringFormat("%s.coins[%d]", at.c_str(), r),
                                 engine::stringFormat("%d coins of %d make %d pieces; only %d drop",
                                                      record.getCoinsForPerformance(r), value, pieces,
                                                      EnemyRewardsManager::kMaxCoinPieces));
        }
    }
    return record;
}

}  // namespace

void EnemyRewardsManager::initRewardsDataFromGameData(Json::Value section) {
    // The test is for records, not for an earlier call: a section that was no array or had no
    // entries leaves the table empty, and a later one is still read.
    if (!_enemyRewardDataVector.empty()) {
        // Records are read by position; a second list behind the first would never be reached.
        ENGINE_LOG_INFO("EnemyRewardsManager: the rewards are read already; a later section is ignored");
        return;
    }
    if (!P::expectArray(section, kSectionName)) {
        P::reportProblem(kSectionName, "no rewards; every general drops one life only");
        return;
    }
    unsigned count = section.size();
    if (count > static_cast<unsigned>(kQuestStageCount)) {
        P::reportProblem(kSectionName, engine::stringFormat("%u records for %d worlds; the ones after the "
                                                            "seventh are ignored",
                                                            count, kQuestStageCount));
        count = kQuestStageCount;
    }
    // An entry that is not an object still takes its place as an empty record, so the ones after
    // it stay on their own stages.
    for (unsigned i = 0; i < count; ++i)
        _enemyRewardDataVector.push_back(
            readRecord(section[i], engine::stringFormat("%s[%u]", kSectionName, i)));
    // Missing stages are reported but not filled in, which lets `hasRewardDataForStage` tell them
    // apart. With five records, the first message names world 6 (stage 5).
    for (unsigned i = count; i < static_cast<unsigned>(kQuestStageCount); ++i) {
        P::reportProblem(kSectionName, engine::stringFormat("no record for world %u (stage %u); its general "
                                                            "drops one life only",
                                                            i + 1, i));
    }
}

EnemyRewardData EnemyRewardsManager::getRewardDataForStage(QuestStage stage) {
    const EnemyRewardData* record = findRecord(stage);
    return record ? *record : emptyRecord();
}

bool EnemyRewardsManager::hasRewardDataForStage(QuestStage stage) {
    return findRecord(stage) != nullptr;
}

int EnemyRewardsManager::getRewardDataCount() {
    return static_cast<int>(_enemyRewardDataVector.size());
}

Performance EnemyRewardsManager::ratePerformance(QuestStage stage, int percentLeft) {
    const EnemyRewardData record = getRewardDataForStage(stage);
    // The comparison is strict and the first match wins. With brackets 80, 50, 20 and 0, 60
    // percent left fails 80 and passes 50, giving rating 1; exactly 80 also gives rating 1.
    // Brackets must fall from one rating to the next, since a rating whose bracket is not below
    // the earlier ones is never reached.
    for (int rating = 0; rating < kPerformanceCount; ++rating)
        if (percentLeft > record.getRatingBracket(rating)) return static_cast<Performance>(rating);
    return kPerformanceWorst;
}

int EnemyRewardsManager::getRatingBracketValue(QuestStage stage, Performance rating) const {
    return getRewardDataForStage(stage).getRatingBracket(static_cast<int>(rating));
}

// Each call replaces the coin numbers but adds to the stones. `getEnemyRewards` calls this itself,
// so a separate call beforehand for a best-rated defeat draws stones twice.
void EnemyRewardsManager::initCount(QuestStage stage, Performance rating) {
    const EnemyRewardData record = getRewardDataForStage(stage);
    const int coins = record.getCoinsForPerformance(static_cast<int>(rating));
    const int value = record.getSingleCoinValue();
    if (value > 0) {
        coinPieceValue_ = value;
        // Whole pieces only: 250 coins of value 100 make 2 pieces, and the remaining 50 are not
        // dropped.
        coinDropCount_ = coins / value;
        if (coinDropCount_ > kMaxCoinPieces) coinDropCount_ = kMaxCoinPieces;
    } else {
        // No value to divide by: the coins still come, in one piece.
        coinPieceValue_ = coins;
        coinDropCount_ = coins > 0 ? 1 : 0;
    }
    if (rating == kPerformanceBest) initRandomCountOfMateriaBasedOnStage(stage);
}

void EnemyRewardsManager::initRandomCountOfMateriaBasedOnStage(QuestStage stage) {
    static constexpr EnemyRewardsType kStones[4] = {kRewardEarthStone, kRewardFireStone, kRewardWaterStone,
                                                    kRewardWindStone};
    const int count = getRewardDataForStage(stage).getRareMateriaCount();
    // `lrand48` never returns a negative number, so the remainder is always a valid index from 0
    // to 3. Each draw is independent and kinds can repeat.
    for (int i = 0; i < count; ++i) incrementRareMateriaCount(kStones[lrand48() % 4]);
}

void EnemyRewardsManager::incrementRareMateriaCount(EnemyRewardsType type) {
    switch (type) {
        case kRewardEarthStone:
            ++earthStones_;
            break;
        case kRewardFireStone:
            ++fireStones_;
            break;
        case kRewardWaterStone:
            ++waterStones_;
            break;
        case kRewardWindStone:
            ++windStones_;
            break;
        default:
            ENGINE_LOG_ERROR("EnemyRewardsManager: reward kind %d is no stone", static_cast<int>(type));
            break;
    }
}

int EnemyRewardsManager::getStoneCount(EnemyRewardsType type) const {
    switch (type) {
        case kRewardEarthStone:
            return earthStones_;
        case kRewardFireStone:
            return fireStones_;
        case kRewardWaterStone:
            return waterStones_;
        case kRewardWindStone:
            return windStones_;
        default:
            return 0;
    }
}

std::vector<EnemyReward*> EnemyRewardsManager::getEnemyRewards(QuestStage stage, Performance rating) {
    // Must come before the loops below, which read the counts it sets.
    initCount(stage, rating);
    std::vector<EnemyReward*> rewards;
    auto add = [&rewards](EnemyRewardsType type, int value) {
        EnemyReward* reward = EnemyReward::create(type);
        // A reward that cannot be created is left out, so the list holds no null but may be
        // shorter than the counts.
        if (!reward) return;
        reward->setValue(value);
        rewards.push_back(reward);
    };
    // Added whatever the stage or rating. With 2 coin pieces and 1 fire stone the list is life,
    // coin, coin, fire stone.
    add(kRewardLife, 1);
    for (int i = 0; i < coinDropCount_; ++i) add(kRewardCoins, coinPieceValue_);
    for (EnemyRewardsType stone : {kRewardEarthStone, kRewardFireStone, kRewardWaterStone, kRewardWindStone})
        for (int i = 0; i < getStoneCount(stone); ++i) add(stone, 1);
    return rewards;
}

void EnemyRewardsManager::clearCatalogueForTests() {
    // An empty table also makes `initRewardsDataFromGameData` read a section again.
    _enemyRewardDataVector.clear();
}
