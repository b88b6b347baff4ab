#pragma once

/// \brief The twenty one-time tutorial messages. The values are fixed: they key the "Tutorial_%d"
/// shown flags kept on players' devices.
enum TutorialID : int {
    kTutorialStoryIntro = 0,          // main menu: the Wraith Prince and the Lumerith
    kTutorialStoryEncourage = 1,      // "Chin up, Princess"; no screen offers it
    kTutorialSmashClump = 2,          // board: first touch
    kTutorialCoins = 3,               // board: first coin
    kTutorialMateria = 4,             // board: first Materia
    kTutorialPowerTile = 5,           // board: first power-up tile
    kTutorialPowerUps = 6,            // power-up purchase screen
    kTutorialGrandTotal = 7,          // round completion
    kTutorialMeteorStrike = 8,        // board: the meteor strike in the tray
    kTutorialCraftWeapon = 9,         // main menu: go to the workshop
    kTutorialNeedWeapon = 10,         // main menu: no weapon for the quest
    kTutorialWorkshopCraft = 11,      // workshop: crafting
    kTutorialWorkshopUpgrade = 12,    // workshop: upgrades, stars and damage
    kTutorialDaggerReady = 13,        // main menu: first weapon forged
    kTutorialQuestTap = 14,           // quest: tap to attack
    kTutorialQuestGeneralClock = 15,  // quest: the general's countdown
    kTutorialQuestGenerals = 16,      // quest: generals open stages and drop lives
    kTutorialKeepSearching = 17,      // main menu: after a world's general
    kTutorialUpgradeAvailable = 18,   // workshop: an upgrade can be afforded
    kTutorialUpgradeDone = 19,        // workshop: after the first upgrade
    /// \brief How many tutorials there are (not an id).
    kTutorialCount = 20
};
