#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/Label.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

using engine::AffineTransform;
using engine::Color4B;
using engine::DrawList;
using engine::Label;
using engine::Rect;
using engine::RefPtr;
using engine::TextHAlignment;
using test_support::LogCapture;
using text_test::TempDir;

namespace {

class LabelBMFont : public ::testing::Test {
protected:
    // The cache is emptied before the font is written, so a label made by the test can't pick up a
    // configuration parsed earlier.
    void SetUp() override {
        engine::BMFontConfiguration::purgeCachedData();
        fnt_ = text_test::writeTestFont(dir_);
    }
    // Labels held by a test body are gone by the time this runs, so what remains is what the
    // caches and the pool hold. The pool is drained last, which also covers objects autoreleased
    // while the caches are emptied.
    void TearDown() override {
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::BMFontConfiguration::purgeCachedData();
        engine::AutoreleasePool::current().drain();
    }
    // A maxWidth of 0 sets no limit, so by default lines break at newlines alone.
    RefPtr<Label> make(const std::string& text, TextHAlignment h = TextHAlignment::LEFT,
                       float maxWidth = 0.f) {
        return Label::createWithBMFont(fnt_, text, h, maxWidth);
    }
    // The list is new on each call, so its size counts the quads of one draw. The identity
    // transform keeps them in the label's own coordinates, which the expected numbers assume.
    static DrawList drawn(Label* label) {
        DrawList list;
        label->draw(list, AffineTransform::IDENTITY);
        return list;
    }
    // The quad's extent in design space (corners 0 and 3 are bottom-left and top-right).
    static Rect rectOf(const engine::DrawCommand& c) {
        // Two corners are enough while the quad is not rotated: (1, 4) and (9, 14) give origin (1,
        // 4) and size 8×10.
        return Rect(c.corners[0].x, c.corners[0].y, c.corners[3].x - c.corners[0].x,
                    c.corners[3].y - c.corners[0].y);
    }

    TempDir dir_;
    std::string fnt_;
};

// The text is also the test's name, by way of widthCaseName. GoogleTest wants names that are
// unique and made of letters, digits and underscores, so "A B" and "A_B" could not both be in the
// table.
struct WidthCase {
    const char* text;
    float width;  // sum of advances plus kerning, worked out by hand from the test font
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

// "A B" is "A_B": the space is part of what is measured.
std::string widthCaseName(const ::testing::TestParamInfo<WidthCase>& info) {
    std::string name;
    for (const char* p = info.param.text; *p; ++p) name += *p == ' ' ? '_' : *p;
    return name;
}

class LabelBMFontWidth : public LabelBMFont, public ::testing::WithParamInterface<WidthCase> {};

// With no box and a single line, the line's width and the label's width are the same number, and
// the height is one line height.
TEST_P(LabelBMFontWidth, IsTheSumOfAdvancesAndKerning) {
    RefPtr<Label> label = make(GetParam().text);
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->hasFont());
    EXPECT_FLOAT_EQ(label->getLineRect(0).size.width, GetParam().width) << GetParam().text;
    EXPECT_FLOAT_EQ(label->getContentSize().width, GetParam().width) << GetParam().text;
    EXPECT_FLOAT_EQ(label->getContentSize().height, 16.f);
}

// Kerning depends on the order of the pair: AV pulls in by 2 and VA by 3, so "AVA" is 10 - 2 + 11
// - 3 + 10 = 26. "AZB" comes to 19, the same as "AB".
INSTANTIATE_TEST_SUITE_P(LabelBMFont, LabelBMFontWidth,
                         ::testing::Values(WidthCase{"A", 10.f}, WidthCase{"AB", 19.f},
                                           WidthCase{"AV", 10.f + 11.f - 2.f},
                                           WidthCase{"VA", 11.f + 10.f - 3.f},
                                           WidthCase{"AVA", 10.f - 2.f + 11.f - 3.f + 10.f},
                                           WidthCase{"A B", 10.f + 5.f + 9.f},
                                           WidthCase{"AZB", 10.f + 9.f}),  // no 'Z': it takes no room
                         widthCaseName);

TEST_F(LabelBMFont, EmitsOneQuadPerVisibleGlyphAtItsPlace) {
    RefPtr<Label> label = make("AVB");
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 3u);
    // Pen: A at 0, V at 10-2=8, B at 8+11=19; glyph top = line top (16) - yoffset (2).
    EXPECT_EQ(rectOf(list[0]), Rect(1, 4, 8, 10));
    // A left edge is the pen plus the glyph's own x offset: 0+1 for A, 8+0 for V, 19+1 for B. The
    // bottom is the glyph top less its height, 14 - 10 = 4.
    EXPECT_EQ(rectOf(list[1]), Rect(8, 4, 9, 10));
    EXPECT_EQ(rectOf(list[2]), Rect(20, 4, 7, 10));
    // The page piece, v running down the picture: bottom-left corner samples the piece's bottom-left.
    const engine::DrawCommand& a = list[0];
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(a.texture->getPixelsWide(), 64);
    // A fills the first 8 columns and 10 rows of the 64×32 page. Since v starts at the top row,
    // the bottom corner has the larger v, 10/32, and the top corner has 0.
    EXPECT_FLOAT_EQ(a.uv[0].x, 0.f);
    EXPECT_FLOAT_EQ(a.uv[0].y, 10.f / 32.f);
    EXPECT_FLOAT_EQ(a.uv[3].x, 8.f / 64.f);
    EXPECT_FLOAT_EQ(a.uv[3].y, 0.f);
    EXPECT_FLOAT_EQ(list[1].uv[0].x, 16.f / 64.f);
}

