#pragma once
// What a removal overlay is asked to show: its kind and, per entry, a cell and the type drawn there.

#include "PrimaryRound/CellIndexList.h"

/// \brief The description handed to a removal overlay (`TileFeebackHandler`), passed by value.
///
/// Entry i shows `types[i]` at cell `cells[i]`; only the first `count` entries count. The type is what
/// the cell held before the removal, or its former colour for a repaint.
struct FeedbackData {
    /// \brief The overlay kinds.
    enum Kind : int {
        kClump = 0,        ///< gems of a clump, each flashed by the mask
        kBadTouch = 1,     ///< the grey gems of a touch that removes nothing
        kRemoveColor = 2,  ///< picky eater: the skull burst on every entry
        kDefault = 3,      ///< the combo's clean sweep: lightning along its row
        kCross = 4,        ///< neat freak: lightning along its row and up its column
        kMeteor = 5,       ///< the meteor's blast on every gem it hit
        kChangeColor = 6,  ///< paint ball: the old colours wiped off by the brush
        kMateria = 7,      ///< Materia flying into the bag (shown in the scene, not the board)
        kMeteorHover = 8,  ///< the gems the dragged meteor would hit, lit up
    };
    /// \brief Number of kinds; anything outside 0 … `kKindCount` − 1 builds nothing.
    static constexpr int kKindCount = 9;
    /// \brief Room for entries.
    static constexpr int kCapacity = CellIndexList::kCapacity;

    /// \brief Which overlay (a `Kind`).
    int kind = kClump;
    /// \brief The type shown by each entry (a `TileType` value).
    int types[kCapacity] = {};
    /// \brief The cell index of each entry.
    int cells[kCapacity] = {};
    /// \brief Number of entries.
    int count = 0;
};
