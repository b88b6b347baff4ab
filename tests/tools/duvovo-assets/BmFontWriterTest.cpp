/*
 * Checks BMFont text output and the glyph pages it describes by reading the text back as key/value
 * lines and comparing the numbers. The writer tests fill a BmFontInfo by hand, so they need no
 * font. The builder tests rasterise real glyphs through a FontLibrary, then hold the page pixels
 * against the coordinates in the descriptor. parseFnt feeds the two larger tests, and first picks
 * out the single lines such as "info" or "common". Tests on the builder fixture are skipped when
 * the face "sans" has no font file on the machine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/duvovo-assets/BmFontBuilder.h"
#include "tools/duvovo-assets/BmFontWriter.h"
#include "tools/duvovo-assets/FontLibrary.h"

namespace tools::assets {
namespace {

// A deliberately independent reader of the BMFont text format: "tag key=value key="quoted value" ...".
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
    // Throws if the key is absent or its value doesn't start with a number, so a field the writer
    // leaves out fails the test instead of reading as 0.
    int num(const std::string& k) const { return std::stoi(values.at(k)); }
};

// Walks each line with one cursor, i, which rests on the space before the next key. "kerning
// first=65 second=86 amount=-2" gives the tag "kerning" and three pairs; values stay strings until
// num() converts them. Line order is kept, which lets the glyph comparison go by index.
std::vector<FntLine> parseFnt(const std::string& text) {
    std::vector<FntLine> lines;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        if (raw.empty()) continue;
        FntLine line;
        // A line with no space is a bare tag: i is npos, substr takes the whole line and the pair
        // loop never starts.
        size_t i = raw.find(' ');
        line.tag = raw.substr(0, i);
        while (i != std::string::npos && i < raw.size()) {
            while (i < raw.size() && raw[i] == ' ') ++i;
            // Trailing spaces leave i at the end of the line, where no further '=' is found, and
            // the loop stops.
            size_t eq = raw.find('=', i);
            if (eq == std::string::npos) break;
            std::string key = raw.substr(i, eq - i);
            std::string value;
            // Quoted values may hold spaces, so they run to the closing quote and not to the next
            // space. For face="Test _Face_", counted from the key, '=' is at 4 and the closing
            // quote at 17, so the length is 17 - 4 - 2 = 11.
            if (eq + 1 < raw.size() && raw[eq + 1] == '"') {
                size_t close = raw.find('"', eq + 2);
                value = raw.substr(eq + 2, close - eq - 2);
                i = close + 1;
            } else {
                size_t end = raw.find(' ', eq + 1);
                value = raw.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
                // For the last value on the line end is npos, which also ends the outer loop.
                i = end;
            }
            line.values[key] = value;
        }
        lines.push_back(line);
    }
    return lines;
}

// Returns a pointer into the given vector, so the vector must outlive it and must not grow
// meanwhile. The result is null when no line has the tag, hence the ASSERT_TRUE before the
// pointers are used.
const FntLine* first(const std::vector<FntLine>& lines, const std::string& tag) {
    for (const auto& l : lines) {
        if (l.tag == tag) return &l;
    }
    return nullptr;
}

// Round trip: every field set here is written as text, parsed and compared with the original or
// with its literal value. The chosen values cover negative offsets, a glyph with no box, an id
// above ASCII and a file name with a space.
TEST(BmFontWriter, TextParsesBackToTheSameFont) {
    BmFontInfo f;
    // Each inner quote is expected to come back as one underscore; left as it is, it would end the
    // quoted value early for a reader.
    f.face = "Test \"Face\"";
    f.size = 24;
    f.bold = true;
    f.lineHeight = 28;
    f.base = 22;
    f.scaleW = 128;
    f.scaleH = 64;
    f.pageFile = "My Font.png";
    // Field order is id, x, y, width, height, xoffset, yoffset, xadvance, page. The space (32) has
    // an empty box but still advances the pen by 7, and 'A' (65) starts one pixel left of the pen.
    f.glyphs = {
        {32, 0, 0, 0, 0, 0, 0, 7, 0}, {65, 2, 2, 15, 17, -1, 5, 16, 0}, {0xE9, 19, 2, 10, 20, 1, 2, 12, 0}};
    f.kernings = {{65, 86, -2}, {84, 111, -3}};
    auto lines = parseFnt(BmFontWriter::write(f));

    const FntLine* info = first(lines, "info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->values.at("face"), "Test _Face_") << "quotes can't be escaped in the format";
    EXPECT_EQ(info->num("size"), 24);
    EXPECT_EQ(info->num("bold"), 1);
    const FntLine* common = first(lines, "common");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->num("lineHeight"), 28);
    EXPECT_EQ(common->num("base"), 22);
    EXPECT_EQ(common->num("scaleW"), 128);
    EXPECT_EQ(common->num("scaleH"), 64);
    EXPECT_EQ(common->num("pages"), 1);
    const FntLine* page = first(lines, "page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->num("id"), 0);
    EXPECT_EQ(page->values.at("file"), "My Font.png");
    ASSERT_TRUE(first(lines, "chars"));
    EXPECT_EQ(first(lines, "chars")->num("count"), 3);

    // Rebuilds the glyphs and kernings from the "char" and "kerning" lines alone, so the counts
    // announced in "chars" and "kernings" are checked separately from the lines that follow them.
    std::vector<BmGlyph> back;
    std::vector<BmKerning> kerns;
    for (const auto& l : lines) {
        if (l.tag == "char") {
            back.push_back(BmGlyph{static_cast<uint32_t>(l.num("id")), l.num("x"), l.num("y"), l.num("width"),
                                   l.num("height"), l.num("xoffset"), l.num("yoffset"), l.num("xadvance"),
                                   l.num("page")});
            EXPECT_EQ(l.num("chnl"), 15);
        }
        if (l.tag == "kerning") {
            kerns.push_back(BmKerning{static_cast<uint32_t>(l.num("first")),
                                      static_cast<uint32_t>(l.num("second")), l.num("amount")});
        }
    }
    // Has to be fatal: the loop below indexes f.glyphs by positions in back.
    ASSERT_EQ(back.size(), f.glyphs.size());
    for (size_t i = 0; i < back.size(); ++i) {
        const BmGlyph &a = f.glyphs[i], &b = back[i];
        EXPECT_EQ(a.id, b.id);
        // Tying the fields compares the whole glyph in one go; the id is added to the message
        // because the tuple alone wouldn't say which glyph differs.
        EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height, a.xoffset, a.yoffset, a.xadvance, a.page),
                  std::tie(b.x, b.y, b.width, b.height, b.xoffset, b.yoffset, b.xadvance, b.page))
            << "glyph " << a.id;
    }
    ASSERT_TRUE(first(lines, "kernings"));
    EXPECT_EQ(first(lines, "kernings")->num("count"), 2);
    ASSERT_EQ(kerns.size(), 2u);
    EXPECT_EQ(kerns[1].first, 84u);
    EXPECT_EQ(kerns[1].second, 111u);
    EXPECT_EQ(kerns[1].amount, -3);
}

// "kerning" is also the start of "kernings", so one search rules out both the count line and the
// pair lines.
TEST(BmFontWriter, NoKerningSectionWhenThereAreNone) {
    BmFontInfo f;
    f.glyphs = {{65, 0, 0, 1, 1, 0, 0, 1, 0}};
    const std::string text = BmFontWriter::write(f);
    EXPECT_EQ(text.find("kerning"), std::string::npos);
}

class BmFontBuilderTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all, so the tests below can count on
    // the "sans" face being there.
    void SetUp() override {
        if (!std::filesystem::exists(fonts.pathForFace("sans"))) {
            GTEST_SKIP() << "DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
        }
    }
    // Each test gets a new fixture and so its own library, which outlives the builder created in
    // the test body.
    FontLibrary fonts;
};

// Builds printable ASCII at size 32 and checks the descriptor against the surface: page size,
// boxes inside the page, boxes tight around the ink, and then a few letters whose shape is known.
// The range 32 to 126 is inclusive, which makes 126 - 32 + 1 = 95 characters.
TEST_F(BmFontBuilderTest, AsciiPageHoldsEveryGlyphWhereTheFntSays) {
    BmFontEntry entry;
    entry.face = "sans";
    entry.size = 32;
    entry.color = Rgba{255, 255, 255, 255};
    for (uint32_t c = 32; c <= 126; ++c) entry.chars.push_back(c);
    BmFontBuilder builder(fonts);
    auto built = builder.build(entry, "SamplerFont.png");
    ASSERT_TRUE(built);
    // Borrowed pointer: built owns the surface and has to stay alive while page is used.
    SDL_Surface* page = built->page.get();

    auto lines = parseFnt(BmFontWriter::write(built->info));
    const FntLine* common = first(lines, "common");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->num("scaleW"), page->w);
    EXPECT_EQ(common->num("scaleH"), page->h);
    EXPECT_GT(common->num("lineHeight"), 32);
    EXPECT_GT(common->num("base"), 0);
    EXPECT_LT(common->num("base"), common->num("lineHeight"));
    EXPECT_EQ(first(lines, "page")->values.at("file"), "SamplerFont.png");
    EXPECT_EQ(first(lines, "chars")->num("count"), 95);

    // Keyed by id, so a character written twice would collapse into one entry and the size check
    // below would come out under 95.
    std::map<int, FntLine> chars;
    for (const auto& l : lines) {
        if (l.tag == "char") chars[l.num("id")] = l;
    }
    ASSERT_EQ(chars.size(), 95u);
    for (const auto& [id, c] : chars) {
        const int x = c.num("x"), y = c.num("y"), w = c.num("width"), h = c.num("height");
        EXPECT_GT(c.num("xadvance"), 0) << "char " << id;
        // A space has no ink, so its box is 0 by 0. It must leave the loop here because the checks
        // below need a non-empty box.
        if (id == ' ') {
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
            continue;
        }
        ASSERT_GT(w, 0) << "char " << id;
        ASSERT_GT(h, 0) << "char " << id;
        // x + w is one past the last column, so being equal to the page width is still inside. A
        // 15 pixel glyph at x 113 just fits a page 128 wide.
        EXPECT_LE(x + w, page->w);
        EXPECT_LE(y + h, page->h);
        // yoffset counts down from the top of the line, so yoffset plus height is the glyph's
        // lowest edge within it.
        EXPECT_LE(c.num("yoffset") + h, common->num("lineHeight"))
            << "char " << id << " hangs below the line";
        // Cropped to ink: every edge row and column of the box has some coverage.
        auto inked = [&](int px, int py) { return SurfaceOps::get(page, px, py).a > 0; };
        // One covered pixel per edge is enough. For a 10 by 20 box at (19, 2) the last row is 2 +
        // 20 - 1 = 21 and the last column 19 + 10 - 1 = 28.
        bool top = false, bottom = false, left = false, right = false;
        for (int i = 0; i < w; ++i) {
            top = top || inked(x + i, y);
            bottom = bottom || inked(x + i, y + h - 1);
        }
        for (int j = 0; j < h; ++j) {
            left = left || inked(x, y + j);
            right = right || inked(x + w - 1, y + j);
        }
        EXPECT_TRUE(top && bottom && left && right) << "char " << id << " box isn't tight";
    }
    // Shapes we know: 'j' descends below the base and starts left of the pen; 'A' sits on the base.
    EXPECT_GT(chars['j'].num("yoffset") + chars['j'].num("height"), common->num("base"));
    EXPECT_LT(chars['j'].num("xoffset"), 0);
    // One pixel of slack, since the rasterised bottom edge can land either side of the base.
    EXPECT_NEAR(chars['A'].num("yoffset") + chars['A'].num("height"), common->num("base"), 1);
    EXPECT_GT(chars['_'].num("yoffset"), common->num("base")) << "the underscore sits below the base";
    EXPECT_GT(chars['W'].num("width"), chars['i'].num("width"));

    // The pair is ordered, so only 'A' followed by 'V' counts, and the amount must be negative to
    // pull them closer.
    bool avKerned = false;
    for (const auto& k : built->info.kernings)
        avKerned = avKerned || (k.first == 'A' && k.second == 'V' && k.amount < 0);
    EXPECT_TRUE(avKerned) << "DejaVu Sans pulls A and V together";
}

// Partly covered edge pixels must be as red as the solid ones, so coverage may show in the alpha
// only and not as a darker or blended colour.
TEST_F(BmFontBuilderTest, GlyphPixelsTakeTheFontColour) {
    BmFontEntry entry;
    entry.size = 16;
    entry.color = Rgba{255, 0, 0, 255};
    entry.chars = {'H'};
    BmFontBuilder builder(fonts);
    auto built = builder.build(entry, "p.png");
    ASSERT_TRUE(built);
    ASSERT_EQ(built->info.glyphs.size(), 1u);
    const BmGlyph& g = built->info.glyphs[0];
    int opaque = 0;
    for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
            Rgba p = SurfaceOps::get(built->page.get(), x, y);
            // Fully transparent pixels show nothing, so their colour is left unchecked.
            if (p.a == 0) continue;
            EXPECT_EQ(p.r, 255);
            EXPECT_EQ(p.g, 0);
            opaque += p.a == 255;
        }
    }
    EXPECT_GT(opaque, 10) << "an H at 16 px has solid stems";
}

// An unknown face has to come back as an empty result, not as an exception or a font in some other
// face.
TEST_F(BmFontBuilderTest, UnknownFaceFailsCleanly) {
    BmFontEntry entry;
    entry.face = "no-such-face";
    entry.chars = {'A'};
    BmFontBuilder builder(fonts);
    EXPECT_FALSE(builder.build(entry, "x.png"));
}

}  // namespace
}  // namespace tools::assets
