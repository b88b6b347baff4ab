// The weapon catalogue: reading the "Weapon" section, the forged list, forging and upgrading, and the
// stored weapons text (default, load with salvage, save with unknown members kept).

#include "Weapons/WeaponManager.h"

#include <json/writer.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "engine/core/Log.h"

namespace {

using P = GameDataParser;

std::mutex _wmMutex;
WeaponManager* _wmInstance = nullptr;
// Weapon N at position N once the section has been read; the weapons live for the whole process (the
// storage owns them, the list is what callers are handed).
std::vector<std::unique_ptr<Weapon>> _weaponStorage;
std::vector<Weapon*> _weaponsVector;

// The column order of "elementsToForge", which is not the order of the weapon's fields.
constexpr Weapon::MateriaKind kColumns[Weapon::kMateriaKindCount] = {
    Weapon::kCopper, Weapon::kSilver, Weapon::kGold, Weapon::kPlatinum,
    Weapon::kEarth,  Weapon::kWater,  Weapon::kWind, Weapon::kFire,
};
constexpr const char* kColumnNames = "copper, silver, gold, platinum, earth, water, wind, fire";

void storeCost(Weapon& weapon, Weapon::MateriaKind kind, int value, int row) {
    switch (kind) {
        case Weapon::kCopper:
            weapon.addCopperNeededToUpgrade(value, row);
            break;
        case Weapon::kSilver:
            weapon.addSilverNeededToUpgrade(value, row);
            break;
        case Weapon::kGold:
            weapon.addGoldNeededToUpgrade(value, row);
            break;
        case Weapon::kPlatinum:
            weapon.addPlatinumNeededToUpgrade(value, row);
            break;
        case Weapon::kEarth:
            weapon.addEarthNeededToUpgrade(value, row);
            break;
        case Weapon::kFire:
            weapon.addFireNeededToUpgrade(value, row);
            break;
        case Weapon::kWind:
            weapon.addWindNeededToUpgrade(value, row);
            break;
        case Weapon::kWater:
            weapon.addWaterNeededToUpgrade(value, row);
            break;
    }
}

// "weaponDPS": four positive damages. A missing or unusable one takes the level below's (1 for level
// 0): a strike that deals nothing would make the quest endless, a negative one would heal the enemy.
std::vector<int> readDamage(const Json::Value& array, const std::string& path) {
    std::vector<int> damage;
    const bool usable = P::expectArray(array, path);
    for (int level = 0; level <= Weapon::kMaxUpgradeLevel; ++level) {
        const Json::Value& v = P::element(array, static_cast<unsigned>(level));
        const int fallback = damage.empty() ? 1 : damage.back();
        if (v.isInt() && v.asInt() >= 1) {
            damage.push_back(v.asInt());
            continue;
        }
        if (usable) {
            const std::string at = engine::stringFormat("%s[%d]", path.c_str(), level);
            if (v.isNull()) {
                P::reportProblem(at, engine::stringFormat("missing; a strike deals %d", fallback));
            } else {
                P::reportProblem(
                    at, engine::stringFormat("not a damage of 1 or more; a strike deals %d", fallback));
            }
        }
        damage.push_back(fallback);
    }
    if (usable && array.size() > static_cast<unsigned>(Weapon::kMaxUpgradeLevel + 1))
        P::reportProblem(path, engine::stringFormat("%u entries; only levels 0 to 3 are read", array.size()));
    return damage;
}

// "elementsToForge": four rows (forging, three upgrades) of eight counts. A missing count costs
// nothing; a negative one would pay the player for forging.
void readCosts(Weapon& weapon, const Json::Value& rows, const std::string& path) {
    if (!P::expectArray(rows, path)) return;
    for (int row = 0; row < Weapon::kCostRows; ++row) {
        const std::string rowPath = engine::stringFormat("%s[%d]", path.c_str(), row);
        const Json::Value& costs = P::element(rows, static_cast<unsigned>(row));
        if (!P::expectArray(costs, rowPath)) continue;
        for (int column = 0; column < Weapon::kMateriaKindCount; ++column) {
            const int value =
                P::readNonNegativeInt(P::element(costs, static_cast<unsigned>(column)),
                                      engine::stringFormat("%s[%d]", rowPath.c_str(), column), 0);
            storeCost(weapon, kColumns[column], value, row);
        }
        for (unsigned extra = Weapon::kMateriaKindCount; extra < costs.size(); ++extra) {
            P::reportProblem(
                engine::stringFormat("%s[%u]", rowPath.c_str(), extra),
                std::string("names no Materia kind (the columns are ") + kColumnNames + "); ignored");
        }
    }
    if (rows.size() > static_cast<unsigned>(Weapon::kCostRows)) {
        P::reportProblem(path, engine::stringFormat("%u rows; a weapon has forging and three upgrades, the "
                                                    "rows after the fourth are ignored",
                                                    rows.size()));
    }
}

Weapon* readWeapon(const Json::Value& entry, Weapons id, const std::string& at) {
    Weapon* weapon = new (std::nothrow) Weapon();
    if (!weapon) return nullptr;
    weapon->setWeaponID(id);
    weapon->setWeaponName(P::readString(P::member(entry, "weaponName"), at + ".weaponName"));
    weapon->setWeaponDescription(
        P::readString(P::member(entry, "weaponDescription"), at + ".weaponDescription"));
    weapon->setWeaponUnlockLevel(
        P::readInt(P::member(entry, "weaponUnlockLevel"), at + ".weaponUnlockLevel", 1));
    weapon->setWeaponUpgradeDPS(readDamage(P::member(entry, "weaponDPS"), at + ".weaponDPS"));
    readCosts(*weapon, P::member(entry, "elementsToForge"), at + ".elementsToForge");
    if (weapon->getWeaponName().empty()) {
        // The name is the weapon's only link to the player's stored state: without one it could be
        // forged but never kept.
        P::reportProblem(at + ".weaponName", "empty; the weapon cannot be forged");
        weapon->setInCatalogue(false);
    }
    return weapon;
}

Weapon* standIn(Weapons id) {
    Weapon* weapon = new (std::nothrow) Weapon();
    if (!weapon) return nullptr;
    weapon->setWeaponID(id);
    weapon->setWeaponUpgradeDPS({1, 1, 1, 1});
    weapon->setInCatalogue(false);
    return weapon;
}

// A stored member read as a boolean: true, false, or a number (not zero is true); anything else false.
bool readForged(const Json::Value& v, const std::string& name) {
    if (v.isBool()) return v.asBool();
    if (v.isNull()) return false;
    if (v.isNumeric()) return v.asDouble() != 0.0;
    ENGINE_LOG_ERROR("WeaponManager: \"%s\".%s holds no boolean; read as not forged", name.c_str(),
                     WeaponManager::kForgedKey);
    return false;
}

// A stored level, pulled into 0 to 3: a forged weapon keeps as much of its upgrades as the text says.
int readLevel(const Json::Value& v, const std::string& name) {
    if (v.isNull()) return 0;
    if (!v.isNumeric() || !v.isIntegral()) {
        ENGINE_LOG_ERROR("WeaponManager: \"%s\".%s holds no whole number; read as 0", name.c_str(),
                         WeaponManager::kLevelKey);
        return 0;
    }
    const double level = v.asDouble();
    if (level < 0 || level > Weapon::kMaxUpgradeLevel) {
        const int fixed = level < 0 ? 0 : Weapon::kMaxUpgradeLevel;
        ENGINE_LOG_ERROR("WeaponManager: \"%s\" is stored at level %g; read as %d", name.c_str(), level,
                         fixed);
        return fixed;
    }
    return static_cast<int>(level);
}

// ---- the salvage reader: one member of the top-level object at a time ---------------------------

void skipSpace(const std::string& s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
}

// The end (one past the closing quote) of the string starting at `i`, or npos.
size_t stringEnd(const std::string& s, size_t i) {
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] == '\\') {
            ++j;
        } else if (s[j] == '"') {
            return j + 1;
        }
    }
    return std::string::npos;
}

