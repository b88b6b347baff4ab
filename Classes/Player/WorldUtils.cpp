/*
 * Loads the "World" section of the game data into static tables and a cumulative experience table,
 * then answers per-world and per-level look-ups from them. One static load fills the statics and
 * hands the experience steps to the singleton, whose member holds their running sums. Bad or
 * missing data is replaced at load time, and look-ups that find no table or no world answer with a
 * fallback and log it once. The mutex covers only the creation of the singleton, so a load must
 * not overlap with look-ups on another thread.
 */
#include "Player/WorldUtils.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdint>
#include <mutex>
#include <new>

#include "Player/GameDataParser.h"
#include "engine/core/Log.h"

// Indexed by the numeric value of `QuestStage`, so the order of the entries is what ties them to
// worlds.
std::vector<WorldData> WorldUtils::_worldDataVector;
// Zero means that no load has happened yet, because a load stores a positive number even when the
// data is bad.
int WorldUtils::_primaryRoundTime = 0;
// Entry 0 is the reward for level 1, so a level looks one place below its own number.
std::vector<int> WorldUtils::_levelUpRewardsVector;
std::vector<int> WorldUtils::_dailyBaseCoinReward;
std::vector<float> WorldUtils::_dailyMultipliers;
std::vector<int> WorldUtils::_numMateriaDropped;

namespace {
using P = GameDataParser;

std::mutex _wuMutex;
WorldUtils* _wuInstance = nullptr;

// Look-ups that fell back are logged once each; screens ask every frame.
std::bitset<kQuestStageCount + 1> _wuMissingWorldLogged;
// One flag per kind of fallback, so that logging one does not silence another.
bool _wuNoXpTableLogged = false;
bool _wuNoXpStepLogged = false;
bool _wuBadLevelLogged = false;
bool _wuNoRewardsLogged = false;
bool _wuBadRewardLevelLogged = false;
bool _wuNoRoundTimeLogged = false;

// Saturates instead of wrapping: 2,999,000,000 comes back as INT_MAX.
int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// How many elements of a table to read: all of them up to the cap, which is reported.
unsigned tableLength(const Json::Value& array, const std::string& path) {
    unsigned n = array.size();
    if (n > static_cast<unsigned>(WorldUtils::kMaxTableLength)) {
        P::reportProblem(path, engine::stringFormat("%u entries; only the first %d are read", n,
                                                    WorldUtils::kMaxTableLength));
        n = WorldUtils::kMaxTableLength;
    }
    return n;
}

// Appends to what the table already holds, and leaves it alone when the key holds no array. An
// entry is not skipped when it is bad: `read` supplies a value for it, so later entries keep their
// positions.
template <typename T, typename Read>
void appendTable(const Json::Value& section, const char* key, std::vector<T>& table, Read read) {
    const std::string path = std::string("World.") + key;
    const Json::Value& array = P::member(section, key);
    if (!P::expectArray(array, path)) return;
    const unsigned n = tableLength(array, path);
    for (unsigned i = 0; i < n; ++i)
        table.push_back(read(array[i], engine::stringFormat("%s[%u]", path.c_str(), i)));
}

// One field of world `i`: a missing or unusable number keeps the world out of reach.
int worldField(const Json::Value& array, bool usable, const char* key, int i, int fallback) {
    // The array as a whole has failed its check, so its elements are not looked at.
    if (!usable) return fallback;
    return P::readNonNegativeInt(P::element(array, static_cast<unsigned>(i)),
                                 engine::stringFormat("World.%s[%d]", key, i), fallback);
}
}  // namespace

// The nothrow form of new gives null when memory runs out, which is why callers here test the
// result. A later call then tries again.
WorldUtils* WorldUtils::getInstance() {
    std::lock_guard<std::mutex> lock(_wuMutex);
    if (!_wuInstance) _wuInstance = new (std::nothrow) WorldUtils();
    return _wuInstance;
}

