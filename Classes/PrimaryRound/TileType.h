#pragma once
// What a board cell holds: a closed cell, one of five gems, a power-up tile, or a Materia stone.

/// \brief The kinds of board cells and tiles. Values are fixed: the rules do arithmetic on them
/// (frame numbers, power-up bits, Materia tiers).
enum class TileType : int {
    Closed = -2,  ///< Outside the board's shape.
    Gem1 = 0,
    Gem2 = 1,
    Gem3 = 2,
    Gem4 = 3,
    Gem5 = 4,
    Cross = 5,           ///< Neat freak: clears its row and column.
    ChangeColor = 6,     ///< Paint ball: repaints the 3 × 3 block around it.
    RemoveColor = 7,     ///< Picky eater: removes every gem of one colour.
    BonusGold = 8,       ///< Gold rush: ten seconds of coin-rich refills.
    DefaultPowerUp = 9,  ///< Dropped by a full combo bar: clears its row.
    TimeExt = 10,        ///< Adds five seconds.
    Meteor = 11,         ///< The tray's meteor strike; picks an overlay and a sound, never lies on the grid.
    CopperMateria = 12,
    SilverMateria = 13,
    GoldMateria = 14,
    PlatinumMateria = 15,
    EarthMateria = 16,
    FireMateria = 17,
    AirMateria = 18,
    WaterMateria = 19,
};

/// \brief Number of gem colours.
inline constexpr int kGemColourCount = 5;

/// \brief The raw value of a tile type.
constexpr int TileTypeValue(TileType t) {
    return static_cast<int>(t);
}
/// \brief The gem of colour `colour` (0…4).
constexpr TileType GemOfColour(int colour) {
    return static_cast<TileType>(colour);
}
/// \brief One of the five gem colours (0…4).
constexpr bool IsGem(TileType t) {
    return TileTypeValue(t) >= 0 && TileTypeValue(t) <= 4;
}
/// \brief A tile a clump can start from and grow over (gems and the cross tile, 0…5).
constexpr bool IsClumpable(TileType t) {
    return TileTypeValue(t) >= 0 && TileTypeValue(t) <= 5;
}
/// \brief A tile whose touch is a power-up turn (5…11).
constexpr bool IsPowerUpTile(TileType t) {
    return TileTypeValue(t) >= 5 && TileTypeValue(t) <= 11;
}
/// \brief Any Materia stone (12…19).
constexpr bool IsMateria(TileType t) {
    return TileTypeValue(t) >= 12 && TileTypeValue(t) <= 19;
}
/// \brief Materia of the metal tier: copper, silver, gold, platinum (12…15).
constexpr bool IsMetalMateria(TileType t) {
    return TileTypeValue(t) >= 12 && TileTypeValue(t) <= 15;
}
/// \brief Materia of the stone tier: earth, fire, air, water (16…19).
constexpr bool IsStoneMateria(TileType t) {
    return TileTypeValue(t) >= 16 && TileTypeValue(t) <= 19;
}
