#pragma once

/// \brief The six power-ups. The value is also the power-up's position in the "PowerUps" tuning array.
enum PowerupType : int {
    kPowerupMeteorStrike = 0,  ///< Bombs from the tray.
    kPowerupTimer = 1,         ///< Ten more seconds from the tray.
    kPowerupNeatFreak = 2,     ///< Bought per round; allows cross tiles.
    kPowerupPaintBall = 3,     ///< Bought per round; allows change-colour tiles.
    kPowerupPickyEater = 4,    ///< Bought per round; allows remove-colour tiles.
    kPowerupGoldRush = 5,      ///< Bought per round; allows bonus-gold tiles.
};

/// \brief Number of power-up kinds.
inline constexpr int kPowerupTypeCount = 6;
