// The clump rules: which cells a touch removes, whether the board still offers a move, the repair
// when it does not, and the hint.
#include <cstdint>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PrimaryRound/Board.h"
#include "engine/core/Log.h"

namespace {

static_assert(Board::kCellCount == 64, "the move test keeps one bit per cell in 64 bits");
static_assert(sizeof(TileType) == sizeof(int32_t), "the move test reads the types as 32-bit ints");

// Cells not in the last column of an 8-wide grid.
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
        const int column = d % columns;
        if (d + columns < cellCount) take(d + columns);
        if (d - columns >= 0) take(d - columns);
        if (column > 0) take(d - 1);
        if (column + 1 < columns && d + 1 < cellCount) take(d + 1);
    }
}

void Board::sameKindLinks(uint64_t& right, uint64_t& up) const {
    // Every cell is compared with its neighbours at once, on bit boards: one bit per cell for
    // "clumpable" (0…5) and one for each of the three bits of the kind.
    uint64_t clumpable = 0, kind0 = 0, kind1 = 0, kind2 = 0;
#if defined(__SSE2__)
    // Sixteen cells at a time: squeeze the types into bytes (out-of-range values saturate, so they
    // never pass as clumpable) and pick the bits out with byte masks.
    const auto* cells = reinterpret_cast<const __m128i*>(tileTypes);
    const __m128i six = _mm_set1_epi8(6), minusOne = _mm_set1_epi8(-1);
    for (int q = 0; q < 4; ++q) {
        const __m128i low =
            _mm_packs_epi32(_mm_loadu_si128(cells + 4 * q), _mm_loadu_si128(cells + 4 * q + 1));
        const __m128i high =
            _mm_packs_epi32(_mm_loadu_si128(cells + 4 * q + 2), _mm_loadu_si128(cells + 4 * q + 3));
        const __m128i v = _mm_packs_epi16(low, high);
        const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, minusOne), _mm_cmplt_epi8(v, six));
        const int shift = 16 * q;
        clumpable |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ok))} << shift;
        kind0 |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)))} << shift;
        kind1 |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)))} << shift;
        kind2 |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)))} << shift;
    }
#else
    for (int i = 0; i < kCellCount; ++i) {
        const auto v = static_cast<uint32_t>(TileTypeValue(tileTypes[i]));  // closed cells wrap round to huge
        clumpable |= uint64_t{v <= 5u} << i;
        kind0 |= uint64_t{v & 1u} << i;
        kind1 |= uint64_t{(v >> 1) & 1u} << i;
        kind2 |= uint64_t{(v >> 2) & 1u} << i;
    }
#endif
    // Bit i: cell i and its neighbour on that side are clumpable and of one kind.
    auto sameAs = [&](auto shift) {
        return clumpable & shift(clumpable) &
               ~((kind0 ^ shift(kind0)) | (kind1 ^ shift(kind1)) | (kind2 ^ shift(kind2)));
    };
    up = sameAs([](uint64_t m) { return m >> kColumns; });
    right = sameAs([](uint64_t m) { return (m >> 1) & kNotLastColumn; });
}

namespace {

// Cells with two or more neighbours of their own kind: any connected group of three holds one.
uint64_t middleCells(uint64_t right, uint64_t up) {
    const uint64_t down = up << Board::kColumns, left = right << 1;
    return (up & (down | left | right)) | (down & (left | right)) | (left & right);
}

}  // namespace

bool Board::CheckIfATurnExistsInCurrentBoard() const {
    // A clump of three or more exists exactly when some cell has two neighbours of its own kind.
    uint64_t right = 0, up = 0;
    sameKindLinks(right, up);
    return middleCells(right, up) != 0;
}

int Board::FindHintCell() const {
    // The clumps of three or more are those holding a middle cell: grow the middle cells along the
    // links of their kind until nothing joins, and the lowest cell reached starts the first such clump.
    uint64_t right = 0, up = 0;
    sameKindLinks(right, up);
    uint64_t reached = middleCells(right, up);
    if (!reached) return -1;
    for (uint64_t before = 0; before != reached;) {
        before = reached;
        reached |= ((reached & up) << kColumns) | ((reached >> kColumns) & up) | ((reached & right) << 1) |
                   ((reached >> 1) & right);
    }
    return __builtin_ctzll(reached);
}

void Board::RepairBoardUntilATurnExists() {
    const int cellCount = rows * columns;
    bool anyGem = false;
    for (int i = 0; i < cellCount && !anyGem; ++i) anyGem = IsGem(tileTypes[i]);
    if (!anyGem) {
        // Nothing could be repainted; drawing cells forever would hang the round.
        if (!CheckIfATurnExistsInCurrentBoard())
            ENGINE_LOG_ERROR("Board: no gem left to repair the board with");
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
    // The clump the search from cell 0 upwards meets first, walked from where that search enters it.
    const int cell = FindHintCell();
    if (cell < 0) return;
    CellIndexList clump;
    MarkTilesToRemoveWithTouchAtIndex(cell, clump.data());
    const int n = clump.size();
    for (int k = 0; k < n; ++k) {
        if (GameTile* tile = tiles[clump[k]].get()) tile->AnimateForHint();
    }
}
