#pragma once

#include <array>
#include <string>
#include <utility>

#include "Player/QuestStage.h"

/// \brief The tuning of one enemy id: its hit points on each stage, its name, and for a general the
/// countdown and the number of ordinary enemies that come before it.
class EnemyData {
public:
    /// \brief No name, 0 hit points everywhere, no countdown, no army.
    EnemyData() { hitPoints_.fill(0); }
    EnemyData(const EnemyData&) = default;
    EnemyData& operator=(const EnemyData&) = default;
    virtual ~EnemyData() = default;

    /// \brief The name every enemy built from this record carries.
    virtual std::string getEnemyName() const { return name_; }
    virtual void setEnemyName(std::string name) { name_ = std::move(name); }
    /// \brief A general's countdown in seconds.
    virtual int getEnemyLifeTime() const { return lifeTime_; }
    virtual void setEnemyLifeTime(int seconds) { lifeTime_ = seconds; }
    /// \brief For a general: ordinary enemies to beat on its stage before it comes.
    virtual int getEnemyArmyCount() const { return armyCount_; }
    virtual void setEnemyArmyCount(int count) { armyCount_ = count; }

    /// \brief Hit points when spawned on `stage`; 0 for a stage outside 0 to 6.
    int getHitPointsForStage(int stage) const {
        return stage >= 0 && stage < kQuestStageCount ? hitPoints_[static_cast<size_t>(stage)] : 0;
    }
    void setHitPointsForStage(int stage, int hitPoints) {
        if (stage >= 0 && stage < kQuestStageCount) hitPoints_[static_cast<size_t>(stage)] = hitPoints;
    }

private:
    std::array<int, kQuestStageCount> hitPoints_;
    std::string name_;
    int lifeTime_ = 0;
    int armyCount_ = 0;
};
