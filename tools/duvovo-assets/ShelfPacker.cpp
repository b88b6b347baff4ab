/*
 * Packs rectangles by trying power-of-two atlas widths from the narrowest that holds the widest
 * item, laying out shelves for each and keeping the best result. Items are visited through a
 * sorted index list, while positions are stored under the input index, so callers get their own
 * order back.
 */
#include "tools/duvovo-assets/ShelfPacker.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace tools::assets {

namespace {

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 1 or less gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Lays items on shelves for a fixed atlas width; returns the height used (including the bottom padding).
int layout(const std::vector<PackedRect>& sizes, const std::vector<size_t>& order, int width, int padding,
           std::vector<PackedRect>& out) {
    int x = padding, y = padding, shelf = 0;
    for (size_t i : order) {
        const PackedRect& s = sizes[i];
        // The second test keeps an item on an empty shelf, so no blank shelf is opened. With width
        // 64 and padding 2, a 30x20 item lands at (2,2); a 30x10 item would need 34+30+2=66, so it
        // moves to (2,24) and the used height is 36.
        if (x + s.width + padding > width && x > padding) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        out[i] = PackedRect{x, y, s.width, s.height};
        x += s.width + padding;
        shelf = std::max(shelf, s.height);
    }
    return y + shelf + padding;
}

}  // namespace

std::optional<PackResult> ShelfPacker::pack(const std::vector<PackedRect>& sizes, int padding, int maxSide) {
    if (padding < 0) return std::nullopt;
    long long area = 0;
    int widest = 0;
    for (const auto& s : sizes) {
        if (s.width <= 0 || s.height <= 0) return std::nullopt;
        widest = std::max(widest, s.width);
        area += static_cast<long long>(s.width + padding) * (s.height + padding);
    }
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first keeps shelves tight; ties by width so equal rows line up.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });

    std::optional<PackResult> best;
    long long bestArea = 0;
    for (int width = nextPowerOfTwo(std::max(1, widest + 2 * padding)); width <= maxSide; width <<= 1) {
        std::vector<PackedRect> rects(sizes.size());
        int used = layout(sizes, order, width, padding, rects);
        int height = nextPowerOfTwo(std::max(1, used));
        // A layout that is too tall is only skipped, because a wider atlas may still fit.
        if (height <= maxSide) {
            long long a = static_cast<long long>(width) * height;
            // Smallest area wins; on a tie prefer the squarer atlas.
            if (!best || a < bestArea ||
                (a == bestArea &&
                 std::abs(width - height) < std::abs(best->atlasWidth - best->atlasHeight))) {
                best = PackResult{width, height, std::move(rects)};
                bestArea = a;
            }
        }
        // Stops once a square of this width has four times the padded area, but only if some
        // layout has already fitted.
        if (static_cast<long long>(width) * width >= 4 * area && best) break;
    }
    return best;
}

}  // namespace tools::assets
