#pragma once

#include <json/value.h>

#include <array>
#include <vector>

#include "Player/QuestStage.h"
#include "Quest/Enemies.h"
#include "Quest/EnemyData.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Node.h"

class Boss;
class Enemy;
class NormalEnemy;

/// \brief The enemy catalogue (the "Enemy" tuning section, one record per enemy id) and, per quest
/// scene, the one who picks and builds the next enemy of a stage: an ordinary enemy drawn from the
/// stage's pool, or the stage's general.
///
/// Records are kept by their "enemyId", so a list out of order still gives each enemy its own record.
/// An ordinary enemy the data left out never appears; a world whose general the data left out has no
/// general (its army count reads 0, so the general never comes).
class EnemiesManager : public engine::Node {
public:
    static constexpr const char* kSectionName = "Enemy";
    /// \brief Longest "Enemy" array looked at; the rest is reported and ignored.
    static constexpr unsigned kMaxSectionEntries = 100;
    /// \brief A general's countdown when its record gives none that can be fought.
    static constexpr int kFallbackGeneralSeconds = 30;
    /// \brief Scales of the enemies on the stage.
    static constexpr float kOrdinaryScale = 0.8f;
    static constexpr float kGeneralScale = 1.f;

    /// \brief Reads the "Enemy" section. Only the first delivery is read.
    static void initDataFromGameData(Json::Value section);
    /// \brief A copy of an id's record. An id the data left out reads as one hit point a stage, the
    /// built-in name, the fallback countdown and no army (logged once).
    static EnemyData getEnemyDataForEnemyId(Enemies id);
    /// \brief True when the data gave a record for the id.
    static bool hasEnemyDataForEnemyId(Enemies id);
    /// \brief The general of a stage: 11 + stage for stages 0 to 6, −1 otherwise.
    static int getBossIDForStage(int stage);
    /// \brief The ordinary enemies that may appear on a stage, in pool order, before the data is taken
    /// into account; empty outside 0 to 6.
    static std::vector<Enemies> getStagePool(int stage);

    /// \brief A manager whose enemies' status displays are placed from `spawnPoint`.
    static EnemiesManager* create(const engine::Vec2& spawnPoint);
    explicit EnemiesManager(const engine::Vec2& spawnPoint);

    /// \brief Ordinary enemies handed out since the count was last reset.
    virtual int getEnemyCountForStage() const { return enemyCount_; }
    virtual void setEnemyCountForStage(int count) { enemyCount_ = count; }

    /// \brief The next ordinary enemy of `stage` (auto-released; the caller adds it); counts it. Null
    /// when the stage has no enemy to give or its picture is missing.
    NormalEnemy* getEnemyForStage(int stage);
    /// \brief The general of `stage` with its countdown (auto-released). Null when there is none.
    Boss* getBossForStage(int stage);

    /// \brief Ordinary enemies to beat on `stage` before its general comes; 0 outside 0 to 6.
    int getArmyCountForStage(int stage) const;
    /// \brief The pool of `stage` as this manager draws from it (only enemies the data describes).
    const std::vector<Enemies>& getPoolForStage(int stage) const;
    /// \brief The enemy returned last, while it exists.
    Enemy* getLastCreatedEnemy() const;
    const engine::Vec2& getSpawnPoint() const { return spawn_; }

    /// \brief Test use only: empties the catalogue and forgets what was logged.
    static void clearCatalogueForTests();

private:
    engine::Vec2 spawn_;
    engine::WeakPtr<Enemy> lastCreated_;
    std::array<std::vector<Enemies>, kQuestStageCount> pools_;
    std::array<int, kQuestStageCount> armyCounts_{};
    int enemyCount_ = 0;
};
