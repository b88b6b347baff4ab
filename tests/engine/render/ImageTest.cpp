/*
 * Checks how Image reads a picture's size from the first bytes of PNG and JPEG data, decodes whole
 * files, takes raw pixels and saves PNGs. Small builders assemble headers byte by byte, so a
 * malformed case can go wrong in one chosen place. Other tests encode pictures into a temporary
 * folder and read them back. Refused decodes must leave the image empty and log a line.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/scene/Image.h"
#include "support/LogCapture.h"

namespace {

using engine::Color4B;
using engine::Image;
using render_test::TempDir;
using test_support::LogCapture;

// A file that cannot be opened gives an empty vector, because the stream iterator then starts at
// its end. A failed save therefore shows up in the caller's decode check.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds the 33 bytes of signature and IHDR chunk. Width sits at offsets 16 to 19 and height at 20
// to 23, big-endian: 640 becomes 0, 0, 2, 0x80. The checksum stays zero, so size reading must not
// depend on it.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    for (uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);  // depth, colour type, ..., crc
    return b;
}

// A frame header segment: length 17, precision 8, height, width, 3 components.
std::vector<uint8_t> sof(uint8_t marker, uint16_t w, uint16_t h) {
    // Height comes before width, the reverse of the parameters. The length 17 counts its own two
    // bytes but not the marker's two, so the segment takes 19 bytes.
    return {
        0xFF, marker, 0, 17,   8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3, 1, 0x22, 0, 2,
        0x11, 1,      3, 0x11, 1};
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

const std::vector<uint8_t> kSoi = {0xFF, 0xD8};
// The length 16 covers its own two bytes and the 14 after them; a reader that skips by it lands on
// the next marker.
const std::vector<uint8_t> kApp0 = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
// 0xC4 lies among the frame header markers 0xC0 to 0xCF but announces a Huffman table, so a plain
// range test would take it for a frame.
const std::vector<uint8_t> kDht = {0xFF, 0xC4, 0, 4, 0x00, 0x01};

struct HeaderCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    // Compared only when ok is true.
    int w, h;
};

TEST(ImageHeader, ReadsSizesWithoutDecoding) {
    // The sizes are picked to expose shortcuts: 70000 does not fit 16 bits, and 0x80000000 would
    // turn negative as an int. Cutting at 22 leaves two of the four height bytes. A JPEG segment
    // length includes itself, so zero is invalid, and 0x7FFF claims 32767 bytes where two follow.
    // After the scan marker a valid frame header follows, which must not be picked up.
    const std::vector<HeaderCase> cases = {
        {"png", pngHeader(640, 480), true, 640, 480},
        {"png with trailing data", cat({pngHeader(3, 70000), {1, 2, 3}}), true, 3, 70000},
        {"png cut before the height", cut(pngHeader(5, 5), 22), false, 0, 0},
        {"png zero width", pngHeader(0, 5), false, 0, 0},
        {"png width with the top bit set", pngHeader(0x80000000u, 5), false, 0, 0},
        {"jpeg baseline after APP0", cat({kSoi, kApp0, sof(0xC0, 64, 48)}), true, 64, 48},
        {"jpeg progressive after DHT and fill bytes", cat({kSoi, kDht, {0xFF, 0xFF}, sof(0xC2, 1000, 7)}),
         true, 1000, 7},
        {"jpeg DHT is not a frame header", cat({kSoi, kDht}), false, 0, 0},
        {"jpeg scan before any frame", cat({kSoi, {0xFF, 0xDA, 0, 2}, sof(0xC0, 8, 8)}), false, 0, 0},
        {"jpeg cut inside the frame header", std::vector<uint8_t>({0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0}),
         false, 0, 0},
        {"jpeg segment length zero", cat({kSoi, {0xFF, 0xE1, 0, 0}, sof(0xC0, 8, 8)}), false, 0, 0},
        {"jpeg segment running past the end", cat({kSoi, {0xFF, 0xE1, 0x7F, 0xFF, 1, 2}}), false, 0, 0},
        {"jpeg garbage between segments", cat({kSoi, {0x12, 0x34}, sof(0xC0, 8, 8)}), false, 0, 0},
        {"empty", {}, false, 0, 0},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!',
          '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!'},
         false,
         0,
         0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        int w = -1, h = -1;
        EXPECT_EQ(Image::readSizeFromHeader(c.bytes.data(), c.bytes.size(), w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(w, -1) << "outputs must stay untouched on failure";
        }
    }
    int w = 0, h = 0;
    // The length claims data is there, so the pointer needs its own check.
    EXPECT_FALSE(Image::readSizeFromHeader(nullptr, 100, w, h));
}

TEST(ImageHeader, MatchesRealFiles) {
    TempDir dir;
    // Unequal sides make swapped width and height visible.
    std::vector<uint8_t> px = render_test::solid(37, 21, Color4B(10, 200, 30, 255));
    std::vector<uint8_t> png = render_test::pngBytes(dir, "a.png", 37, 21, px);
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readSizeFromHeader(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);

    // The surface borrows px instead of copying it, so px must outlive it; the pitch is 37 * 4 =
    // 148 bytes.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 37, 21, 32, 37 * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SaveJPG(s, dir.file("a.jpg").c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::vector<uint8_t> jpg = readFile(dir.file("a.jpg"));
    w = h = 0;
    ASSERT_TRUE(Image::readSizeFromHeader(jpg.data(), jpg.size(), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);

    Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(jpg.data(), jpg.size()));
    EXPECT_EQ(decoded.getWidth(), 37);
    EXPECT_EQ(decoded.getHeight(), 21);
    // JPEG is lossy, hence the tolerance of 12 at the middle pixel. The format has no alpha, so
    // 255 must be filled in.
    EXPECT_TRUE(render_test::near(decoded.pixelAt(18, 10), Color4B(10, 200, 30, 255), 12))
        << render_test::str(decoded.pixelAt(18, 10));
}

TEST(ImageDecode, PngRoundTripKeepsEveryChannel) {
    TempDir dir;
    // Corner pixels with different alphas reveal flips and premultiplied colour: (1, 2, 3, 4)
    // multiplied by its alpha would round to zero and could not be restored.
    std::vector<uint8_t> px = render_test::solid(4, 3, Color4B(0, 0, 0, 0));
    render_test::fill(px, 4, 0, 0, 1, 1, Color4B(255, 0, 0, 255));
    render_test::fill(px, 4, 3, 0, 1, 1, Color4B(0, 255, 0, 128));
    render_test::fill(px, 4, 0, 2, 1, 1, Color4B(1, 2, 3, 4));
    render_test::fill(px, 4, 3, 2, 1, 1, Color4B(250, 251, 252, 253));
    std::vector<uint8_t> png = render_test::pngBytes(dir, "rt.png", 4, 3, px);
    ASSERT_FALSE(png.empty());

    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    ASSERT_EQ(image.getWidth(), 4);
    ASSERT_EQ(image.getHeight(), 3);
    ASSERT_EQ(image.getDataLength(), px.size());
    EXPECT_EQ(std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLength()), px);
    EXPECT_EQ(image.pixelAt(3, 0), Color4B(0, 255, 0, 128));
    EXPECT_EQ(image.pixelAt(-1, 0), Color4B::TRANSPARENT);
    EXPECT_EQ(image.pixelAt(4, 0), Color4B::TRANSPARENT);

    ASSERT_TRUE(image.saveToPNG(dir.file("again.png")));
    std::vector<uint8_t> again = readFile(dir.file("again.png"));
    Image second;
    ASSERT_TRUE(second.initWithImageData(again.data(), again.size()));
    EXPECT_EQ(std::vector<uint8_t>(second.getData(), second.getData() + second.getDataLength()), px);
}

TEST(ImageDecode, BrokenBytesFailWithALogLine) {
    TempDir dir;
    std::vector<uint8_t> png =
        render_test::pngBytes(dir, "b.png", 16, 16, render_test::solid(16, 16, Color4B::WHITE));
    ASSERT_GT(png.size(), 60u);
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> scrambled = png;
    // Spares the signature and IHDR at the front and the 12-byte IEND chunk at the back. The size
    // check above keeps the subtraction from wrapping and the range from being empty.
    for (size_t i = 40; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0x5A;
    // At four bytes a pixel this asks for 40 billion bytes, beyond any 32-bit size.
    std::vector<uint8_t> huge = pngHeader(100000, 100000);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"truncated png", truncated},
        {"scrambled png body", scrambled},
        {"header only", pngHeader(16, 16)},
        {"absurd size", huge},
        {"not an image",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"nothing", {}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so one case's log line cannot satisfy the next.
        LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_FALSE(log.lines().empty()) << "a broken image must be logged";
    }
}

TEST(ImageDecode, RawDataAndSavingRefuseBadInput) {
    LogCapture log;
    Image image;
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(image.initWithRawData(0, 1, px));
    EXPECT_FALSE(image.initWithRawData(1, 1, nullptr));
    EXPECT_TRUE(image.isEmpty());
    // The same object must still accept good data after two refusals.
    ASSERT_TRUE(image.initWithRawData(1, 1, px));
    EXPECT_EQ(image.pixelAt(0, 0), Color4B(1, 2, 3, 4));
    EXPECT_FALSE(image.saveToPNG("/nonexistent-folder-duvovo/x.png"));
    EXPECT_TRUE(log.contains("/nonexistent-folder-duvovo/x.png"));
    EXPECT_FALSE(Image().saveToPNG("/tmp/duvovo-never-written.png"));
}

}  // namespace
