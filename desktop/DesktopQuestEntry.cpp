/*
 * Switches the running game over to the quest scene, from the main menu or from the end of the
 * start-up chain. Both paths meet in openQuest, which has makeQuestScene ready a weapon, choose
 * the stage and build the scene, and a refusal on the way comes back as text in `why`. The
 * file-level variables hold the switch, the world asked for and what openFromMenu has already
 * seen. canFight and weaponsWithinReach foretell the result of readyWeapon without changing the
 * record, so the three must follow the same forging rules.
 */
#include "desktop/DesktopQuestEntry.h"

#include <cstdint>
#include <cstdio>

#include "Menus/MenuScene.h"
#include "Player/UserData.h"
#include "Quest/QuestScene.h"
#include "Weapons/WeaponManager.h"
#include "desktop/autoplay/Driver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {

bool _questEnabled = false;
int _questWorld = 0;
bool _questOpenedFromMenu = false;
// The director's scene-change count when openFromMenu last searched for a menu; an equal count
// means there is nothing new to search.
uint64_t _questSceneChanges = 0;
constexpr float kFadeSeconds = 1.f;

// The first forged weapon, or −1.
int firstForged(WeaponManager* manager) {
    for (int id = 0; id < kWeaponCount; ++id)
        if (manager->isWeaponForged(static_cast<Weapons>(id))) return id;
    return -1;
}

bool holdsForgedWeapon(WeaponManager* manager) {
    // The equipped value may stand for no weapon, so isWeaponId has to pass before the catalogue
    // is asked about it.
    const int held = static_cast<int>(UserData::getInstance()->getWeaponEquipped());
    return isWeaponId(held) && manager->isWeaponForged(static_cast<Weapons>(held));
}

// "2 copper" for what the first weapon still costs beyond the player's Materia.
std::string shortfall(const Weapon& weapon) {
    // Indexed by MateriaKind, so the words must stay in the order of that enum.
    static const char* const kNames[Weapon::kMateriaKindCount] = {"copper", "silver", "gold", "platinum",
                                                                  "earth",  "fire",   "wind", "water"};
    std::string out;
    for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind) {
        const int cost = weapon.getCost(static_cast<Weapon::MateriaKind>(kind), 0);
        if (cost <= 0) continue;
        // Costs of 2 copper and 1 fire come out as "2 copper, 1 fire"; kinds that cost nothing are
        // left out.
        out += (out.empty() ? "" : ", ") + std::to_string(cost) + " " + kNames[kind];
    }
    return out.empty() ? "nothing" : out;
}

}  // namespace

void DesktopQuestEntry::enable(int world) {
    _questEnabled = true;
    _questWorld = world;
}

// Clears the once-a-run mark and the seen count as well, so that a later enable() can open the
// quest from a menu again.
void DesktopQuestEntry::disable() {
    _questEnabled = false;
    _questWorld = 0;
    _questOpenedFromMenu = false;
    _questSceneChanges = 0;
}

void DesktopQuestEntry::openFromMenu() {
    if (!_questEnabled || _questOpenedFromMenu) return;
    engine::Director* director = engine::Director::getInstance();
    if (director->getSceneChanges() == _questSceneChanges) return;
    engine::Scene* running = director->getRunningScene();
    // Returning during a fade leaves the count unrecorded, so the next frame looks again. Recorded
    // here, a menu still fading in could be missed for good.
    if (!running || dynamic_cast<engine::TransitionFade*>(running)) return;
    // Recorded before the search, so a menu that cannot open the quest is tried, and its reason
    // printed, once per scene change and not on every frame.
    _questSceneChanges = director->getSceneChanges();
    MenuScene* menu = autoplay::findFirst<MenuScene>(running);
    if (!menu) return;
    std::string why;
    if (openQuest(&why)) {
        _questOpenedFromMenu = true;
        menu->removeAllDependencies();
        return;
    }
    std::printf("duvovo: no quest yet: %s\n", why.c_str());
    std::fflush(stdout);
}

bool DesktopQuestEntry::isEnabled() {
    return _questEnabled;
}

int DesktopQuestEntry::getWorld() {
    return _questWorld;
}

QuestStage DesktopQuestEntry::chooseStage(int world, std::string* note) {
    UserData* user = UserData::getInstance();
    // Worlds count from 1 and stages from 0, so world 3 is stage 2. World 0, or one out of range,
    // takes the default below without a note.
    if (world >= 1 && world <= kQuestStageCount) {
        const auto asked = static_cast<QuestStage>(world - 1);
        if (user->getIsworldUnlocked(asked)) return asked;
        if (note) *note = "world " + std::to_string(world) + " is not open to this player";
    }
    // As the main menu does: down from the stage progress to the highest open world.
    for (int stage = user->getPlayerStageProgress(); stage >= 0; --stage)
        if (user->getIsworldUnlocked(static_cast<QuestStage>(stage))) return static_cast<QuestStage>(stage);
    // Reached when no world from the progress downwards is open, or when the progress is negative.
    return kQuestStageWorld1;
}