// A second load appends another set of worlds behind the first, and look-ups by index keep finding
// the first set. The round time, in contrast, is overwritten by each load.
void WorldUtils::initWorldDataFromGameData(Json::Value section) {
    if (!P::expectObject(section, "World")) return;

    const char* kWorldKeys[4] = {"worldUnlock", "worldUnlockCoins", "worldUnlockBossKills",
                                 "bossRepeatXPIncPercent"};
    // Pointers avoid copying the arrays. `section` is a by-value parameter, so what they point to
    // inside it lives until the method returns.
    const Json::Value* arrays[4];
    bool usable[4];
    for (int k = 0; k < 4; ++k) {
        arrays[k] = &P::member(section, kWorldKeys[k]);
        usable[k] = P::expectArray(*arrays[k], std::string("World.") + kWorldKeys[k]);
    }
    // Supplies the fallback field by field: a bad coin price shuts only the purchase and leaves
    // the unlock level as read.
    const WorldData shut = WorldData::outOfReach();
    // Exactly seven worlds, whatever the arrays' lengths.
    for (int i = 0; i < kQuestStageCount; ++i) {
        _worldDataVector.emplace_back(
            worldField(*arrays[0], usable[0], kWorldKeys[0], i, shut.getWorldUnlockLevel()),
            worldField(*arrays[1], usable[1], kWorldKeys[1], i, shut.getWorldUnlockCoins()),
            worldField(*arrays[2], usable[2], kWorldKeys[2], i, shut.getWorldUnlockBossKills()),
            worldField(*arrays[3], usable[3], kWorldKeys[3], i, shut.getBossRepeatXPIncPercent()));
    }

    // The default of 0 sends a missing value down the same path as a zero or negative one.
    const int roundTime = P::readInt(P::member(section, "primaryRoundTime"), "World.primaryRoundTime", 0);
    if (roundTime > 0) {
        _primaryRoundTime = roundTime;
    } else {
        P::reportProblem(
            "World.primaryRoundTime",
            engine::stringFormat("not a positive number of seconds; rounds last %d s", kFallbackRoundTime));
        _primaryRoundTime = kFallbackRoundTime;
    }

    auto readCount = [](const Json::Value& v, const std::string& path) {
        return P::readNonNegativeInt(v, path, 0);
    };
    auto readNumber = [](const Json::Value& v, const std::string& path) {
        return P::readFloat(v, path, 0.f);
    };
    appendTable(section, "levelUpRewards", _levelUpRewardsVector, readCount);
    appendTable(section, "worldDailyBonusBaseVal", _dailyBaseCoinReward, readCount);
    appendTable(section, "worldDailyBonusMultipliers", _dailyMultipliers, readNumber);
    appendTable(section, "worldDailyBonusMateriaCount", _numMateriaDropped, readCount);
    if (_levelUpRewardsVector.empty()) P::reportProblem("World.levelUpRewards", "empty; levels pay no coins");

    if (WorldUtils* self = getInstance()) self->initLevelXps(P::member(section, "levelXpsDiff"));
}

// Entry i becomes the sum of steps 0 to i, the total for level i + 1. Steps 0, 100, 150 give 0,
// 100, 250. A bad step repeats the one before it, so 0, 100, -5, 200 gives 0, 100, 200, 400.
void WorldUtils::initLevelXps(const Json::Value& steps) {
    const std::string path = "World.levelXpsDiff";
    if (!levelXps_.empty()) {
        // Running sums appended behind an existing table would make levels shrink; the first stays.
        ENGINE_LOG_INFO("worlds: experience table already read; a later one is ignored");
        return;
    }
    // Returning here leaves the table empty, so a later delivery can still fill it.
    if (!P::expectArray(steps, path)) return;
    const unsigned n = tableLength(steps, path);
    if (n < 2) P::reportProblem(path, engine::stringFormat("%u entries; at least two are needed", n));

    // 64 bits wide, so that adding a step to a sum near INT_MAX can be detected before it is
    // narrowed.
    int64_t sum = 0;
    int lastStep = 0;
    bool capped = false;
    for (unsigned i = 0; i < n; ++i) {
        const std::string at = engine::stringFormat("%s[%u]", path.c_str(), i);
        int step;
        if (i == 0) {
            // The base only places level 1; zero is a fine base.
            step = P::readNonNegativeInt(steps[i], at, 0);
        } else if (steps[i].isInt() && steps[i].asInt() > 0) {
            step = steps[i].asInt();
        } else {
            // A level that needs nothing (or less than nothing) would be skipped or undone.
            step = lastStep > 0 ? lastStep : kNoStepXp;
            P::reportProblem(at, engine::stringFormat("not a positive step; read as %d", step));
        }
        // The base is not a step and must not be reused as one. If entry 1 is bad, `kNoStepXp`
        // stands in and is then what later bad entries repeat.
        if (i > 0) lastStep = step;
        sum += step;
        if (sum > INT_MAX) {
            if (!capped) P::reportProblem(at, "the experience total passes the integer range; capped");
            capped = true;
            sum = INT_MAX;
        }
        levelXps_.push_back(static_cast<int>(sum));
    }
}