// The end of the value starting at `i` (an object, array, string or scalar), or npos when cut short.
size_t valueEnd(const std::string& s, size_t i) {
    if (i >= s.size()) return std::string::npos;
    if (s[i] == '"') return stringEnd(s, i);
    if (s[i] == '{' || s[i] == '[') {
        size_t depth = 0;
        for (size_t j = i; j < s.size(); ++j) {
            const char c = s[j];
            if (c == '"') {
                j = stringEnd(s, j);
                if (j == std::string::npos) return j;
                --j;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return j + 1;
            }
        }
        return std::string::npos;
    }
    size_t j = i;
    while (j < s.size() && s[j] != ',' && s[j] != '}' && s[j] != ']' && s[j] != ' ' && s[j] != '\t' &&
           s[j] != '\r' && s[j] != '\n')
        ++j;
    return j == i ? std::string::npos : j;
}

// Reads members of the object at the start of `s` until one cannot be read; returns how many.
int salvageMembers(const std::string& s, Json::Value& out, size_t& damageAt) {
    int read = 0;
    size_t i = 0;
    skipSpace(s, i);
    damageAt = i;
    if (i >= s.size() || s[i] != '{') return 0;
    ++i;
    for (;;) {
        skipSpace(s, i);
        damageAt = i;
        if (i >= s.size() || s[i] != '"') return read;
        const size_t keyEnd = stringEnd(s, i);
        if (keyEnd == std::string::npos) return read;
        Json::Value key;
        std::string error;
        if (!P::parseText(s.substr(i, keyEnd - i), key, error) || !key.isString()) return read;
        i = keyEnd;
        skipSpace(s, i);
        if (i >= s.size() || s[i] != ':') return read;
        ++i;
        skipSpace(s, i);
        const size_t end = valueEnd(s, i);
        if (end == std::string::npos) return read;
        Json::Value value;
        if (!P::parseText(s.substr(i, end - i), value, error)) return read;
        out[key.asString()] = value;
        ++read;
        i = end;
        skipSpace(s, i);
        damageAt = i;
        if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
        }
        return read;
    }
}

