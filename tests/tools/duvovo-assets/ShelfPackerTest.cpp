/*
 * Checks that rectangles handed to the packer come back with positions that fit a power-of-two
 * atlas and keep their distance from each other. One shared helper states those rules, and the
 * tests feed it random, realistic and uniform sets with different paddings. The last test pins
 * exact sizes and the inputs that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/duvovo-assets/ShelfPacker.h"

namespace tools::assets {
namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. The v > 0 test is needed because 0 would pass the bit check.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// Checks the packing promises: sizes kept, inside the atlas with a border, and at least
// `padding` pixels between any two rectangles.
void expectValidPacking(const std::vector<PackedRect>& sizes, const PackResult& r, int padding) {
    // Results are matched to inputs by index, so the packer must return them in input order. This
    // check guards the indexing below.
    ASSERT_EQ(r.rects.size(), sizes.size());
    EXPECT_TRUE(isPowerOfTwo(r.atlasWidth)) << r.atlasWidth;
    EXPECT_TRUE(isPowerOfTwo(r.atlasHeight)) << r.atlasHeight;
    for (size_t i = 0; i < r.rects.size(); ++i) {
        const PackedRect& a = r.rects[i];
        EXPECT_EQ(a.width, sizes[i].width);
        EXPECT_EQ(a.height, sizes[i].height);
        EXPECT_GE(a.x, padding);
        EXPECT_GE(a.y, padding);
        EXPECT_LE(a.x + a.width + padding, r.atlasWidth) << "item " << i;
        EXPECT_LE(a.y + a.height + padding, r.atlasHeight) << "item " << i;
        for (size_t j = i + 1; j < r.rects.size(); ++j) {
            const PackedRect& b = r.rects[j];
            // A gap along one axis is enough. With padding 2, a rectangle at x 2 and 10 wide lets
            // its neighbour start at 14.
            bool apart = a.x + a.width + padding <= b.x || b.x + b.width + padding <= a.x ||
                         a.y + a.height + padding <= b.y || b.y + b.height + padding <= a.y;
            EXPECT_TRUE(apart) << "items " << i << " and " << j << " touch or overlap";
        }
    }
}

TEST(ShelfPacker, MixedSizesDontOverlapAndStayInside) {
    // A fixed seed and plain wrapping 32-bit arithmetic give the same sizes on every platform. The
    // shift drops the low bits, which repeat quickly in this kind of generator.
    uint32_t seed = 12345;
    auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<PackedRect> sizes;
        int count = next(1, 60);
        for (int i = 0; i < count; ++i) sizes.push_back(PackedRect{0, 0, next(1, 300), next(1, 120)});
        auto r = ShelfPacker::pack(sizes);
        ASSERT_TRUE(r) << "round " << round;
        expectValidPacking(sizes, *r, ShelfPacker::kDefaultPadding);
    }
}

TEST(ShelfPacker, SamplerLikeSetIncludingARotatedBanner) {
    // 64x256 is the banner after turning; buttons and bars are wide and short.
    std::vector<PackedRect> sizes = {{0, 0, 64, 64},  {0, 0, 64, 64},  {0, 0, 64, 64},  {0, 0, 64, 256},
                                     {0, 0, 200, 64}, {0, 0, 200, 64}, {0, 0, 200, 64}, {0, 0, 300, 24},
                                     {0, 0, 300, 24}, {0, 0, 32, 32}};
    auto r = ShelfPacker::pack(sizes);
    ASSERT_TRUE(r);
    expectValidPacking(sizes, *r, 2);
    // The items cover 82496 pixels, so this limit of 262144 allows for shelf waste. It bounds the
    // area, not either side.
    EXPECT_LE(r->atlasWidth * r->atlasHeight, 512 * 512);
}

TEST(ShelfPacker, PaddingIsHonouredWhateverItsValue) {
    // With padding 0 neighbours may touch and lie on the atlas edge, but still may not overlap.
    std::vector<PackedRect> sizes(30, PackedRect{0, 0, 10, 10});
    for (int padding : {0, 1, 2, 5}) {
        auto r = ShelfPacker::pack(sizes, padding);
        ASSERT_TRUE(r) << padding;
        expectValidPacking(sizes, *r, padding);
    }
}

TEST(ShelfPacker, EdgeCases) {
    auto single = ShelfPacker::pack({{0, 0, 30, 14}});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->rects[0].x, 2);
    EXPECT_EQ(single->rects[0].y, 2);
    // The border adds 2 on each side: 30 + 4 = 34 rounds up to 64, and 14 + 4 = 18 rounds up to
    // 32.
    EXPECT_EQ(single->atlasWidth, 64);
    EXPECT_EQ(single->atlasHeight, 32);

    // Nothing to pack counts as success with no rectangles, unlike the refused sizes below.
    auto empty = ShelfPacker::pack({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rects.empty());

    EXPECT_FALSE(ShelfPacker::pack({{0, 0, 0, 5}})) << "zero width";
    EXPECT_FALSE(ShelfPacker::pack({{0, 0, 5, -1}})) << "negative height";
    // 4095 + 4 = 4099 is over the limit, whereas the last case, 4092 + 4, meets it exactly.
    EXPECT_FALSE(ShelfPacker::pack({{0, 0, 4095, 10}})) << "no room for the border in 4096";
    EXPECT_FALSE(ShelfPacker::pack(std::vector<PackedRect>(40, PackedRect{0, 0, 1000, 1000})))
        << "forty megapixels can't fit 4096x4096";
    EXPECT_TRUE(ShelfPacker::pack({{0, 0, 4092, 4092}})) << "exactly fills 4096 with the 2px border";
}

}  // namespace
}  // namespace tools::assets
