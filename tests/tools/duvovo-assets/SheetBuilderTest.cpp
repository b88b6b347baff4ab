/*
 * Checks the chain from drawing to finished atlas: painting shapes and labels, turning surfaces,
 * and packing them into one texture with a plist that says where each frame went. The plist is
 * read back by small text helpers that cut out a dict and hand it to the pair reader, so no XML
 * parser is involved. The main test then paints each drawing a second time and compares it pixel
 * by pixel with the rectangle the plist names. That comparison relies on the painter giving the
 * same pixels for the same drawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tools/duvovo-assets/FontLibrary.h"
#include "tools/duvovo-assets/Painter.h"
#include "tools/duvovo-assets/SheetBuilder.h"
#include "tools/duvovo-assets/SurfaceOps.h"

namespace tools::assets {
namespace {

// Reads the per-frame "key -> value" pairs out of a sheet plist without an XML library: each frame dict is
// flat, so <key>k</key> followed by <string>v</string>, <true/>, <false/> or <array/> is all we need.
using Pairs = std::map<std::string, std::string>;

// Each round finds a key, then looks at the first tag after it. A value of any other kind, such as
// an array or a nested dict, is stored as an empty string, and a repeated key keeps its last
// value.
Pairs pairsIn(const std::string& dict) {
    Pairs out;
    size_t pos = 0;
    while ((pos = dict.find("<key>", pos)) != std::string::npos) {
        size_t keyEnd = dict.find("</key>", pos);
        if (keyEnd == std::string::npos) break;
        // The 5 is the length of the opening key tag; the 6 on the next line skips the closing
        // one, and searching for '<' passes over any line break and indentation before the value.
        std::string key = dict.substr(pos + 5, keyEnd - pos - 5);
        size_t v = dict.find('<', keyEnd + 6);
        if (v == std::string::npos) break;
        std::string value;
        for (const char* open : {"<string>", "<integer>"}) {
            if (dict.compare(v, std::strlen(open), open) == 0) {
                size_t close = dict.find("</", v);
                value = dict.substr(v + std::strlen(open), close - v - std::strlen(open));
            }
        }
        if (dict.compare(v, 7, "<true/>") == 0) value = "true";
        if (dict.compare(v, 8, "<false/>") == 0) value = "false";
        out[key] = value;
        // Resuming at the value's own tag rather than after it is enough, because the next search
        // is for a key tag. It also means the keys of a nested dict are read into the same flat
        // map.
        pos = v;
    }
    return out;
}

// Maps each frame name to its pairs. The frames section must come before the metadata, whose
// position ends the loop; if either section is missing the map is empty, which the callers' size
// check turns into a failure.
std::map<std::string, Pairs> framesOf(const std::string& plist) {
    std::map<std::string, Pairs> out;
    size_t framesAt = plist.find("<key>frames</key>");
    size_t metaAt = plist.find("<key>metadata</key>");
    if (framesAt == std::string::npos || metaAt == std::string::npos) return out;
    // The 6 is the length of the opening dict tag, so the search starts at the first frame's name.
    size_t pos = plist.find("<dict>", framesAt) + 6;  // inside the frames dict
    while ((pos = plist.find("<key>", pos)) != std::string::npos && pos < metaAt) {
        size_t keyEnd = plist.find("</key>", pos);
        size_t open = plist.find("<dict>", keyEnd);
        // The first closing tag belongs to this frame only because frame dicts hold no dict of
        // their own.
        size_t close = plist.find("</dict>", open);
        if (keyEnd == std::string::npos || open == std::string::npos || close == std::string::npos) break;
        out[plist.substr(pos + 5, keyEnd - pos - 5)] = pairsIn(plist.substr(open + 6, close - open - 6));
        // Continuing from the closing tag skips the frame's inner keys, which would otherwise be
        // taken for frame names.
        pos = close;
    }
    return out;
}

// Returns an empty string both for a missing key and for a value that is neither text, integer nor
// boolean. The 19 is the length of the metadata key element, and everything from there to the end
// of the plist is read as one set of pairs.
std::string metadataValue(const std::string& plist, const std::string& key) {
    size_t metaAt = plist.find("<key>metadata</key>");
    if (metaAt == std::string::npos) return {};
    Pairs meta = pairsIn(plist.substr(metaAt + 19));
    return meta.count(key) ? meta[key] : std::string();
}

struct Rect {
    int x, y, w, h;
};
// Reads text such as "{{2,2},{90,30}}" into x 2, y 2, w 90, h 30. Scanning stops at the first
// mismatch and the remaining fields stay -1, so an absent or malformed rectangle fails the size
// checks.
Rect parseRect(const std::string& s) {
    Rect r{-1, -1, -1, -1};
    std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
    return r;
}

Drawing lopsided(int w, int h) {
    // A gradient plus an off-centre label: no two quarter-turns of this look alike.
    Drawing d;
    d.width = w;
    d.height = h;
    d.shape = Shape::RoundRect;
    d.fill = Rgba{200, 40, 40, 255};
    d.gradient = true;
    d.label = "R7";
    return d;
}

// A 3x2 source becomes 2x3, and source (x, y) moves to (h-1-y, x). With h = 2, (0,0) goes to
// (1,0), (2,0) to (1,2) and (0,1) to (0,0).
TEST(SurfaceOps, RotateClockwiseMovesTopLeftToTopRight) {
    SurfacePtr src = SurfaceOps::create(3, 2);
    ASSERT_TRUE(src);
    SurfaceOps::set(src.get(), 0, 0, Rgba{255, 0, 0, 255});  // top-left
    SurfaceOps::set(src.get(), 2, 0, Rgba{0, 255, 0, 255});  // top-right
    SurfaceOps::set(src.get(), 0, 1, Rgba{0, 0, 255, 255});  // bottom-left
    SurfacePtr out = SurfaceOps::rotateClockwise(src.get());
    ASSERT_TRUE(out);
    ASSERT_EQ(out->w, 2);
    ASSERT_EQ(out->h, 3);
    EXPECT_EQ(SurfaceOps::get(out.get(), 1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(SurfaceOps::get(out.get(), 1, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(SurfaceOps::get(out.get(), 0, 0), (Rgba{0, 0, 255, 255}));
    // This is source (2,1), which was never set, so a new surface has to start out fully
    // transparent.
    EXPECT_EQ(SurfaceOps::get(out.get(), 0, 2), (Rgba{0, 0, 0, 0}));
}

// The painter is built from the font library, and members are constructed in declaration order, so
// fonts must stay declared first.
class SheetBuilderTest : public ::testing::Test {
protected:
    FontLibrary fonts;
    Painter painter{fonts};
};

TEST_F(SheetBuilderTest, RotatedFramesAreStoredTurnedClockwiseAndFlagged) {
    for (int format : {2, 3}) {
        SheetEntry sheet;
        sheet.format = format;
        sheet.frames.push_back(SheetFrame{"banner.png", lopsided(90, 30), true, {}});
        sheet.frames.push_back(SheetFrame{"plain.png", lopsided(40, 20), false, {}});
        SheetBuilder builder(painter);
        auto built = builder.build(sheet, "sheet.png");
        ASSERT_TRUE(built);
        auto frames = framesOf(built->plist);
        // Checked before the lookups below, since operator[] on a map adds an empty entry for a
        // name that is absent.
        ASSERT_EQ(frames.size(), 2u) << built->plist;
        // The two plist formats carry the same facts under different keys, so the rest of the test
        // is shared.
        const char* rectKey = format == 3 ? "textureRect" : "frame";
        const char* rotatedKey = format == 3 ? "textureRotated" : "rotated";
        EXPECT_EQ(frames["banner.png"][rotatedKey], "true");
        EXPECT_EQ(frames["plain.png"][rotatedKey], "false");
        EXPECT_EQ(metadataValue(built->plist, "format"), std::to_string(format));
        EXPECT_EQ(metadataValue(built->plist, "textureFileName"), "sheet.png");
        EXPECT_EQ(metadataValue(built->plist, "size"),
                  "{" + std::to_string(built->atlas->w) + "," + std::to_string(built->atlas->h) + "}");

        for (const auto& f : sheet.frames) {
            SurfacePtr expected = painter.paint(f.drawing);
            ASSERT_TRUE(expected);
            Rect r = parseRect(frames[f.name][rectKey]);
            // The rect keeps the frame's own size; a rotated one covers h x w pixels in the atlas.
            EXPECT_EQ(r.w, f.drawing.width) << f.name;
            EXPECT_EQ(r.h, f.drawing.height) << f.name;
            // For the rotated 90x30 banner the plist still says w 90 and h 30, but the region
            // spans 30 columns and 90 rows. The bounds are asserted before any pixel of the region
            // is read.
            const int spanW = f.rotated ? r.h : r.w, spanH = f.rotated ? r.w : r.h;
            ASSERT_LE(r.x + spanW, built->atlas->w);
            ASSERT_LE(r.y + spanH, built->atlas->h);
            // Counting differences gives one failure per frame instead of up to 2700 for the
            // banner alone.
            int mismatches = 0;
            for (int y = 0; y < f.drawing.height; ++y) {
                for (int x = 0; x < f.drawing.width; ++x) {
                    // Clockwise: source (x, y) lands at column (h-1-y), row x of the atlas region.
                    int ax = f.rotated ? r.x + (f.drawing.height - 1 - y) : r.x + x;
                    int ay = f.rotated ? r.y + x : r.y + y;
                    mismatches += !(SurfaceOps::get(built->atlas.get(), ax, ay) ==
                                    SurfaceOps::get(expected.get(), x, y));
                }
            }
            EXPECT_EQ(mismatches, 0) << f.name << " (format " << format << ")";
        }
    }
}

// A long animation of few drawings: the aliases name the same rectangle as their frame.
TEST_F(SheetBuilderTest, AliasesAreListedUnderTheirFrame) {
    SheetEntry sheet;
    sheet.format = 3;
    SheetFrame frame{"walk01.png", lopsided(12, 10), false, {}};
    // The ampersand in the second alias is there to be escaped; the plist must hold it as an
    // entity.
    frame.aliases = {"walk02.png", "walk&03.png"};
    sheet.frames.push_back(frame);
    sheet.frames.push_back(SheetFrame{"other.png", lopsided(8, 8), false, {}});
    auto built = SheetBuilder(painter).build(sheet, "walk.png");
    ASSERT_TRUE(built);
    const std::string& plist = built->plist;
    const size_t first = plist.find("<key>walk01.png</key>");
    const size_t other = plist.find("<key>other.png</key>");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(other, std::string::npos);
    // Relies on frames being written in the order they were added. Were the other frame first, the
    // unsigned subtraction would wrap and the slice would run to the end of the plist.
    const std::string walk = plist.substr(first, other - first);
    EXPECT_NE(walk.find("<string>walk02.png</string>"), std::string::npos) << walk;
    EXPECT_NE(walk.find("<string>walk&amp;03.png</string>"), std::string::npos) << walk;
    // A frame without aliases still writes its alias list, as an empty array.
    EXPECT_NE(plist.substr(other).find("<array/>"), std::string::npos);
}

TEST_F(SheetBuilderTest, TooBigForAnAtlasFailsCleanly) {
    SheetEntry sheet;
    for (int i = 0; i < 3; ++i) {
        Drawing d;
        d.width = 4000;
        d.height = 2000;
        d.shape = Shape::None;
        sheet.frames.push_back(SheetFrame{"big" + std::to_string(i), d, false, {}});
    }
    SheetBuilder builder(painter);
    EXPECT_FALSE(builder.build(sheet, "x.png"));
}

TEST(Painter, ShapesCoverWhatTheirNameSays) {
    struct Case {
        Shape shape;
        float px, py;  // a probe point, pixel centre coordinates in a 64x64 box
        bool inside;
    };
    // Circle at (3,3) is about 41 from the centre, beyond the radius of 32. Diamond at (6,6) has
    // offsets 26 + 26 = 52, over 32, while (32,4) gives 28 and is inside. Most shapes get probes
    // on both sides of their edge.
    const Case cases[] = {
        {Shape::Rect, 0.5f, 0.5f, true},
        {Shape::Circle, 32.f, 32.f, true},
        {Shape::Circle, 3.f, 3.f, false},
        {Shape::RoundRect, 1.5f, 1.5f, false},
        {Shape::RoundRect, 32.f, 2.f, true},
        {Shape::Diamond, 6.f, 6.f, false},
        {Shape::Diamond, 32.f, 4.f, true},
        {Shape::Triangle, 6.f, 10.f, false},
        {Shape::Triangle, 32.f, 60.f, true},
        {Shape::Triangle, 4.f, 60.f, true},
        {Shape::Star, 32.f, 32.f, true},
        {Shape::Star, 32.f, 58.f, false},
        {Shape::Star, 32.f, 3.f, true},
        {Shape::Hexagon, 32.f, 3.f, true},
        {Shape::Hexagon, 3.f, 3.f, false},
        {Shape::SquareGem, 3.f, 3.f, true},
        {Shape::Octagon, 2.f, 2.f, false},
        {Shape::Pentagon, 32.f, 3.f, true},
        {Shape::Ellipse, 32.f, 32.f, true},
        {Shape::None, 32.f, 32.f, false},
        // Head and shoulders: the head's middle, above it, beside the neck, the chest, a bottom corner.
        {Shape::Person, 32.f, 24.f, true},
        {Shape::Person, 32.f, 8.f, false},
        {Shape::Person, 10.f, 30.f, false},
        {Shape::Person, 32.f, 60.f, true},
        {Shape::Person, 1.5f, 62.f, false},
    };
    for (const auto& c : cases) {
        Drawing d;
        d.width = d.height = 64;
        d.shape = c.shape;
        float dist = Painter::distance(d, c.px, c.py);
        // The distance is signed: negative inside, positive outside, and a point exactly on the
        // edge counts as outside.
        EXPECT_EQ(dist < 0.f, c.inside)
            << "shape " << static_cast<int>(c.shape) << " at " << c.px << "," << c.py << " distance " << dist;
    }
}

// The first drawing sets no shape, so the default must cover the whole surface, with edge pixels
// as solid as the middle ones.
TEST(Painter, FullRectFillsEveryPixelAndLabelsAreVisible) {
    FontLibrary fonts;
    Painter painter(fonts);
    Drawing black;
    black.width = black.height = 32;
    black.fill = Rgba{0, 0, 0, 255};
    SurfacePtr s = painter.paint(black);
    ASSERT_TRUE(s);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(SurfaceOps::get(s.get(), x, y), (Rgba{0, 0, 0, 255})) << x << "," << y;
    }

    Drawing labelled = black;
    labelled.width = 128;
    labelled.label = "TARSK";
    SurfacePtr l = painter.paint(labelled);
    ASSERT_TRUE(l);
    // The fill has no red at all, so a red value above 200 can come only from the label.
    int light = 0;
    for (int y = 0; y < l->h; ++y) {
        for (int x = 0; x < l->w; ++x) light += SurfaceOps::get(l.get(), x, y).r > 200;
    }
    EXPECT_GT(light, 100) << "a dark fill gets a light label";

    Drawing yellow = labelled;
    yellow.fill = Rgba{250, 220, 20, 255};
    SurfacePtr yl = painter.paint(yellow);
    ASSERT_TRUE(yl);
    // Here the fill's red is 250, so a value below 60 again belongs to the label.
    int dark = 0;
    for (int y = 0; y < yl->h; ++y) {
        for (int x = 0; x < yl->w; ++x) dark += SurfaceOps::get(yl.get(), x, y).r < 60;
    }
    EXPECT_GT(dark, 100) << "a light fill gets a dark label";
}

// The box {10, 5, 20, 10} covers columns 10 to 29 and rows 5 to 14. Exact equality everywhere
// means no blended pixels along the box's edge and nothing but background outside it.
TEST(Painter, ABoxedShapeIsDrawnOnlyInsideItsBox) {
    FontLibrary fonts;
    Painter painter(fonts);
    Drawing d;
    d.width = 40;
    d.height = 30;
    d.fill = Rgba{200, 10, 10, 255};
    d.background = Rgba{0, 0, 255, 255};
    d.box = Drawing::Box{10, 5, 20, 10};
    SurfacePtr s = painter.paint(d);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 40);
    ASSERT_EQ(s->h, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            ASSERT_EQ(SurfaceOps::get(s.get(), x, y), inside ? d.fill : d.background) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tools::assets
