#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "fuzz_regressions/FuzzFixtures.h"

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
                         ::testing::Values("jpeg_header_over_svg_leak.jpg", "svg_behind_jpeg_header.jpg"));

}  // namespace