// At the identity transform A sits at (1, 4), so a move by (100, 50) puts it at (101, 54) with its
// size unchanged.
TEST_F(LabelBMFont, QuadsFollowTheNodeTransform) {
    RefPtr<Label> label = make("A");
    DrawList list;
    AffineTransform moved = AffineTransform::IDENTITY;
    moved.tx = 100.f;
    moved.ty = 50.f;
    label->draw(list, moved);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(rectOf(list[0]), Rect(101, 54, 8, 10));
}

// Two lines make a block 32 high. Glyph tops are 2 below their line's top, so they land at 32 - 2
// = 30 and 16 - 2 = 14. The newline emits no quad, which makes V the third one.
TEST_F(LabelBMFont, NewlinesStackLinesDownward) {
    RefPtr<Label> label = make("AB\nV");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 32.f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 19.f);
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(rectOf(list[0]).getMaxY(), 30.f);
    EXPECT_FLOAT_EQ(rectOf(list[2]).getMaxY(), 14.f) << "second line one line height lower";
}

// The slack on the second line is 19 - 11 = 8: none of it goes to the left when left-aligned, half
// when centred, all of it when right-aligned.
struct AlignCase {
    const char* name;
    TextHAlignment align;
    float secondLineX;  // "AB" is 19 wide, "V" 11
};

void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << c.name;
}

class LabelBMFontAlign : public LabelBMFont, public ::testing::WithParamInterface<AlignCase> {};

// No box is set, so the widest line gives the block its width and the first line starts at 0 under
// each alignment.
TEST_P(LabelBMFontAlign, OffsetsShortLinesWithinTheWidest) {
    RefPtr<Label> label = make("AB\nV", GetParam().align);
    EXPECT_FLOAT_EQ(label->getLineRect(0).origin.x, 0.f);
    EXPECT_FLOAT_EQ(label->getLineRect(1).origin.x, GetParam().secondLineX);
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(rectOf(list[2]).origin.x, GetParam().secondLineX);  // 'V' has no x offset
}

INSTANTIATE_TEST_SUITE_P(LabelBMFont, LabelBMFontAlign,
                         ::testing::Values(AlignCase{"Left", TextHAlignment::LEFT, 0.f},
                                           AlignCase{"Centre", TextHAlignment::CENTER, 4.f},
                                           AlignCase{"Right", TextHAlignment::RIGHT, 8.f}),
                         test_support::NamedBy<&AlignCase::name>());

