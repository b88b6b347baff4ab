// The player's stored weapons text ("weaponsData" in the cloud game object) read by the weapon catalogue
// of the shipped tuning set: whatever the text holds, every weapon comes out at a level it has damage
// for, each forged weapon is listed once, and the next save loses nothing that could be read (the
// members the catalogue does not know included) and reads back the same.
//
// Input: the stored text, as it is.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "Weapons/WeaponManager.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameCatalogues.h"

namespace {

engine::testing::TestApp* g_app = nullptr;

void shutDown() {
    WeaponManager::clearCatalogueForTests();
    delete g_app;
}

struct State {
    std::vector<Weapons> forged;
    std::vector<int> levels;
    std::vector<bool> flags;
    bool operator==(const State&) const = default;
};

State stateOf(WeaponManager* manager) {
    State s;
    const std::vector<Weapons> forged = manager->getForgedWeapons();
    const std::set<int> ids(forged.begin(), forged.end());
    for (int id : ids) s.forged.push_back(static_cast<Weapons>(id));
    for (Weapon* w : manager->getWeaponsVector()) {
        s.levels.push_back(w->getWeaponUpgradedLevel());
        s.flags.push_back(w->getIsWeaponForged());
    }
    return s;
}

// True for UTF-8 without control characters.
bool wellFormed(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        if (c < 0x20 || extra == 9 || i + extra >= text.size() + (extra ? 0 : 1)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

WeaponManager* loadFresh(const std::string& text) {
    WeaponManager::destroyInstanceForTests();
    UserData::getInstance()->setWeaponsData(text);
    return WeaponManager::getInstance();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    // Saves go to a host that takes nothing: only the text matters here.
    g_app->host("ParseManager");
    fuzz::clearCatalogues();
    GameDataParser::dispatchGameData(fuzz::shippedTuning());
    std::atexit(shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WeaponManager* manager = loadFresh(text);
    FUZZ_CHECK(manager != nullptr);
    FUZZ_CHECK(WeaponManager::getWeaponCount() == kWeaponCount);

    // Every weapon at a level it has damage for; unforged ones at level 0; each forged one listed once.
    std::set<int> listed;
    for (Weapons id : manager->getForgedWeapons()) FUZZ_CHECK(listed.insert(static_cast<int>(id)).second);
    for (Weapon* w : manager->getWeaponsVector()) {
        const int level = w->getWeaponUpgradedLevel();
        FUZZ_CHECK(level >= 0 && level <= Weapon::kMaxUpgradeLevel);
        FUZZ_CHECK(w->getWeaponDPS() == w->getWeaponUpgradeDPS().at(static_cast<size_t>(level)));
        FUZZ_CHECK(w->getIsWeaponForged() == (listed.count(static_cast<int>(w->getWeaponID())) == 1));
        if (!w->getIsWeaponForged()) FUZZ_CHECK(level == 0);
    }
    const State loaded = stateOf(manager);

    // The next save: one line, every weapon present, nothing that could be read lost.
    const std::string saved = manager->saveWeaponsData();
    FUZZ_CHECK(!saved.empty() && saved.back() == '\n' && saved.find('\n') == saved.size() - 1);
    Json::Value out;
    std::string error;
    FUZZ_CHECK(GameDataParser::parseText(saved, out, error) && out.isObject());
    for (Weapon* w : manager->getWeaponsVector()) FUZZ_CHECK(out.isMember(w->getWeaponName()));
    Json::Value readable;
    WeaponManager::readStoredText(text, readable);
    std::set<std::string> names;
    for (Weapon* w : manager->getWeaponsVector()) names.insert(w->getWeaponName());
    // Members the catalogue does not know stay, with what they say of a weapon (text that is not UTF-8
    // cannot pass through JSON unchanged, so only well-formed names are compared).
    for (const std::string& member : readable.getMemberNames()) {
        if (names.count(member) || !wellFormed(member)) continue;
        FUZZ_CHECK(out.isMember(member));
        const Json::Value& was = readable[member];
        if (!was.isObject()) continue;
        for (const char* key : {WeaponManager::kForgedKey, WeaponManager::kLevelKey})
            if (was.isMember(key) && (was[key].isBool() || was[key].isInt()))
                FUZZ_CHECK(out[member][key] == was[key]);
    }

    // Read back by a fresh manager: the same weapons, and the same text when saved again.
    WeaponManager* again = loadFresh(saved);
    FUZZ_CHECK(stateOf(again) == loaded);
    FUZZ_CHECK(again->saveWeaponsData() == saved);

    g_app->host("ParseManager").clearCalls();
    fuzz::drainAutoreleased();
    return 0;
}
