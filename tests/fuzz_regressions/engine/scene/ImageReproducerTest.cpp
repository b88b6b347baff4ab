#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "fuzz_regressions/FuzzFixtures.h"
#include "support/CaseName.h"

namespace {

using engine::Image;
using engine::RefPtr;
using engine::Texture2D;

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Bytes whose header reads as a JPEG went to the image library's guesser, which handed them to its
// SVG reader: the fuzzer's input leaked inside it on every load, and an SVG behind a JPEG header was
// decoded and drawn. Only the format the header names is decoded now.
class ImageReproducerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ImageReproducerTest, BytesWithAJpegHeaderAreDecodedAsJpegOnly) {
    const std::string data = fuzz_regressions::fixture("image", GetParam());
    ASSERT_FALSE(data.empty());
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readSizeFromHeader(bytes(data), data.size(), w, h))
        << "the header sniffing takes them";

    Image image;
    EXPECT_FALSE(image.initWithImageData(bytes(data), data.size()));
    EXPECT_TRUE(image.isEmpty());
    RefPtr<Texture2D> texture = Texture2D::createWithImageData(bytes(data), data.size(), GetParam());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels(), nullptr) << "nothing is drawn from them";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImageReproducerTest,
                         ::testing::Values("jpeg_header_over_svg_leak.jpg", "svg_behind_jpeg_header.jpg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The fixture's file name without its extension.
                             const std::string file = info.param;
                             return test_support::caseName(file.substr(0, file.rfind('.')));
                         });

// A PNG cut short inside a chunk made the decoder read the same stale bytes again and again: the
// game hung on one broken picture. A PNG whose chunks do not all fit, up to IEND, is refused unread.
TEST(ImageTruncatedPngTest, APngCutShortInsideAChunkIsRefused) {
    const std::string data = fuzz_regressions::fixture("image", "truncated_png_endless_trns.png");
    ASSERT_FALSE(data.empty());
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readSizeFromHeader(bytes(data), data.size(), w, h));
    EXPECT_EQ(w, 32);
    Image image;
    EXPECT_FALSE(image.initWithImageData(bytes(data), data.size()));
    EXPECT_TRUE(image.isEmpty());
}

// The same check must not refuse what is whole: a complete PNG followed by stray bytes still decodes.
TEST(ImageTruncatedPngTest, AWholePngWithStrayBytesAfterItStillDecodes) {
    // A 1x1 opaque red PNG (IHDR, IDAT, IEND), then three stray bytes.
    static const uint8_t kRed[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                   0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                   0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                   0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                                   0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92, 0xEF, 0x00, 0x00, 0x00,
                                   0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82, 0x01, 0x02, 0x03};
    Image image;
    ASSERT_TRUE(image.initWithImageData(kRed, sizeof kRed));
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(image.pixelAt(0, 0).r, 255);
    EXPECT_EQ(image.pixelAt(0, 0).g, 0);
}

}  // namespace
