#pragma once

#include <string>

#include "Player/QuestStage.h"

namespace engine {
class Scene;
}

/// \brief `duvovo --scene quest [--world N]`: the desktop goes from the main menu to the quest for the
/// player, doing what the menu's quest button does and, for a player with no weapon in hand, first
/// what the weapon workshop's forge button (`WeaponWorkshopScene`) would do.
///
/// The quest opens on world N when that world is open to the player, else on the highest open world not
/// above the player's stage progress. A player with no forged weapon in hand gets the first weapons of
/// the catalogue their Materia pays for (at most two, in id order, paid and saved by the catalogue's own
/// rules); one whose Materia does not even pay for the first stays on the menu, to play rounds.
class DesktopQuestEntry {
public:
    /// \brief Forged for a player who has none, at most.
    static constexpr int kMostWeaponsForged = 2;

    /// \brief Turns the quest entry on for this run, on `world` (1 to 7; 0 for the default).
    static void enable(int world);
    /// \brief Back to the round, as without `--scene quest` (tests).
    static void disable();
    static bool isEnabled();
    /// \brief The world asked for (0: the default).
    static int getWorld();

    /// \brief The stage the quest opens on; `note` says why when the world asked for is not open.
    static QuestStage chooseStage(int world, std::string* note);
    /// \brief True when the player holds a forged weapon, forging for them when they have none and their
    /// Materia pays. False, with `why` set, when there is nothing to fight with.
    static bool readyWeapon(std::string* why);
    /// \brief True when the player could fight now or after `readyWeapon` (nothing changes).
    static bool canFight();
    /// \brief How many weapons the player would have after `readyWeapon`: the forged ones, or the first
    /// weapons their Materia pays for one after the other (at most `kMostWeaponsForged`; nothing changes).
    static int weaponsWithinReach();
    /// \brief The quest scene to run (weapon readied), or null with `why` set.
    static engine::Scene* makeQuestScene(std::string* why);
    /// \brief Replaces the running scene with the quest through a fade, or says why not (false).
    static bool openQuest(std::string* why);
    /// \brief Once a frame: when a main menu has newly come on screen (not mid-fade), opens the quest
    /// from it, once a run; says why not when it cannot, and tries again at the next menu.
    static void openFromMenu();
};