// "AB AB" is 19 + 5 + 19 = 43, too wide for 40 but not for 50. The whole text is 67, so a limit of
// 50 still needs a second line. Changing the limit lays out the existing label again, and 0 lifts
// it.
TEST_F(LabelBMFont, MaxLineWidthWrapsAtSpaces) {
    RefPtr<Label> label = make("AB AB AB", TextHAlignment::LEFT, 40.f);
    EXPECT_EQ(label->getStringNumLines(), 3);  // "AB AB" is 43 wide
    EXPECT_FLOAT_EQ(label->getContentSize().width, 19.f) << "max width wraps without widening the label";
    label->setMaxLineWidth(50.f);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"AB AB", "AB"}));
    label->setMaxLineWidth(0.f);
    EXPECT_EQ(label->getStringNumLines(), 1);
}

// The line is 19×16 in a 100×40 box. Right alignment puts it at x = 100 - 19 = 81. Its bottom is
// at 0 for bottom alignment, at (40 - 16) / 2 = 12 when centred, and for top alignment its upper
// edge meets 40.
TEST_F(LabelBMFont, DimensionsFixTheBoxAndAlignInsideIt) {
    RefPtr<Label> label = make("AB");
    label->setDimensions(100.f, 40.f);
    label->setAlignment(TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getContentSize(), engine::Size(100.f, 40.f));
    EXPECT_EQ(label->getLineRect(0), Rect(81.f, 0.f, 19.f, 16.f));
    label->setVerticalAlignment(engine::TextVAlignment::CENTER);
    EXPECT_FLOAT_EQ(label->getLineRect(0).origin.y, 12.f);
    label->setVerticalAlignment(engine::TextVAlignment::TOP);
    EXPECT_FLOAT_EQ(label->getLineRect(0).getMaxY(), 40.f);
}

// Going from 14 to 28 is a scale of 2, applied to offsets as well as sizes: A's quad goes from (1,
// 4, 8, 10) to (2, 8, 16, 20).
TEST_F(LabelBMFont, FontSizeScalesGlyphsAndLines) {
    RefPtr<Label> label = make("AB");
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 14.f);
    label->setBMFontSize(28.f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 38.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 32.f);
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(rectOf(list[0]), Rect(2, 8, 16, 20));
}

// Two lines of 20 make 40. Setting 0 drops the override and returns to the font's 16, hence 32.
TEST_F(LabelBMFont, LineHeightOverridesTheFont) {
    RefPtr<Label> label = make("A\nA");
    label->setLineHeight(20.f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 20.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40.f);
    label->setLineHeight(0.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 32.f);
}

// Channels multiply as fractions of 255: red 255×128/255 = 128, green 128×255/255 = 128, blue 0,
// and opacity turns alpha 255 into 128.
TEST_F(LabelBMFont, TextColourTintAndOpacityMultiply) {
    RefPtr<Label> label = make("A");
    label->setTextColor(Color4B(255, 128, 0, 255));
    label->setColor(engine::Color3B(128, 255, 255));
    label->setOpacity(128);
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].colors[0], Color4B(128, 128, 0, 128));
    EXPECT_EQ(list[0].colors[3], list[0].colors[0]);
}

// For two glyphs that is 16 outline quads, 2 for the shadow and 2 for the text, 20 in all. The
// text starts at index 18 and the shadow at 16, so indexes counted from the end compare the same
// glyph, A, in both layers.
TEST_F(LabelBMFont, OutlineAndShadowAddCopiesBehind) {
    RefPtr<Label> label = make("AB");
    label->enableOutline(Color4B::BLACK, 2);
    label->enableShadow(Color4B(0, 0, 0, 100), engine::Size(3.f, -3.f));
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 2u * 8u + 2u + 2u);
    // The text itself comes last, on top; the shadow just before it, moved by the offset.
    const Rect text = rectOf(list[list.size() - 2]);
    const Rect shadow = rectOf(list[list.size() - 4]);
    EXPECT_EQ(shadow.origin, text.origin + engine::Vec2(3.f, -3.f));
    EXPECT_EQ(list[list.size() - 4].colors[0], Color4B(0, 0, 0, 100));
    label->disableEffect();
    EXPECT_EQ(drawn(label.get()).size(), 2u);
}

