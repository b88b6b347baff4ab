#pragma once
// The game's catalogues filled from tuning data, as the fuzz targets of the game need them: emptied
// between inputs, and every look-up the game makes tried once after a delivery.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

/// \brief Empties every catalogue the tuning data fills, so each input starts from nothing.
void clearCatalogues();

/// \brief Asks every catalogue what the game asks it, in and beyond its range; the answers must be
/// safe values, never a read outside a table.
void exerciseCatalogues();

/// \brief The seven texts of one delivery from the fuzzer's bytes: NUL separates them; fewer than seven
/// leave the rest missing, more are passed on too (the game must ignore them).
std::vector<std::string> splitTexts(const uint8_t* data, size_t size);

/// \brief The shipped default tuning texts (assets/tuning), in slot order; empty when absent.
std::vector<std::string> shippedTuning();

}  // namespace fuzz
