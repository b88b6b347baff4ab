#pragma once

/// \brief Which layout of the heads-up display a screen shows; it decides the one button on the strip.
enum HUDType : int {
    kHUDTypeMainMenu = 0,      ///< Main menu: "mainMenuPauseButton" opens the settings panel.
    kHUDTypePrimaryRound = 1,  ///< Primary round: "pauseButton".
    kHUDTypeQuest = 2,         ///< Quest: "backButton" to the main menu.
    kHUDTypeItemStore = 3,     ///< Item stores: "backButton".
};

/// \brief Number of heads-up display layouts.
inline constexpr int kHUDTypeCount = 4;
