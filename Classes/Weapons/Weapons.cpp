/*
 * Maps a weapon id to the path of its tray picture through one constant table, checking the id
 * before the table is read.
 */
#include "Weapons/Weapons.h"

namespace {
// Indexed by weapon id, so the order must follow the `Weapons` enum; a missing last path would
// still compile and leave a null entry.
constexpr const char* kTrayPictures[kWeaponCount] = {
    "GameplayTextures/QuestTextures/Weapons/dagger.png",
    "GameplayTextures/QuestTextures/Weapons/hammer.png",
    "GameplayTextures/QuestTextures/Weapons/tomahawk.png",
    "GameplayTextures/QuestTextures/Weapons/shortSword.png",
    "GameplayTextures/QuestTextures/Weapons/twistedSword.png",
    "GameplayTextures/QuestTextures/Weapons/mace.png",
    "GameplayTextures/QuestTextures/Weapons/curvedSword.png",
    "GameplayTextures/QuestTextures/Weapons/longSword.png",
    "GameplayTextures/QuestTextures/Weapons/demonBane.png",
    "GameplayTextures/QuestTextures/Weapons/bearPaw.png",
    "GameplayTextures/QuestTextures/Weapons/mysticStingers.png",
    "GameplayTextures/QuestTextures/Weapons/assaissinsFingers.png",
    "GameplayTextures/QuestTextures/Weapons/exoticKnives.png",
    "GameplayTextures/QuestTextures/Weapons/crescentBlades.png",
    "GameplayTextures/QuestTextures/Weapons/holyWind.png",
    "GameplayTextures/QuestTextures/Weapons/clawsOfVengeance.png",
    "GameplayTextures/QuestTextures/Weapons/wraithKingsGlove.png",
};
}  // namespace

const char* getTrayPictureOfWeapon(int id) {
    // Ids 0 to 16 read their own entry; 17 or `kNoWeaponEquipped` (-1) would read outside the
    // array, so they take entry 0.
    return kTrayPictures[isWeaponId(id) ? id : kWeaponDagger];
}
