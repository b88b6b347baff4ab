/*
 * Checks how a label lays out and rasterises TrueType text, with DejaVu Sans as the font. Expected
 * widths and line heights come from a Ruler that asks SDL_ttf itself, so the tests hold no fixed
 * glyph metrics. Layout is read straight from the label, while quads and the text texture appear
 * once drawn() has run, and the texture's pixels are made later still, when pixels() is called.
 * Tests that look at pixels therefore have to draw first. The last tests cover fonts that can't be
 * loaded, sizes that are refused and system font names.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/Label.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

using engine::AffineTransform;
using engine::Color4B;
using engine::DrawList;
using engine::Label;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using test_support::LogCapture;
using text_test::kDejaVu;

namespace {

// Words are parted by single spaces and there is no newline, so line breaks in the tests come from
// the width alone.
const std::string kSentence =
    "The quick brown fox jumps over the lazy dog while the cat watches from the fence";

// Widths measured here with SDL_ttf directly, not through the label, so the label's layout is checked
// against an independent ruler.
class Ruler {
public:
    // The library is started only if nobody has done so yet, and is left running when the ruler
    // goes. If starting it or opening the font fails, font_ stays null and ok() says so.
    explicit Ruler(int size) {
        if (TTF_WasInit() == 0) TTF_Init();
        font_ = TTF_OpenFont(kDejaVu, size);
    }
    ~Ruler() {
        if (font_) TTF_CloseFont(font_);
    }
    // A copy would close the same font a second time.
    Ruler(const Ruler&) = delete;
    Ruler& operator=(const Ruler&) = delete;
    bool ok() const { return font_ != nullptr; }
    // Needs an open font, which the fixture's SetUp asserts. An empty string counts as 0 without
    // asking SDL_ttf.
    int width(const std::string& s) const {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    // The distance from one baseline to the next, which the label is expected to use as its line
    // height.
    int lineSkip() const { return TTF_FontLineSkip(font_); }

private:
    TTF_Font* font_ = nullptr;
};

// The >> operator skips runs of whitespace, so the word lists of a wrapped text and of its source
// can be compared whatever spaces the breaks dropped.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Drawing is also what gives the label its texture, so some tests call this and ignore the list.
DrawList drawn(Label* label) {
    DrawList list;
    label->draw(list, AffineTransform::IDENTITY);
    return list;
}

// Leftmost and rightmost columns with any ink in the label's pixels (-1 when blank).
std::pair<int, int> inkColumns(const engine::Texture2D* texture) {
    const engine::Image* img = texture ? texture->pixels() : nullptr;
    int lo = -1, hi = -1;
    if (!img) return {lo, hi};
    // Columns are scanned left to right and each is left at its first inked pixel, so lo keeps the
    // first hit and hi ends on the last. Alpha of 64 or less is taken as the faint edge of a glyph
    // and not as ink.
    for (int x = 0; x < img->getWidth(); ++x)
        for (int y = 0; y < img->getHeight(); ++y)
            if (img->pixelAt(x, y).a > 64) {
                if (lo < 0) lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

class LabelTTF : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use ruler_
    // without checking it.
    void SetUp() override { ASSERT_TRUE(ruler_.ok()) << "DejaVu Sans is needed at " << kDejaVu; }
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    // Has to match the size given to labels whose widths are compared with it, which is 24.
    Ruler ruler_{24};
};

// A height of 0 leaves the box open downward: the label is as tall as its lines, yet exactly 200
// wide even where the lines are shorter.
TEST_F(LabelTTF, WrapsInsideTheBoxWithEveryLineFitting) {
    const float box = 200.f;
    RefPtr<Label> label = Label::createWithTTF(kSentence, kDejaVu, 24, Size(box, 0));
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->hasFont());
    std::vector<std::string> lines = label->getLines();
    ASSERT_GE(lines.size(), 3u);
    std::vector<std::string> rejoined;
    for (const std::string& line : lines) {
        EXPECT_LE(ruler_.width(line), int(box)) << "'" << line << "'";
        for (const std::string& w : words(line)) rejoined.push_back(w);
    }
    EXPECT_EQ(rejoined, words(kSentence)) << "breaks fall between words, nothing lost";
    // Greedy: the next line's first word would not have fitted on the line before.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(ruler_.width(lines[i] + " " + words(lines[i + 1]).front()), int(box)) << i;
    }
    EXPECT_EQ(label->getContentSize().width, box);
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(lines.size()) * float(ruler_.lineSkip()));
}

// One label is resized in place, so this also shows that setDimensions lays the text out again. A
// narrower box may keep the line count but must not lower it.
TEST_F(LabelTTF, LineCountGrowsAsTheBoxNarrows) {
    RefPtr<Label> label = Label::createWithTTF(kSentence, kDejaVu, 24);
    ASSERT_EQ(label->getStringNumLines(), 1);
    int previous = 1;
    for (float width : {700.f, 400.f, 250.f, 150.f, 90.f}) {
        label->setDimensions(width, 0.f);
        const int lines = label->getStringNumLines();
        EXPECT_GE(lines, previous) << "width " << width;
        for (const std::string& line : label->getLines()) EXPECT_LE(ruler_.width(line), int(width)) << line;
        previous = lines;
    }
    EXPECT_GE(previous, 8);
}

// The word has no space to break at, so it is cut between letters. Joining the pieces with nothing
// between them gives the word back, which means no hyphen is added and no letter lost.
TEST_F(LabelTTF, OverLongWordsAreCutToFit) {
    const std::string word = "Pneumonoultramicroscopic";
    RefPtr<Label> label = Label::createWithTTF(word, kDejaVu, 24, Size(80, 0));
    std::vector<std::string> lines = label->getLines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(ruler_.width(line), 80) << line;
        joined += line;
    }
    EXPECT_EQ(joined, word);
}

// The empty third line takes up a full line height, so the block is four lines tall.
TEST_F(LabelTTF, NewlinesForceBreaks) {
    RefPtr<Label> label = Label::createWithTTF("one\ntwo\n\nfour", kDejaVu, 24);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"one", "two", "", "four"}));
    EXPECT_FLOAT_EQ(label->getContentSize().height, 4.f * float(ruler_.lineSkip()));
    EXPECT_FLOAT_EQ(label->getContentSize().width,
                    float(std::max(ruler_.width("four"), ruler_.width("two"))));
}

TEST_F(LabelTTF, Utf8TextIsMeasuredAsTheFontDraws) {
    // The literal is split before the 5 because a hex escape takes in all hex digits that follow,
    // and \xAC5 would be read as one escape.
    const std::string text =
        "Caf\xC3\xA9 \xE2\x82\xAC"
        "5";
    RefPtr<Label> label = Label::createWithTTF(text, kDejaVu, 24);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(label->getLineRect(0).size.width, float(ruler_.width(text)));
}

// The bitmap font tests have an AlignCase with other fields; the unnamed namespaces keep the two
// types apart if both files are linked into one program.
struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
};

void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << c.name;
}

class LabelTTFAlign : public LabelTTF, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelTTFAlign, PlacesTheLineInTheBoxAndInThePixels) {
    const AlignCase c = GetParam();
    const float bw = 300.f, bh = 200.f;
    RefPtr<Label> label = Label::createWithTTF("Hello", kDejaVu, 24, Size(bw, bh), c.h, c.v);
    const float w = float(ruler_.width("Hello")), lh = float(ruler_.lineSkip());
    // The slack bw - w goes wholly to the right, is halved, or goes wholly to the left of the
    // line.
    const float x = c.h == TextHAlignment::LEFT ? 0.f : c.h == TextHAlignment::CENTER ? (bw - w) / 2 : bw - w;
    // This is the line's upper edge with y growing upward. With a line height of 28, say, it would
    // be 200 at the top, 200 - 86 = 114 in the centre and 28 at the bottom.
    const float top = c.v == TextVAlignment::TOP      ? bh
                      : c.v == TextVAlignment::CENTER ? bh - (bh - lh) / 2
                                                      : lh;
    EXPECT_EQ(label->getContentSize(), Size(bw, bh));
    EXPECT_FLOAT_EQ(label->getLineRect(0).origin.x, x);
    EXPECT_FLOAT_EQ(label->getLineRect(0).getMaxY(), top);

    // The pixels agree: ink starts near the line's left edge and ends before its right edge.
    DrawList list = drawn(label.get());
    // The whole text is a single quad, where a bitmap font emits one per glyph.
    ASSERT_EQ(list.size(), 1u);
    // The texture covers the whole box at one pixel per unit, so ink columns compare directly with
    // x in the label. The tolerance allows for the blank margin a glyph has beside its ink.
    auto [lo, hi] = inkColumns(label->getTextTexture());
    ASSERT_GE(lo, 0);
    EXPECT_NEAR(lo, x, 4.0);
    EXPECT_LE(hi, x + w + 1);
}

INSTANTIATE_TEST_SUITE_P(
    LabelTTF, LabelTTFAlign,
    ::testing::Values(AlignCase{"LeftTop", TextHAlignment::LEFT, TextVAlignment::TOP},
                      AlignCase{"CentreCentre", TextHAlignment::CENTER, TextVAlignment::CENTER},
                      AlignCase{"RightBottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM}),
    test_support::NamedBy<&AlignCase::name>());

// Size::ZERO means no box, so the longer line sets the width and the short one is shifted by half
// of the difference.
TEST_F(LabelTTF, CentredLinesEachSitMidBlock) {
    RefPtr<Label> label =
        Label::createWithTTF("a much longer line\nshort", kDejaVu, 24, Size::ZERO, TextHAlignment::CENTER);
    const float wide = float(ruler_.width("a much longer line")), narrow = float(ruler_.width("short"));
    EXPECT_FLOAT_EQ(label->getContentSize().width, wide);
    EXPECT_FLOAT_EQ(label->getLineRect(1).origin.x, (wide - narrow) / 2);
}

// Follows one label through its stages: layout makes no texture, the first draw makes a texture
// without pixels, and pixels() fills it. From then on hasDecodedPixels() is the probe: it stays
// true while the pixels still fit the text and turns false once a draw has replaced them.
TEST_F(LabelTTF, PixelsAreMadeWhenARendererAsksAndOnlyAfterChanges) {
    RefPtr<Label> label = Label::createWithTTF("Score 10", kDejaVu, 24);
    EXPECT_EQ(label->getTextTexture(), nullptr) << "layout alone makes no texture";
    EXPECT_GT(label->getContentSize().width, 0.f);

    DrawList first = drawn(label.get());
    // A counted reference, because the texture is still used after the label is released below.
    RefPtr<engine::Texture2D> made = label->getTextTexture();
    ASSERT_TRUE(made);
    // Sizes are rounded up so that a fraction of a pixel at the edge still has room.
    EXPECT_EQ(made->getPixelsWide(), int(std::ceil(label->getContentSize().width)));
    EXPECT_EQ(made->getPixelsHigh(), int(std::ceil(label->getContentSize().height)));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].texture, made.get());
    EXPECT_FALSE(made->hasDecodedPixels()) << "a draw list that no one renders needs no pixels";
    ASSERT_NE(made->pixels(), nullptr);
    // The bytes are copied because later text changes remake the pixels.
    const std::vector<uint8_t> ten(made->pixels()->getData(),
                                   made->pixels()->getData() + made->pixels()->getDataLength());

    drawn(label.get());
    EXPECT_TRUE(made->hasDecodedPixels()) << "no new pixels per frame";

    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setColor(engine::Color3B(255, 255, 0));
    DrawList tinted = drawn(label.get());
    EXPECT_TRUE(made->hasDecodedPixels()) << "colour rides on the vertices";
    // Text colour times tint, channel by channel: (255, 0, 0) by (255, 255, 0) leaves red, with no
    // new pixels needed.
    EXPECT_EQ(tinted[0].colors[0], Color4B(255, 0, 0, 255));

    label->setString("Score 10");
    drawn(label.get());
    EXPECT_TRUE(made->hasDecodedPixels()) << "the same text is no change";

    label->setString("Score 11");
    drawn(label.get());
    ASSERT_EQ(label->getTextTexture(), made.get()) << "one texture, new pixels";
    EXPECT_FALSE(made->hasDecodedPixels());
    ASSERT_NE(made->pixels(), nullptr);
    const std::vector<uint8_t> eleven(made->pixels()->getData(),
                                      made->pixels()->getData() + made->pixels()->getDataLength());
    EXPECT_NE(eleven, ten);

    // Pixels asked for after the label has gone are still those of the text it showed.
    label->setString("Score 12");
    drawn(label.get());
    // The label goes before the pixels of "Score 12" were asked for, so the texture must be able
    // to make them alone. Comparing with eleven rules out pixels left over from the text before.
    label = nullptr;
    ASSERT_NE(made->pixels(), nullptr);
    EXPECT_NE(std::vector<uint8_t>(made->pixels()->getData(),
                                   made->pixels()->getData() + made->pixels()->getDataLength()),
              eleven);
}

TEST_F(LabelTTF, PixelsAreWhiteInkOnClear) {
    RefPtr<Label> label = Label::createWithTTF("H", kDejaVu, 40);
    // The texture is null until the first draw, so this has to come before getTextTexture().
    drawn(label.get());
    const engine::Image* img = label->getTextTexture()->pixels();
    ASSERT_NE(img, nullptr);
    int inked = 0, clear = 0;
    for (int y = 0; y < img->getHeight(); ++y) {
        for (int x = 0; x < img->getWidth(); ++x) {
            Color4B p = img->pixelAt(x, y);
            // Red is full even where alpha is 0. The colour comes from the vertices, and a black
            // background would bring dark fringes into the smoothed edges.
            EXPECT_EQ(p.r, 255);
            // Only the two extremes are counted; partly covered edge pixels belong to neither.
            if (p.a == 255) ++inked;
            if (p.a == 0) ++clear;
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_GT(clear, inked);
}

// The outline is one enlarged quad, not the eight copies per glyph of a bitmap font. It reaches 3
// out on both sides, so it is 6 wider than the text, and being first in the list it lies behind.
TEST_F(LabelTTF, OutlineDrawsABiggerCopyBehind) {
    RefPtr<Label> label = Label::createWithTTF("Go", kDejaVu, 24);
    label->enableOutline(Color4B(0, 0, 0, 255), 3);
    DrawList list = drawn(label.get());
    ASSERT_EQ(list.size(), 2u);
    const float textW = list[1].corners[1].x - list[1].corners[0].x;
    const float outlineW = list[0].corners[1].x - list[0].corners[0].x;
    EXPECT_FLOAT_EQ(outlineW, textW + 6.f);
    EXPECT_EQ(list[0].colors[0], Color4B(0, 0, 0, 255));
    label->enableShadow();
    EXPECT_EQ(drawn(label.get()).size(), 3u);
    label->disableEffect();
    EXPECT_EQ(drawn(label.get()).size(), 1u);
}

TEST_F(LabelTTF, SizeAndLineHeightRelayOut) {
    RefPtr<Label> label = Label::createWithTTF("Size", kDejaVu, 24);
    const float small = label->getContentSize().width;
    label->setSystemFontSize(48);
    // The factor is below 2 because glyph widths are rounded at each size and need not double
    // exactly.
    EXPECT_GT(label->getContentSize().width, small * 1.8f);
    label->setLineHeight(100.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 100.f);
}

TEST_F(LabelTTF, MissingFontLeavesAnEmptyLabelAndIsReported) {
    LogCapture log;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> missing;
    files->setStrictResources(true);
    // The handler refers to the local vector and FileUtils is shared by the whole process, so both
    // settings are undone before the first ASSERT. An early return between setting and undoing
    // would leave a dangling reference and strict mode to later tests.
    files->setMissingResourceHandler([&](const std::string& name) { missing.push_back(name); });
    RefPtr<Label> label = Label::createWithTTF("Hi", "Fonts/NotThere.ttf", 24);
    files->setMissingResourceHandler(nullptr);
    files->setStrictResources(false);
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_EQ(drawn(label.get()).size(), 0u);
    EXPECT_TRUE(log.contains("NotThere.ttf"));
    // One failed load is reported once, not once per place that looked for the file.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("NotThere.ttf"), std::string::npos);
}

// Here the file is found and it is opening it as a font that fails, a different path from a
// missing file.
TEST_F(LabelTTF, NotAFontFileIsLoggedNotFatal) {
    text_test::TempDir dir;
    const std::string fake = dir.write("fake.ttf", "this is not a font");
    LogCapture log;
    RefPtr<Label> label = Label::createWithTTF("Hi", fake, 24);
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->hasFont());
    EXPECT_TRUE(log.contains("fake.ttf"));
}

TEST_F(LabelTTF, BadSizesAreRefused) {
    LogCapture log;
    // NaN is listed apart because it fails every ordered comparison, so a test such as size <= 0
    // would let it through.
    for (float size : {0.f, -5.f, std::nanf("")}) {
        RefPtr<Label> label = Label::createWithTTF("Hi", kDejaVu, size);
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->hasFont()) << size;
    }
    EXPECT_TRUE(log.contains("font size"));
}

// "Marker Felt" comes out as wide as DejaVu Sans at the same size, which shows the fallback. In
// the last case "Hello" has no space and is wider than 50, so it must be cut inside the word to
// give more than one line.
TEST_F(LabelTTF, SystemFontsFallBackToDejaVu) {
    RefPtr<Label> plain = Label::createWithSystemFont("Hello", "Marker Felt", 24);
    ASSERT_TRUE(plain->hasFont());
    EXPECT_FLOAT_EQ(plain->getContentSize().width, float(ruler_.width("Hello")));
    RefPtr<Label> bold = Label::createWithSystemFont("Hello", "Arial-BoldMT", 24);
    ASSERT_TRUE(bold->hasFont());
    EXPECT_GT(bold->getContentSize().width, plain->getContentSize().width) << "bold names get the bold face";
    RefPtr<Label> path = Label::createWithSystemFont("Hello", kDejaVu, 24, Size(50, 0));
    EXPECT_GT(path->getStringNumLines(), 1) << "a resolvable name is used as a file, with the box";
}

}  // namespace
