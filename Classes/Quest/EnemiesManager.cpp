/*
 * Holds a program-wide table of enemy tuning records and builds quest enemies from it. The "Enemy"
 * section must be read before a manager is created, because the constructor filters the stage
 * pools and copies the army counts once; records read later do not reach an existing manager's
 * pools. A spawn request then picks an id, lets the enemy's own factory build it with its built-in
 * look, and overwrites hit points and name from the record. Problems met while spawning are logged
 * once per id or stage, through flags that all managers share.
 */
#include "Quest/EnemiesManager.h"

#include <bitset>
#include <cstdlib>
#include <new>
#include <optional>

#include "Player/GameDataParser.h"
#include "Quest/Boss.h"
#include "Quest/Enemy.h"
#include "Quest/NormalEnemy.h"
#include "engine/core/Log.h"

namespace {

using P = GameDataParser;

// Record of enemy N at position N; empty where the data left an id out.
std::array<std::optional<EnemyData>, kEnemyCount> _enemyDataTable;
bool _enemyDataRead = false;
// One flag per enemy id, plus a last slot shared by all ids outside the valid range.
std::bitset<kEnemyCount + 1> _emMissingLogged;
std::bitset<kQuestStageCount + 1> _emEmptyPoolLogged;

// Indexed by stage, 0 to 6. The draw is uniform over a pool, so listing an id twice would double
// its chance. Generals are not listed here, because their id is computed from the stage.
const std::vector<Enemies> kStagePools[kQuestStageCount] = {
    {kEnemyPottedPlantDemon, kEnemyWingedPig, kEnemyDrummerFox, kEnemyEvilFisherMan},
    {kEnemyThreeEyedJaguar, kEnemyWingedSnake, kEnemyFourArmedBear, kEnemyPottedPlantDemon, kEnemyDrummerFox},
    {kEnemyWingedSnake, kEnemyWingedPig, kEnemyMaliciousFirefly, kEnemyThreeEyedJaguar, kEnemyEvilSwampMan},
    {kEnemyWingedSnake, kEnemyPottedPlantDemon, kEnemyFourArmedBear, kEnemyDrummerFox,
     kEnemyEvilDesertWalker},
    {kEnemyMaliciousFirefly, kEnemyThreeEyedJaguar, kEnemyFourArmedBear, kEnemyEvilFireMan},
    {kEnemyDrummerFox, kEnemyWingedSnake, kEnemyFourArmedBear, kEnemyEvilFireMan},
    {kEnemyPottedPlantDemon, kEnemyWingedSnake, kEnemyMaliciousFirefly, kEnemyThreeEyedJaguar,
     kEnemyWingedPig},
};

const char* builtInName(int id) {
    const Enemy::Look* look = Enemy::lookOf(id);
    return look ? look->name : "?";
}

// Turns one JSON entry into a complete record: a value that cannot be used is replaced, not left
// out, so one bad field does not cost the enemy its record. The path in `at` is extended with the
// field name so that a report points at the exact spot in the data.
EnemyData readRecord(const Json::Value& entry, int id, const std::string& at) {
    EnemyData record;
    record.setEnemyName(P::readString(P::member(entry, "enemyName"), at + ".enemyName"));
    const bool general = isGeneralId(id);
    int timer = P::readInt(P::member(entry, "enemyTimer"), at + ".enemyTimer",
                           general ? EnemiesManager::kFallbackGeneralSeconds : 0);
    const int army = P::readInt(P::member(entry, "enemyArmyCount"), at + ".enemyArmyCount", 0);
    // Applies to generals only; an ordinary enemy may keep a timer of 0.
    if (general && timer <= 0) {
        // A general with no time on its clock would escape on its first frame: unbeatable.
        P::reportProblem(at + ".enemyTimer", engine::stringFormat("a general needs 1 s or more; read as %d",
                                                                  EnemiesManager::kFallbackGeneralSeconds));
        timer = EnemiesManager::kFallbackGeneralSeconds;
    }
    // The isInt test limits this report to a count the data really gives, such as 0 or -3. The
    // world number counts from 1: id 13 is 13 - 11 + 1, world 3.
    if (general && army <= 0 && P::member(entry, "enemyArmyCount").isInt()) {
        P::reportProblem(
            at + ".enemyArmyCount",
            engine::stringFormat("%d: the general of world %d never comes", army, id - kFirstGeneralId + 1));
    }
    record.setEnemyLifeTime(timer);
    record.setEnemyArmyCount(army);

    const std::string hpPath = at + ".enemyHp";
    const Json::Value& hp = P::member(entry, "enemyHp");
    // When the whole field is not an array, `usable` is false and each stage silently gets 1 hit
    // point, which avoids seven further reports about the same mistake.
    const bool usable = P::expectArray(hp, hpPath);
    for (int stage = 0; stage < kQuestStageCount; ++stage) {
        const Json::Value& v = P::element(hp, static_cast<unsigned>(stage));
        int points = 1;
        // For example, a first element of 120 gives stage 0 its 120 points, while a second element
        // of 0 is reported as `[1]` and stage 1 gets 1 point.
        if (v.isInt() && v.asInt() >= 1) {
            points = v.asInt();
        } else if (usable) {
            // An enemy with no hit points would fall before it is struck (a general's rewards for nothing).
            const std::string where = engine::stringFormat("%s[%d]", hpPath.c_str(), stage);
            P::reportProblem(
                where, v.isNull() ? engine::stringFormat("no hit points for world %d; read as 1", stage + 1)
                                  : std::string("not a number of hit points of 1 or more; read as 1"));
        }
        record.setHitPointsForStage(stage, points);
    }
    return record;
}

}  // namespace