// With the table 0, 100, 250, level 2 needs 100. Level 5 lies two past the end, so the last step
// of 150 is added twice: 250 + 300 = 550.
int WorldUtils::getXpForLevel(int level) const {
    if (level < 1) {
        if (!_wuBadLevelLogged) ENGINE_LOG_ERROR("worlds: experience asked for level %d; read as 0", level);
        _wuBadLevelLogged = true;
        return 0;
    }
    const int64_t n = static_cast<int64_t>(levelXps_.size());
    if (n == 0) {
        if (!_wuNoXpTableLogged)
            ENGINE_LOG_ERROR("worlds: no experience table; every level needs %d experience", kNoStepXp);
        _wuNoXpTableLogged = true;
        return clampToInt(static_cast<int64_t>(level - 1) * kNoStepXp);
    }
    if (level <= n) return levelXps_[level - 1];
    int64_t step;
    if (n >= 2) {
        // The table holds sums, so the last step is recovered as the difference of the last two.
        step = static_cast<int64_t>(levelXps_[n - 1]) - levelXps_[n - 2];
    } else {
        if (!_wuNoXpStepLogged)
            ENGINE_LOG_ERROR("worlds: the experience table has no step; levels past it need %d each",
                             kNoStepXp);
        _wuNoXpStepLogged = true;
        step = kNoStepXp;
    }
    // `n` is 64-bit, which makes the product 64-bit too; it is clamped only after the addition.
    return clampToInt(levelXps_[n - 1] + (level - n) * step);
}

// With rewards 10, 20, 30, level 2 pays 20 and level 9 pays 30.
int WorldUtils::getLevelUpRewardForLevel(int level) {
    if (_levelUpRewardsVector.empty()) {
        if (!_wuNoRewardsLogged) ENGINE_LOG_ERROR("worlds: no level-up rewards; a level-up pays nothing");
        _wuNoRewardsLogged = true;
        return 0;
    }
    if (level < 1) {
        if (!_wuBadRewardLevelLogged)
            ENGINE_LOG_ERROR("worlds: reward asked for level %d; read as level 1", level);
        _wuBadRewardLevelLogged = true;
        // Must come before the size comparison: cast to size_t, a negative level would turn huge
        // and be paid the last reward.
        level = 1;
    }
    if (_levelUpRewardsVector.size() < static_cast<size_t>(level)) return _levelUpRewardsVector.back();
    return _levelUpRewardsVector[level - 1];
}

int WorldUtils::getPrimaryRoundTime() {
    if (_primaryRoundTime > 0) return _primaryRoundTime;
    if (!_wuNoRoundTimeLogged)
        ENGINE_LOG_ERROR("worlds: no round length read yet; rounds last %d s", kFallbackRoundTime);
    _wuNoRoundTimeLogged = true;
    return kFallbackRoundTime;
}

// The pointer goes into the vector, so it is good only until the next load or clear. The callers
// here read from it at once.
const WorldData* WorldUtils::findWorld(QuestStage world) {
    const int index = static_cast<int>(world);
    if (index >= 0 && static_cast<size_t>(index) < _worldDataVector.size()) return &_worldDataVector[index];
    // Worlds in range have a log slot each, and values outside the enum share the extra last one.
    const size_t slot =
        index >= 0 && index < kQuestStageCount ? static_cast<size_t>(index) : kQuestStageCount;
    if (!_wuMissingWorldLogged.test(slot)) {
        _wuMissingWorldLogged.set(slot);
        ENGINE_LOG_ERROR("worlds: no entry for world %d (%zu loaded); it stays out of reach", index,
                         _worldDataVector.size());
    }
    return nullptr;
}

// Falls back to the same values the load uses for unreadable fields, so an absent world and a
// damaged one behave alike.
int WorldUtils::getUnlockLevelForWorld(QuestStage world) {
    const WorldData* w = findWorld(world);
    return w ? w->getWorldUnlockLevel() : WorldData::outOfReach().getWorldUnlockLevel();
}

int WorldUtils::getUnlockBossKillsForWorld(QuestStage world) {
    const WorldData* w = findWorld(world);
    return w ? w->getWorldUnlockBossKills() : WorldData::outOfReach().getWorldUnlockBossKills();
}

int WorldUtils::getUnlockCoinsForWorld(QuestStage world) {
    const WorldData* w = findWorld(world);
    return w ? w->getWorldUnlockCoins() : WorldData::outOfReach().getWorldUnlockCoins();
}

int WorldUtils::getBossRepeatXPIncPercent(QuestStage world) {
    const WorldData* w = findWorld(world);
    return w ? w->getBossRepeatXPIncPercent() : WorldData::outOfReach().getBossRepeatXPIncPercent();
}

WorldData WorldUtils::getWorldDataObjectForStage(QuestStage world) {
    const WorldData* w = findWorld(world);
    return w ? *w : WorldData::outOfReach();
}

// The singleton stays and only its table is emptied; otherwise the next `initLevelXps` would
// ignore its data.
void WorldUtils::clearCatalogueForTests() {
    _worldDataVector.clear();
    _primaryRoundTime = 0;
    _levelUpRewardsVector.clear();
    _dailyBaseCoinReward.clear();
    _dailyMultipliers.clear();
    _numMateriaDropped.clear();
    if (WorldUtils* self = getInstance()) self->levelXps_.clear();
    _wuMissingWorldLogged.reset();
    _wuNoXpTableLogged = _wuNoXpStepLogged = _wuBadLevelLogged = false;
    _wuNoRewardsLogged = _wuBadRewardLevelLogged = _wuNoRoundTimeLogged = false;
}
