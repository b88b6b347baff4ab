#pragma once

#include <json/value.h>

#include <vector>

#include "Player/QuestStage.h"
#include "Player/WorldData.h"

/// \brief The worlds catalogue, filled from the "World" tuning section: what opens each world, the
/// round length, the experience table behind levels and the level-up coin rewards.
///
/// Look-ups never read outside a table: a world, level or reward the data left out is logged once and
/// answered with a safe value (a world out of reach, a level that needs far more experience than any
/// round gives, no coins).
class WorldUtils {
public:
    /// \brief Experience per level used when the table has no step to extend with: far beyond a round's
    /// worth, so levels stand still instead of racing.
    static constexpr int kNoStepXp = 1'000'000;
    /// \brief Round length used when "primaryRoundTime" is missing or not a positive number of seconds.
    static constexpr int kFallbackRoundTime = 60;
    /// \brief Longest table read from one delivery; the rest of a longer array is ignored.
    static constexpr int kMaxTableLength = 10'000;

    /// \brief The process-wide catalogue, made on first use.
    static WorldUtils* getInstance();

    /// \brief Reads the "World" section: seven worlds, the round length, the reward and daily-bonus
    /// tables (appended to what is there) and the experience table.
    static void initWorldDataFromGameData(Json::Value section);
    /// \brief Builds the experience table from "levelXpsDiff": the running sums of its steps. A table
    /// that is already filled is kept, like every other catalogue keeps its first delivery.
    void initLevelXps(const Json::Value& steps);

    /// \brief Cumulative experience of `level` (1 = the table's first entry), extended linearly with the
    /// last step beyond the table.
    int getXpForLevel(int level) const;
    /// \brief Coins for reaching `level`; levels beyond the table pay its last reward.
    static int getLevelUpRewardForLevel(int level);
    /// \brief Length of every primary round in seconds.
    static int getPrimaryRoundTime();

    /// \brief Player level that opens `world`.
    static int getUnlockLevelForWorld(QuestStage world);
    /// \brief General defeats in `world` needed before the next world opens.
    static int getUnlockBossKillsForWorld(QuestStage world);
    /// \brief Coins that open `world` ahead of time.
    static int getUnlockCoinsForWorld(QuestStage world);
    /// \brief Percent by which `world`'s general grows per earlier defeat.
    static int getBossRepeatXPIncPercent(QuestStage world);
    /// \brief A copy of `world`'s entry.
    static WorldData getWorldDataObjectForStage(QuestStage world);

    /// \brief The experience table (running sums).
    const std::vector<int>& getLevelXpTable() const { return levelXps_; }
    /// \brief Level-up rewards as delivered.
    static const std::vector<int>& getLevelUpRewards() { return _levelUpRewardsVector; }
    /// \brief Daily-bonus tables, kept as delivered (no screen uses them yet).
    static const std::vector<int>& getDailyBaseCoinRewards() { return _dailyBaseCoinReward; }
    static const std::vector<float>& getDailyMultipliers() { return _dailyMultipliers; }
    static const std::vector<int>& getNumMateriaDropped() { return _numMateriaDropped; }
    /// \brief Number of world entries read.
    static int getWorldCount() { return static_cast<int>(_worldDataVector.size()); }

    /// \brief Test use only: empties every table and forgets what was logged.
    static void clearCatalogueForTests();

private:
    WorldUtils() = default;
    static const WorldData* findWorld(QuestStage world);

    static std::vector<WorldData> _worldDataVector;
    static int _primaryRoundTime;
    static std::vector<int> _levelUpRewardsVector;
    static std::vector<int> _dailyBaseCoinReward;
    static std::vector<float> _dailyMultipliers;
    static std::vector<int> _numMateriaDropped;

    std::vector<int> levelXps_;
};