// A member name that is not valid UTF-8 is written with U+FFFD in place of each bad sequence, so two
// such names can come out as one, and the saved text would hold that name twice and lose a member on
// the next load. Each is renamed now to what the writer makes of it; a name already taken (by a
// well-formed member or an earlier renamed one) keeps its member and the newcomer is dropped.
void renameUnwritableMembers(Json::Value& object) {
    for (const std::string& name : object.getMemberNames()) {
        Json::Value written;
        std::string error;
        if (!P::parseText(WeaponManager::writeStoredText(Json::Value(name)), written, error) ||
            !written.isString())
            continue;
        const std::string as = written.asString();
        if (as == name) continue;
        Json::Value member;
        object.removeMember(name, &member);
        if (object.isMember(as)) {
            ENGINE_LOG_ERROR("WeaponManager: a stored member whose name is not UTF-8 reads as another's; dropped");
            continue;
        }
        object[as] = member;
    }
}

}  // namespace

// ---- the catalogue -------------------------------------------------------------------------------

WeaponManager* WeaponManager::getInstance() {
    std::unique_lock<std::mutex> lock(_wmMutex);
    if (_wmInstance) return _wmInstance;
    _wmInstance = new (std::nothrow) WeaponManager();
    if (!_wmInstance) return nullptr;
    lock.unlock();
    _wmInstance->loadWeaponUserData();
    return _wmInstance;
}

