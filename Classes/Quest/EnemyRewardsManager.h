#pragma once

#include <json/value.h>

#include <vector>

#include "Player/QuestStage.h"
#include "Quest/EnemyRewardData.h"
#include "Quest/EnemyRewardsType.h"
#include "Quest/Performance.h"

class EnemyReward;

/// \brief What a defeated general drops, and the reward table it is made from (the "BossRewards" tuning
/// section, one record per stage).
///
/// One manager per quest scene. Every defeat drops one life and coins by its rating; a best-rated
/// defeat adds rare stones to the manager's stone counts, which are never reset: each later defeat in
/// the same scene drops all the stones gathered so far.
///
/// A stage the data left out drops its life only: its brackets are 100 (every defeat rates worst) and
/// it pays no coins. A stage whose single coin value is not positive drops its coins as one piece
/// worth them all. No defeat drops more than `kMaxCoinPieces` coins.
class EnemyRewardsManager {
public:
    static constexpr const char* kSectionName = "BossRewards";
    /// \brief Most coins one defeat scatters; more would bury the ground.
    static constexpr int kMaxCoinPieces = 100;
    /// \brief Largest rare-stone count read for one defeat.
    static constexpr int kMaxRareMateriaCount = 100;

    /// \brief Reads the "BossRewards" section: seven records in stage order. Only the first delivery is
    /// read.
    static void initRewardsDataFromGameData(Json::Value section);
    /// \brief A copy of a stage's record; the empty record for a stage the data left out.
    static EnemyRewardData getRewardDataForStage(QuestStage stage);
    /// \brief True when the data gave a record for the stage.
    static bool hasRewardDataForStage(QuestStage stage);
    /// \brief Number of records read.
    static int getRewardDataCount();
    /// \brief The rating of a defeat with `percentLeft` of the countdown left: the first rating whose
    /// bracket lies below it, the worst when none does.
    static Performance ratePerformance(QuestStage stage, int percentLeft);

    /// \brief No coins to drop, no stones gathered.
    EnemyRewardsManager() = default;

    /// \brief The bracket of a rating on a stage, in percent of the countdown left.
    int getRatingBracketValue(QuestStage stage, Performance rating) const;
    /// \brief The rewards of one defeat, in drop order: the life, the coins, then every stone gathered
    /// in this scene (earth, fire, water, wind). The rewards are auto-released; the caller places them.
    std::vector<EnemyReward*> getEnemyRewards(QuestStage stage, Performance rating);
    /// \brief Works out the coins of a defeat and, for a best-rated one, draws its rare stones.
    void initCount(QuestStage stage, Performance rating);
    /// \brief Draws the stage's rare-stone count of stones, each of a random kind.
    void initRandomCountOfMateriaBasedOnStage(QuestStage stage);
    /// \brief One more stone of a kind (earth, fire, water or wind; other kinds are ignored).
    void incrementRareMateriaCount(EnemyRewardsType type);

    int getCoinDropCount() const { return coinDropCount_; }
    int getCoinPieceValue() const { return coinPieceValue_; }
    /// \brief Stones of a kind gathered in this scene.
    int getStoneCount(EnemyRewardsType type) const;

    /// \brief Test use only: empties the reward table.
    static void clearCatalogueForTests();

private:
    int coinDropCount_ = 0;
    int coinPieceValue_ = 0;
    int earthStones_ = 0;
    int fireStones_ = 0;
    int waterStones_ = 0;
    int windStones_ = 0;
};
