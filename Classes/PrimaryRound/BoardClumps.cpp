// The clump rules: which cells a touch removes, whether the board still offers a move, the repair
// when it does not, and the hint.
#include <bit>
#include <cstdlib>

#include "PrimaryRound/Board.h"
#include "engine/core/Log.h"

namespace {

static_assert(Board::kCellCount == 64, "the move test keeps one bit per cell in 64 bits");

// Cells not in the first column and not in the last column of an 8-wide grid.
constexpr uint64_t kNotFirstColumn = 0xFEFEFEFEFEFEFEFEull;
constexpr uint64_t kNotLastColumn = 0x7F7F7F7F7F7F7F7Full;

constexpr uint64_t cellBit(int index) {
    return uint64_t{1} << index;
}

}  // namespace

void Board::MarkTilesToRemoveWithTouchAtIndex(int index, int* out) const {
    const int cellCount = rows * columns;
    if (!out) return;
    if (index < 0 || index >= cellCount) {
        ENGINE_LOG_ERROR("Board: no clump at cell %d, which is off the board", index);
        return;
    }
    const TileType type = tileTypes[index];
    if (!IsClumpable(type)) return;

    int stack[CellIndexList::kCapacity];
    int depth = 0;
    uint64_t listed = cellBit(index);  // the cells already in `out`
    stack[depth++] = index;
    out[0] = index;
    int found = 1;

    auto take = [&](int cell) {
        if (tileTypes[cell] != type || (listed & cellBit(cell))) return;
        listed |= cellBit(cell);
        stack[depth++] = cell;
        out[found++] = cell;
    };
    while (depth > 0) {
        const int d = stack[--depth];
        const int row = d / columns;
        if (d + columns < cellCount) take(d + columns);
        if (d - columns >= 0) take(d - columns);
        if (d > 0 && (d - 1) / columns == row) take(d - 1);
        if (d + 1 < cellCount && (d + 1) / columns == row) take(d + 1);
    }
}

bool Board::CheckIfATurnExistsInCurrentBoard() const {
    // A clump of three or more exists exactly when some cell has two neighbours of its own kind: any
    // connected group of three holds such a middle cell. One bit board per clumpable kind finds it.
    uint64_t kinds[6] = {};
    const int cellCount = rows * columns;
    for (int i = 0; i < cellCount; ++i) {
        const int t = TileTypeValue(tileTypes[i]);
        if (t >= 0 && t <= 5) kinds[t] |= cellBit(i);
    }
    for (const uint64_t m : kinds) {
        if (std::popcount(m) < kMinimumClump) continue;
        const uint64_t up = (m >> kColumns) & m;
        const uint64_t down = (m << kColumns) & m;
        const uint64_t right = (m >> 1) & kNotLastColumn & m;
        const uint64_t left = (m << 1) & kNotFirstColumn & m;
        if ((up & (down | left | right)) | (down & (left | right)) | (left & right)) return true;
    }
    return false;
}

void Board::RepairBoardUntilATurnExists() {
    const int cellCount = rows * columns;
    bool anyGem = false;
    for (int i = 0; i < cellCount && !anyGem; ++i) anyGem = IsGem(tileTypes[i]);
    if (!anyGem) {
        // Nothing could be repainted; drawing cells forever would hang the round.
        if (!CheckIfATurnExistsInCurrentBoard()) ENGINE_LOG_ERROR("Board: no gem left to repair the board with");
        return;
    }
    while (!CheckIfATurnExistsInCurrentBoard()) {
        int cell = 0;
        do {
            cell = static_cast<int>(lrand48() % cellCount);
        } while (!IsGem(tileTypes[cell]));
        const TileType colour = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
        tileTypes[cell] = colour;
        if (GameTile* tile = tiles[cell].get()) {
            tile->InitWithNormalTileType(colour, tileZoomFactor, tile->hasCoin());
        }
    }
}

void Board::FindAndMarkHint() {
    const int cellCount = rows * columns;
    uint64_t visited = 0;
    for (int i = 0; i < cellCount; ++i) {
        if (visited & cellBit(i)) continue;
        CellIndexList clump;
        MarkTilesToRemoveWithTouchAtIndex(i, clump.data());
        const int n = clump.size();
        for (int k = 0; k < n; ++k) visited |= cellBit(clump[k]);
        if (n < kMinimumClump) continue;
        for (int k = 0; k < n; ++k) {
            if (GameTile* tile = tiles[clump[k]].get()) tile->AnimateForHint();
        }
        return;
    }
}