void WeaponManager::initWeaponsDataFromGameData(Json::Value section) {
    if (!_weaponsVector.empty()) {
        // The list is what every weapon id points into; a later delivery cannot reshuffle it.
        ENGINE_LOG_INFO("WeaponManager: the weapons are read already; a later \"Weapon\" section is ignored");
        return;
    }
    std::array<Weapon*, kWeaponCount> slots{};
    P::forEachRecordById(section, kSectionName, "weaponId", kWeaponCount, kMaxSectionEntries, "weapon",
                         [&slots](int id, const Json::Value& entry, const std::string& at) {
                             slots[static_cast<size_t>(id)] = readWeapon(entry, static_cast<Weapons>(id), at);
                         });

    int missing = 0;
    std::string missingIds;
    std::map<std::string, int> names;
    for (int id = 0; id < kWeaponCount; ++id) {
        Weapon*& slot = slots[static_cast<size_t>(id)];
        if (!slot) {
            slot = standIn(static_cast<Weapons>(id));
            ++missing;
            missingIds += (missingIds.empty() ? "" : ", ") + std::to_string(id);
        } else if (slot->isInCatalogue()) {
            auto [it, fresh] = names.emplace(slot->getWeaponName(), id);
            if (!fresh) {
                P::reportProblem(engine::stringFormat("%s[%d].weaponName", kSectionName, id),
                                 engine::stringFormat("\"%s\" is weapon %d's name too; both would share one "
                                                      "stored state, so this one cannot be forged",
                                                      slot->getWeaponName().c_str(), it->second));
                slot->setInCatalogue(false);
            }
        }
        if (slot) {
            _weaponStorage.emplace_back(slot);
            _weaponsVector.push_back(slot);
        }
    }
    if (missing > 0) {
        P::reportProblem(kSectionName,
                         engine::stringFormat("%d of %d weapons missing (ids %s); they cannot be "
                                              "forged",
                                              missing, kWeaponCount, missingIds.c_str()));
    }
}

int WeaponManager::getWeaponCount() {
    return static_cast<int>(_weaponsVector.size());
}

std::vector<Weapon*> WeaponManager::getWeaponsVector() const {
    return _weaponsVector;
}

Weapon* WeaponManager::getWeaponWithID(Weapons id) const {
    const int index = static_cast<int>(id);
    if (index < 0 || static_cast<size_t>(index) >= _weaponsVector.size()) return nullptr;
    Weapon* weapon = _weaponsVector[static_cast<size_t>(index)];
    return weapon && weapon->getWeaponID() == id ? weapon : nullptr;
}

bool WeaponManager::isWeaponForged(Weapons id) const {
    return std::find(forged_.begin(), forged_.end(), id) != forged_.end();
}

void WeaponManager::addForgedWeapon(Weapons id) {
    forged_.push_back(id);
}

// ---- forging, upgrading, equipping -------------------------------------------------------------------

bool WeaponManager::forgeWeapon(Weapon* weapon) {
    if (!weapon || weapon->getIsWeaponForged() || !weapon->isMateriaAvailableToUpgrade()) return false;
    // A new weapon starts at level 0, so forging pays row 0.
    weapon->setWeaponUpgradedLevel(0);
    weapon->setIsWeaponForged(true);
    weapon->updateMateriaNeededToUpgrade();
    if (!isWeaponForged(weapon->getWeaponID())) addForgedWeapon(weapon->getWeaponID());
    equipped_ = weapon;
    return true;
}

bool WeaponManager::upgradeWeapon(Weapon* weapon) {
    if (!weapon || !weapon->getIsWeaponForged()) return false;
    if (weapon->getWeaponUpgradedLevel() >= Weapon::kMaxUpgradeLevel) return false;
    if (!weapon->isMateriaAvailableToUpgrade()) return false;
    weapon->setWeaponUpgradedLevel(weapon->getWeaponUpgradedLevel() + 1);
    weapon->updateMateriaNeededToUpgrade();
    return true;
}

void WeaponManager::equipWeapon(Weapon* weapon) {
    equipped_ = weapon;
    saveWeaponsData();
}

// ---- the stored text ---------------------------------------------------------------------------------

