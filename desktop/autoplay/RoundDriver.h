#pragma once

class Board;

namespace autoplay {

/// \brief The cell the board's hint marks: the lowest cell whose clump holds three or more; −1 when
/// the board has no move. The round's driver touches it.
int hintedCell(const Board& board);

}  // namespace autoplay