// ---- the catalogue ------------------------------------------------------------------------------

void EnemiesManager::initDataFromGameData(Json::Value section) {
    if (_enemyDataRead) {
        ENGINE_LOG_INFO("EnemiesManager: the enemies are read already; a later \"Enemy\" section is ignored");
        return;
    }
    // Set before parsing, so a section that turns out empty or malformed still uses up the single
    // read.
    _enemyDataRead = true;
    P::forEachRecordById(section, kSectionName, "enemyId", kEnemyCount, kMaxSectionEntries, "enemy",
                         [](int id, const Json::Value& entry, const std::string& at) {
                             _enemyDataTable[static_cast<size_t>(id)] = readRecord(entry, id, at);
                         });
    // Runs after the whole section is read, since records may come in any order and a gap is only
    // certain at the end.
    for (int id = 0; id < kEnemyCount; ++id) {
        if (_enemyDataTable[static_cast<size_t>(id)]) continue;
        if (isGeneralId(id)) {
            P::reportProblem(kSectionName,
                             engine::stringFormat("no record for enemy %d (%s): world %d has no general", id,
                                                  builtInName(id), id - kFirstGeneralId + 1));
        } else {
            P::reportProblem(
                kSectionName,
                engine::stringFormat("no record for enemy %d (%s): it never appears", id, builtInName(id)));
        }
    }
}

bool EnemiesManager::hasEnemyDataForEnemyId(Enemies id) {
    const int index = static_cast<int>(id);
    return isEnemyId(index) && _enemyDataTable[static_cast<size_t>(index)].has_value();
}

EnemyData EnemiesManager::getEnemyDataForEnemyId(Enemies id) {
    const int index = static_cast<int>(id);
    if (hasEnemyDataForEnemyId(id)) return *_enemyDataTable[static_cast<size_t>(index)];
    // Maps an id outside the range to the shared last slot, which keeps the bitset index valid.
    const size_t slot = isEnemyId(index) ? static_cast<size_t>(index) : static_cast<size_t>(kEnemyCount);
    if (!_emMissingLogged.test(slot)) {
        _emMissingLogged.set(slot);
        ENGINE_LOG_ERROR("EnemiesManager: no record for enemy %d; it has one hit point and no army", index);
    }
    EnemyData record;
    record.setEnemyName(builtInName(index));
    for (int stage = 0; stage < kQuestStageCount; ++stage) record.setHitPointsForStage(stage, 1);
    record.setEnemyLifeTime(kFallbackGeneralSeconds);
    // An army count of 0 is what marks a world whose general has no record; the constructor copies
    // it into `armyCounts_`.
    record.setEnemyArmyCount(0);
    return record;
}

int EnemiesManager::getBossIDForStage(int stage) {
    return stage >= 0 && stage < kQuestStageCount ? kFirstGeneralId + stage : -1;
}

std::vector<Enemies> EnemiesManager::getStagePool(int stage) {
    if (stage < 0 || stage >= kQuestStageCount) return {};
    return kStagePools[stage];
}

// The log flags are cleared along with the records, so a following test sees its own first
// messages again.
void EnemiesManager::clearCatalogueForTests() {
    for (auto& record : _enemyDataTable) record.reset();
    _enemyDataRead = false;
    _emMissingLogged.reset();
    _emEmptyPoolLogged.reset();
}

