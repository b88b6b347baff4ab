#pragma once
#include "PrimaryRound/FeedbackData.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

class Board;
class GameTile;

/// \brief The short-lived overlay that shows one removal on the board: copies of the affected tiles at
/// their rest positions, each with its little animation, plus the power-up's effect frames.
///
/// The board refills its real tiles at once; this layer plays in front of them while they wait to
/// fall. It lies in the board's own coordinates (added to the board, or, for Materia, to the scene at
/// the origin). Nothing removes it but the next overlay of its slot (`RemoveNode`); its children
/// simply finish invisible.
class TileFeebackHandler : public engine::Layer {
public:
    /// \brief Name of each entry's tile copy.
    static constexpr const char* kCopyName = "copy";
    /// \brief Name of each entry's effect sprite (power-up kinds 2 to 6).
    static constexpr const char* kEffectName = "effect";
    /// \brief Name of the flash laid on a clump's gem copy.
    static constexpr const char* kMaskName = "mask";
    /// \brief Depth of the copies and, above them, of the effects.
    static constexpr int kCopyZ = 0;
    static constexpr int kEffectZ = 1;

    /// \brief A new, empty overlay (null when it cannot be made).
    static TileFeebackHandler* create();

    /// \brief The board's column and row counts; cells outside them are refused. Non-positive counts
    /// are logged and ignored (an overlay starts out 8 × 8).
    void SetDimensions(int columns, int rows);
    /// \brief Builds the children for `data.kind` from its entries: each copy a `GameTile` at the
    /// board's zoom, placed at the board's rest position of its cell, and the kind's effect there too.
    /// Rebuilding replaces what was there. Kinds outside 0…8, a missing board, and entries whose cell or
    /// type do not fit the kind are logged and skipped. Returns false when nothing could be built.
    bool initFeedbackWithTypeTilesAndPositions(FeedbackData data, Board* board);
    /// \brief Takes the overlay out of its parent.
    void RemoveNode();

    /// \brief The kind last built (−1 before any).
    int getKind() const { return kind_; }
    /// \brief The dimensions set.
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }

protected:
    TileFeebackHandler() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    /// A copy of `type` at the board's zoom, or null when the kind of tile has no copy.
    GameTile* makeCopy(int type, float zoom) const;
    bool addEntry(const FeedbackData& data, int entry, const Board& board, int crossRow);
    void addEffect(int kind, const engine::Vec2& at, float zoom, bool alongRow);

    int columns_ = 8;
    int rows_ = 8;
    int kind_ = -1;
};
