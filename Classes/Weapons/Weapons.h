#pragma once

/// \brief The seventeen weapons by id. Names, descriptions, damage and costs come from the tuning data;
/// the pictures are fixed by id. The values are fixed: the player record stores the one in hand.
enum Weapons : int {
    kWeaponDagger = 0,
    kWeaponHammer = 1,
    kWeaponTomahawk = 2,
    kWeaponShortSword = 3,
    kWeaponTwistedSword = 4,
    kWeaponMace = 5,
    kWeaponCurvedSword = 6,
    kWeaponLongSword = 7,
    kWeaponDemonBane = 8,
    kWeaponBearPaw = 9,
    kWeaponMysticStingers = 10,
    kWeaponAssassinsFingers = 11,
    kWeaponExoticKnives = 12,
    kWeaponCrescentBlades = 13,
    kWeaponHolyWind = 14,
    kWeaponClawsOfVengeance = 15,
    kWeaponWraithKingsGlove = 16,
};

/// \brief How many weapons there are.
inline constexpr int kWeaponCount = 17;
/// \brief The record's value for "no weapon in hand".
inline constexpr int kNoWeaponEquipped = -1;
/// \brief The first weapon held in both hands; the ones before it are single-handed.
inline constexpr int kFirstDoubleHandedWeapon = 9;

/// \brief True for the ids of the catalogue (0 to 16).
inline constexpr bool isWeaponId(int id) {
    return id >= 0 && id < kWeaponCount;
}

/// \brief True for the weapons held one in each hand (9 to 16).
inline constexpr bool isDoubleHandedWeapon(int id) {
    return id >= kFirstDoubleHandedWeapon && id < kWeaponCount;
}

/// \brief The weapon's picture in the quest's weapon tray; the dagger's for any other id.
const char* getTrayPictureOfWeapon(int id);
