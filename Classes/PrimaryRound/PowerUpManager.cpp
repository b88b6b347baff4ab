/*
 * Turns the tuning section into a list of power-up entries and answers look-ups by type. A type is
 * simply an index into that list, so everything rests on positions: loading keeps a slot for a
 * broken entry, and a look-up that finds no slot gets a locked entry instead of an error. The list
 * and the record of gaps already logged are shared by the whole process. Loading has to come
 * before look-ups, which otherwise find nothing and report the type as missing.
 */
#include "PrimaryRound/PowerUpManager.h"

#include <bitset>
#include <mutex>
#include <new>

#include "Player/GameDataParser.h"
#include "engine/core/Log.h"

std::vector<PowerUpData> _powerUpDataVector;

namespace {
std::mutex _pwMutex;
PowerUpManager* _pwInstance = nullptr;

// Types already reported as missing, so a screen asking every frame logs once.
std::bitset<kPowerupTypeCount + 1> _pwMissingLogged;

PowerUpData neverUnlocking() {
    PowerUpData data;
    data.setPowerUpUnlockLevel(PowerUpData::kNeverUnlocks);
    return data;
}
}  // namespace

PowerUpManager* PowerUpManager::getInstance() {
    std::lock_guard<std::mutex> lock(_pwMutex);
    // The lock covers creation, so two threads asking first cannot make two objects. When memory
    // runs out the nothrow form leaves the pointer null: the caller gets null and the next call
    // tries again.
    if (!_pwInstance) _pwInstance = new (std::nothrow) PowerUpManager();
    return _pwInstance;
}

void PowerUpManager::initPowerUpDataFromGameData(Json::Value section) {
    using P = GameDataParser;
    if (!P::expectArray(section, "PowerUps")) return;
    unsigned count = section.size();
    if (count > static_cast<unsigned>(kPowerupTypeCount)) {
        // Entries past the six kinds have no type to be looked up by.
        P::reportProblem("PowerUps", engine::stringFormat("%u entries; only the first %d are read", count,
                                                          kPowerupTypeCount));
        count = kPowerupTypeCount;
    } else if (count < static_cast<unsigned>(kPowerupTypeCount)) {
        P::reportProblem("PowerUps",
                         engine::stringFormat("%u entries for %d power-ups; the rest never unlock", count,
                                              kPowerupTypeCount));
    }
    for (unsigned i = 0; i < count; ++i) {
        const Json::Value& entry = section[i];
        const std::string at = engine::stringFormat("PowerUps[%u]", i);
        if (!P::expectObject(entry, at)) {
            // A broken entry still takes its place, so the ones after it keep their types; with nothing
            // to read it stays locked like a missing one.
            _powerUpDataVector.push_back(neverUnlocking());
            continue;
        }
        PowerUpData data;
        data.setPowerUpName(P::readString(P::member(entry, "name"), at + ".name"));
        data.setPowerUpDescription(P::readString(P::member(entry, "description"), at + ".description"));
        // A negative price would pay the player for buying.
        data.setPowerUpCoinPrices(P::readNonNegativeInt(P::member(entry, "coinPrice"), at + ".coinPrice", 0));
        data.setPowerUpUnlockLevel(
            P::readNonNegativeInt(P::member(entry, "unlockLevel"), at + ".unlockLevel", 0));
        data.setPowerUpValues(P::readNonNegativeInt(P::member(entry, "value"), at + ".value", 0));
        _powerUpDataVector.push_back(data);
    }
}

PowerUpData PowerUpManager::getPowerUpDataForType(PowerupType type) const {
    const int index = static_cast<int>(type);
    if (index >= 0 && static_cast<size_t>(index) < _powerUpDataVector.size())
        return _powerUpDataVector[index];
    // Types 0 to 5 have a flag of their own. A value outside that range shares the last flag, slot
    // 6, which is why the bitset holds seven: a miss for type -1 and then one for type 9 log a
    // single line.
    const size_t slot =
        index >= 0 && index < kPowerupTypeCount ? static_cast<size_t>(index) : kPowerupTypeCount;
    if (!_pwMissingLogged.test(slot)) {
        _pwMissingLogged.set(slot);
        ENGINE_LOG_ERROR("power-ups: no entry for type %d (%zu loaded); it stays locked", index,
                         _powerUpDataVector.size());
    }
    return neverUnlocking();
}

bool PowerUpManager::hasPowerUpDataForType(PowerupType type) const {
    const int index = static_cast<int>(type);
    // A broken entry counts as present, because loading gave it a slot; its unlock level still
    // keeps it out of reach.
    return index >= 0 && static_cast<size_t>(index) < _powerUpDataVector.size();
}

void PowerUpManager::clearCatalogueForTests() {
    _powerUpDataVector.clear();
    _pwMissingLogged.reset();
}