std::string WeaponManager::writeStoredText(const Json::Value& object) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return Json::writeString(builder, object) + "\n";
}

bool WeaponManager::readStoredText(const std::string& text, Json::Value& out) {
    out = Json::Value(Json::objectValue);
    Json::Value whole;
    std::string error;
    if (P::parseText(text, whole, error) && whole.isObject()) {
        out = whole;
        renameUnwritableMembers(out);
        return true;
    }
    size_t damageAt = 0;
    const int read = salvageMembers(text, out, damageAt);
    ENGINE_LOG_ERROR(
        "WeaponManager: the stored weapons text (%zu bytes) is damaged at byte %zu; %d member%s "
        "before it kept",
        text.size(), damageAt, read, read == 1 ? "" : "s");
    renameUnwritableMembers(out);
    return read > 0;
}

void WeaponManager::loadWeaponDefaultJsonData() {
    Json::Value object(Json::objectValue);
    for (const Weapon* weapon : _weaponsVector) {
        if (!weapon->isInCatalogue()) continue;
        Json::Value& member = object[weapon->getWeaponName()];
        member[kForgedKey] = false;
        member[kLevelKey] = weapon->getWeaponUpgradedLevel();
    }
    UserData::getInstance()->setWeaponsData(writeStoredText(object));
}

void WeaponManager::loadWeaponUserData() {
    if (_weaponsVector.empty()) {
        ENGINE_LOG_ERROR(
            "WeaponManager: no weapons read from the tuning data; the player's weapons stay "
            "as stored");
        return;
    }
    UserData* user = UserData::getInstance();
    if (user->getWeaponsData().empty()) loadWeaponDefaultJsonData();
    readStoredText(user->getWeaponsData(), stored_);
    for (size_t i = 0; i < _weaponsVector.size(); ++i) {
        Weapon* weapon = _weaponsVector[i];
        if (!weapon->isInCatalogue()) {
            weapon->setWeaponUpgradedLevel(0);
            continue;
        }
        const std::string name = weapon->getWeaponName();
        const Json::Value& member = P::member(stored_, name.c_str());
        const bool forged = readForged(P::member(member, kForgedKey), name);
        int level = readLevel(P::member(member, kLevelKey), name);
        if (!forged && level != 0) {
            // Forging starts a weapon at level 0; an unforged weapon stored higher would be forged at the
            // price of that upgrade.
            ENGINE_LOG_ERROR("WeaponManager: \"%s\" is stored unforged at level %d; read as 0", name.c_str(),
                             level);
            level = 0;
        }
        weapon->setIsWeaponForged(forged);
        weapon->setWeaponUpgradedLevel(level);
        const Weapons id = weapon->getWeaponID();
        if (forged && !isWeaponForged(id)) addForgedWeapon(id);
    }
}

std::string WeaponManager::saveWeaponsData() {
    Json::Value object = stored_.isObject() ? stored_ : Json::Value(Json::objectValue);
    for (const Weapon* weapon : _weaponsVector) {
        if (!weapon->isInCatalogue()) continue;
        Json::Value member(Json::objectValue);
        member[kForgedKey] = weapon->getIsWeaponForged();
        member[kLevelKey] = weapon->getWeaponUpgradedLevel();
        object[weapon->getWeaponName()] = member;
    }
    stored_ = object;
    const std::string text = writeStoredText(object);
    UserData* user = UserData::getInstance();
    user->setWeaponsData(text);
    if (equipped_) user->setWeaponEquipped(equipped_->getWeaponID());
    user->writeDataToParseUserGameObject(true);
    return text;
}

// ---- tests -------------------------------------------------------------------------------------------

void WeaponManager::clearCatalogueForTests() {
    destroyInstanceForTests();
    _weaponsVector.clear();
    _weaponStorage.clear();
}

void WeaponManager::destroyInstanceForTests() {
    std::lock_guard<std::mutex> lock(_wmMutex);
    delete _wmInstance;
    _wmInstance = nullptr;
}
