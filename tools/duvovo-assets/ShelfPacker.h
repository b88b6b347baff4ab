#pragma once
#include <optional>
#include <vector>

namespace tools::assets {

/// \brief A rectangle in atlas pixels, origin top-left.
struct PackedRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// \brief Where every item went and how big the atlas must be.
struct PackResult {
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<PackedRect> rects;  ///< same order as the input sizes
};

/// \brief Simple shelf packing: tallest first, rows left to right, power-of-two atlas, gaps of `padding`.
class ShelfPacker {
public:
    static constexpr int kDefaultPadding = 2;

    /// \brief Packs (width, height) items; nullopt when an item is empty or nothing fits in maxSide².
    static std::optional<PackResult> pack(const std::vector<PackedRect>& sizes, int padding = kDefaultPadding,
                                          int maxSide = 4096);
};

}  // namespace tools::assets