bool DesktopQuestEntry::canFight() {
    WeaponManager* manager = WeaponManager::getInstance();
    if (!manager || WeaponManager::getWeaponCount() == 0) return false;
    if (firstForged(manager) >= 0) return true;
    // Forging goes in id order and stops at the first refusal, so the first weapon alone decides
    // whether there will be one.
    const Weapon* first = manager->getWeaponWithID(kWeaponDagger);
    return first && first->isMateriaAvailableToUpgrade();
}

int DesktopQuestEntry::weaponsWithinReach() {
    WeaponManager* manager = WeaponManager::getInstance();
    if (!manager || WeaponManager::getWeaponCount() == 0) return 0;
    // With a weapon already forged readyWeapon forges nothing more, so the count is theirs and the
    // limit does not apply.
    if (const auto forged = manager->getForgedWeapons(); !forged.empty())
        return static_cast<int>(forged.size());
    const UserData* user = UserData::getInstance();
    // A working copy in MateriaKind order, so the loop can spend from it while the player's record
    // stays as it is.
    int owned[Weapon::kMateriaKindCount] = {user->getNumCopperMateria(), user->getNumSilverMateria(),
                                            user->getNumGoldMateria(),   user->getNumPlatinumMateria(),
                                            user->getNumEarthMateria(),  user->getNumFireMateria(),
                                            user->getNumAirMateria(),    user->getNumWaterMateria()};
    int reach = 0;
    for (int id = 0; id < kWeaponCount && reach < kMostWeaponsForged; ++id) {
        const Weapon* w = manager->getWeaponWithID(static_cast<Weapons>(id));
        if (!w || !w->isInCatalogue()) break;
        bool pays = true;
        // All kinds are checked before any is spent. With 4 copper and weapons costing 2 and 3
        // copper, the first leaves 2, the second does not pay, and the reach is 1.
        for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
            pays = pays && owned[kind] >= w->getCost(static_cast<Weapon::MateriaKind>(kind), 0);
        if (!pays) break;
        for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
            owned[kind] -= w->getCost(static_cast<Weapon::MateriaKind>(kind), 0);
        ++reach;
    }
    return reach;
}

bool DesktopQuestEntry::readyWeapon(std::string* why) {
    WeaponManager* manager = WeaponManager::getInstance();
    if (!manager || WeaponManager::getWeaponCount() == 0) {
        if (why) *why = "there are no weapons in the tuning data";
        return false;
    }
    if (holdsForgedWeapon(manager)) return true;
    UserData* user = UserData::getInstance();
    if (const int forged = firstForged(manager); forged >= 0) {
        // A forged weapon lies unused: into the hand with it, as the workshop's equip button would.
        user->setWeaponEquipped(static_cast<Weapons>(forged));
        user->writeDataToParseUserGameObject(true);
        return true;
    }
    // What the workshop's forge button does: pay and forge, first weapon first.
    int made = 0;
    for (int id = 0; id < kWeaponCount && made < kMostWeaponsForged; ++id) {
        // The first refusal ends the forging, so no later weapon is forged past one that was
        // refused; weaponsWithinReach counts by the same rule.
        if (!manager->forgeWeapon(manager->getWeaponWithID(static_cast<Weapons>(id)))) break;
        ENGINE_LOG_INFO("quest entry: forged %s",
                        manager->getWeaponWithID(static_cast<Weapons>(id))->getWeaponName().c_str());
        ++made;
    }
    if (made > 0) {
        // The first into the hand (the others wait in the tray), and saved.
        manager->equipWeapon(manager->getWeaponWithID(kWeaponDagger));
        return true;
    }
    const Weapon* first = manager->getWeaponWithID(kWeaponDagger);
    if (why)
        *why = "the quest needs a weapon; the " +
               (first ? first->getWeaponName() : std::string("first weapon")) + " costs " +
               (first ? shortfall(*first) : std::string("more Materia than there is")) +
               ": play rounds to collect it";
    return false;
}

engine::Scene* DesktopQuestEntry::makeQuestScene(std::string* why) {
    // Comes first because it is the step that can refuse: without a weapon the music plays on and
    // the record is not marked as having played the quest.
    if (!readyWeapon(why)) return nullptr;
    std::string note;
    const QuestStage stage = chooseStage(_questWorld, &note);
    if (!note.empty())
        ENGINE_LOG_WARN("quest entry: %s; the quest opens on world %d", note.c_str(), stage + 1);
    // As the menu's quest button does on the way in.
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    UserData* user = UserData::getInstance();
    user->setIsQuestPlayed(true);
    user->WriteDataToLocalStore();
    engine::Scene* scene = QuestScene::createScene(stage);
    if (!scene && why) *why = "the quest scene could not be built";
    return scene;
}

bool DesktopQuestEntry::openQuest(std::string* why) {
    engine::Scene* scene = makeQuestScene(why);
    if (!scene) return false;
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kFadeSeconds, scene, engine::Color3B::BLACK);
    // Without a fade the quest scene goes in directly, so a failed transition does not keep the
    // player out.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : scene);
    return true;
}