TEST_F(LabelBMFont, SetStringRelaysOut) {
    RefPtr<Label> label = make("A");
    label->setString("AB\nAB\nAB");
    EXPECT_EQ(label->getString(), "AB\nAB\nAB");
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(drawn(label.get()).size(), 6u);
    // An empty string has no line at all, rather than one blank line, so its height is 0 too.
    label->setString("");
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_EQ(label->getContentSize(), engine::Size::ZERO);
    EXPECT_EQ(drawn(label.get()).size(), 0u);
}

// The capture starts before the label is made, so the message is caught whether layout or drawing
// reports it.
TEST_F(LabelBMFont, MissingGlyphIsLoggedAndSkipped) {
    LogCapture log;
    RefPtr<Label> label = make("AZ");
    EXPECT_EQ(drawn(label.get()).size(), 1u);
    EXPECT_TRUE(log.contains("U+005A"));
}

// The result is a label and not null, so hasFont() is how a caller tells that loading failed.
TEST_F(LabelBMFont, MissingFontLeavesAnEmptyLabel) {
    LogCapture log;
    RefPtr<Label> label = Label::createWithBMFont(dir_.file("nothing-here.fnt"), "AB");
    ASSERT_TRUE(label) << "a missing font still gives a label";
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getString(), "AB");
    EXPECT_EQ(label->getContentSize(), engine::Size::ZERO);
    EXPECT_EQ(drawn(label.get()).size(), 0u);
    EXPECT_TRUE(log.contains("nothing-here.fnt"));
}

// Advances and kerning come from the .fnt text, so the width is known without the picture; the
// quads are what need the page.
TEST_F(LabelBMFont, MissingPageMeasuresButDrawsNothing) {
    TempDir other;
    const std::string fnt = other.write("nopage.fnt", text_test::testFontText("gone.png"));
    LogCapture log;
    RefPtr<Label> label = Label::createWithBMFont(fnt, "AB");
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 19.f);
    EXPECT_EQ(drawn(label.get()).size(), 0u);
    EXPECT_TRUE(log.contains("gone.png"));
}

TEST_F(LabelBMFont, GlyphsBeyondTheRealPictureAreNotDrawn) {
    // The file claims a 64×32 page, but the picture is 12×16: only 'A' (0..8 × 0..10) lies inside it.
    TempDir other;
    // Four bytes per pixel, all 255.
    std::vector<uint8_t> px(12 * 16 * 4, 255);
    ASSERT_TRUE(engine::Image::savePixelsToPNG(other.file("small.png"), 12, 16, px.data()));
    const std::string fnt = other.write("small.fnt", text_test::testFontText("small.png"));
    LogCapture log;
    RefPtr<Label> label = Label::createWithBMFont(fnt, "ABV");
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 1u);
    // A coordinate outside 0..1 would reach past the picture, so all corners of the one remaining
    // quad are checked.
    for (const engine::Vec2& uv : list[0].uv) {
        EXPECT_GE(uv.x, 0.f);
        EXPECT_LE(uv.x, 1.f);
        EXPECT_GE(uv.y, 0.f);
        EXPECT_LE(uv.y, 1.f);
    }
    EXPECT_TRUE(log.contains("outside their page"));
}

// Drawing must leave the layout as it was. The size check comes first because the loop indexes
// both lists by the length of a.
TEST_F(LabelBMFont, DrawingTwiceGivesTheSameQuads) {
    RefPtr<Label> label = make("AVB AB");
    DrawList a = drawn(label.get()), b = drawn(label.get());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(rectOf(a[i]), rectOf(b[i]));
}

}  // namespace