// ---- one scene's manager ------------------------------------------------------------------------

EnemiesManager* EnemiesManager::create(const engine::Vec2& spawnPoint) {
    // The nothrow form yields null when memory runs out, which the test below handles together
    // with a failed init. Deleting a null pointer does nothing, so both failures share one exit.
    EnemiesManager* manager = new (std::nothrow) EnemiesManager(spawnPoint);
    if (manager && manager->init()) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

// Takes a snapshot of the catalogue. Ordinary ids without a record are dropped from the pools
// here, so the draw in getEnemyForStage needs no further check. A general without a record is
// logged at this point and leaves its stage an army count of 0.
EnemiesManager::EnemiesManager(const engine::Vec2& spawnPoint) : spawn_(spawnPoint) {
    for (int stage = 0; stage < kQuestStageCount; ++stage) {
        for (Enemies id : kStagePools[stage])
            if (hasEnemyDataForEnemyId(id)) pools_[static_cast<size_t>(stage)].push_back(id);
        armyCounts_[static_cast<size_t>(stage)] =
            getEnemyDataForEnemyId(static_cast<Enemies>(getBossIDForStage(stage))).getEnemyArmyCount();
    }
}

int EnemiesManager::getArmyCountForStage(int stage) const {
    return stage >= 0 && stage < kQuestStageCount ? armyCounts_[static_cast<size_t>(stage)] : 0;
}

// Returns a reference into this manager, valid only as long as the manager lives. The static empty
// vector gives an invalid stage something lasting to refer to.
const std::vector<Enemies>& EnemiesManager::getPoolForStage(int stage) const {
    static const std::vector<Enemies> kNone;
    return stage >= 0 && stage < kQuestStageCount ? pools_[static_cast<size_t>(stage)] : kNone;
}

Enemy* EnemiesManager::getLastCreatedEnemy() const {
    return lastCreated_.get();
}

NormalEnemy* EnemiesManager::getEnemyForStage(int stage) {
    if (stage < 0 || stage >= kQuestStageCount) {
        ENGINE_LOG_ERROR("EnemiesManager: stage %d does not exist", stage);
        return nullptr;
    }
    // Counted before the pool is looked at, so a call that returns null for an empty pool or a
    // failed build still counts; a stage out of range does not.
    ++enemyCount_;
    const std::vector<Enemies>& pool = pools_[static_cast<size_t>(stage)];
    if (pool.empty()) {
        if (!_emEmptyPoolLogged.test(static_cast<size_t>(stage))) {
            _emEmptyPoolLogged.set(static_cast<size_t>(stage));
            ENGINE_LOG_ERROR("EnemiesManager: no enemy of stage %d is in the tuning data", stage);
        }
        return nullptr;
    }
    // With four ids in the pool the remainder is 0 to 3. The empty pool must have been turned away
    // before this, as a remainder by 0 is undefined.
    const Enemies id = pool[static_cast<size_t>(lrand48() % static_cast<long>(pool.size()))];
    NormalEnemy* enemy = NormalEnemy::createEnemy(id, spawn_);
    if (!enemy) return nullptr;
    enemy->setScale(kOrdinaryScale);
    const EnemyData record = getEnemyDataForEnemyId(id);
    // Set after the factory has run, replacing the built-in name and filling the display the build
    // created. The hit points depend on the stage, so the same id can be tougher in another world.
    enemy->setHP(record.getHitPointsForStage(stage));
    enemy->setEnemyName(record.getEnemyName());
    // A weak reference, so it does not keep the enemy alive. A failed build returns earlier and
    // leaves the previous enemy here.
    lastCreated_ = enemy;
    return enemy;
}

Boss* EnemiesManager::getBossForStage(int stage) {
    const int id = getBossIDForStage(stage);
    if (id < 0) {
        ENGINE_LOG_ERROR("EnemiesManager: stage %d has no general", stage);
        return nullptr;
    }
    Boss* boss = Boss::createEnemy(static_cast<Enemies>(id), spawn_);
    if (!boss) return nullptr;
    boss->setScale(kGeneralScale);
    const EnemyData record = getEnemyDataForEnemyId(static_cast<Enemies>(id));
    boss->setHP(record.getHitPointsForStage(stage));
    boss->setEnemyName(record.getEnemyName());
    boss->setTotalLifeTimeRemaining(static_cast<float>(record.getEnemyLifeTime()));
    lastCreated_ = boss;
    return boss;
}
