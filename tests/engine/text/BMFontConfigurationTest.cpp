/*
 * Checks how bitmap font descriptions in text form become glyph, page and kerning tables, and what
 * happens when the text is damaged. Tests that read through a file use create, which shares
 * results by path and so needs purgeCachedData first when a fresh parse matters; the others pass
 * text straight to createWithString along with a folder and a name. Damage is covered by a table
 * of small broken inputs, then by a repeatable stream of random ones. In both, a null
 * configuration is an acceptable outcome, while any configuration that does come back must hold
 * glyphs that lie within its page.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TextTestSupport.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/BMFontConfiguration.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

using engine::BMFontConfiguration;
using test_support::LogCapture;
using text_test::TempDir;

namespace {

TEST(BMFontConfiguration, ParsesEveryPartOfARealFile) {
    TempDir dir;
    const std::string fnt = text_test::writeTestFont(dir);
    // Configurations are shared by path, so the cache is emptied to make sure the file just
    // written is the one parsed.
    BMFontConfiguration::purgeCachedData();
    auto cfg = BMFontConfiguration::create(fnt);
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->getFace(), "Test Sans");
    EXPECT_EQ(cfg->getFontSize(), 14);
    EXPECT_EQ(cfg->getLineHeight(), 16);
    EXPECT_EQ(cfg->getBase(), 12);
    EXPECT_EQ(cfg->getScaleW(), 64);
    EXPECT_EQ(cfg->getScaleH(), 32);
    ASSERT_EQ(cfg->getPageCount(), 1u);
    EXPECT_EQ(cfg->getPagePath(0), dir.file("testfont.png")) << "pages are found beside the .fnt";
    // A page index past the end gives an empty string, which the glyph checks further down rely on
    // to spot an undeclared page.
    EXPECT_EQ(cfg->getPagePath(1), "");
    EXPECT_EQ(cfg->getGlyphCount(), 4u);

    const engine::BMFontGlyph* b = cfg->getGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, engine::Rect(8, 0, 7, 10));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 9);
    EXPECT_EQ(b->page, 0);
    EXPECT_EQ(cfg->getGlyph('Z'), nullptr);

    // Kerning depends on order: A before V and V before A are separate entries, and a pair that
    // isn't listed gives 0 rather than an error.
    EXPECT_EQ(cfg->getKerning('A', 'V'), -2);
    EXPECT_EQ(cfg->getKerning('V', 'A'), -3);
    EXPECT_EQ(cfg->getKerning('A', 'B'), 0);
    EXPECT_EQ(cfg->getKerningCount(), 2u);
}

TEST(BMFontConfiguration, CachesPerFileUntilPurged) {
    TempDir dir;
    const std::string fnt = text_test::writeTestFont(dir);
    BMFontConfiguration::purgeCachedData();
    auto first = BMFontConfiguration::create(fnt);
    auto second = BMFontConfiguration::create(fnt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    BMFontConfiguration::purgeCachedData();
    auto third = BMFontConfiguration::create(fnt);
    ASSERT_TRUE(third);
    // The first configuration is still held here, so its address can't be reused and differing
    // pointers prove that a new object was built.
    EXPECT_NE(first.get(), third.get());
}

TEST(BMFontConfiguration, MissingFileIsLoggedAndReported) {
    LogCapture log;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> missing;
    files->setStrictResources(true);
    files->setMissingResourceHandler([&](const std::string& name) { missing.push_back(name); });
    auto cfg = BMFontConfiguration::create("Fonts/NoSuchFont.fnt");
    // The handler captures a local vector by reference and the file service outlives this test, so
    // both settings are undone before the first assertion that could return early.
    files->setMissingResourceHandler(nullptr);
    files->setStrictResources(false);
    EXPECT_FALSE(cfg);
    EXPECT_TRUE(log.contains("NoSuchFont.fnt"));
    // This must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_FALSE(missing.empty());
    EXPECT_NE(missing.front().find("NoSuchFont.fnt"), std::string::npos);
}

// A valid start for most cases: one 32 by 32 page with id 0, so a case can add a single bad line
// and know that line is the cause.
const char* kHeader =
    "info face=\"X\" size=10\n"
    "common lineHeight=12 base=9 scaleW=32 scaleH=32 pages=1\n"
    "page id=0 file=\"p.png\"\n";

struct HostileCase {
    const char* what;
    std::string text;
    bool usable;         // a configuration comes back
    size_t glyphs;       // how many glyphs survive (when usable)
    const char* logged;  // part of the expected log line; null when nothing needs saying
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as
// HostileCase; without it a failure would not show the readable label.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.what;
}

class HostileFnt : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFnt, IsSkippedWithALogLineNeverACrash) {
    const HostileCase& c = GetParam();
    LogCapture log;
    auto cfg = BMFontConfiguration::createWithString(c.text, "/fonts", "hostile.fnt");
    EXPECT_EQ(bool(cfg), c.usable) << c.what;
    if (cfg) {
        EXPECT_EQ(cfg->getGlyphCount(), c.glyphs) << c.what;
        // What survives is safe to use: inside the declared page and on a page that exists.
        for (uint32_t id = 0; id < 128; ++id) {
            const engine::BMFontGlyph* g = cfg->getGlyph(id);
            // Ids without a glyph and glyphs with no area are passed over, since nothing would be
            // drawn from the page for them.
            if (!g || g->rect.size.width == 0.f || g->rect.size.height == 0.f) continue;
            EXPECT_LE(g->rect.getMaxX(), float(cfg->getScaleW())) << c.what;
            EXPECT_LE(g->rect.getMaxY(), float(cfg->getScaleH())) << c.what;
            EXPECT_FALSE(cfg->getPagePath(g->page).empty()) << c.what;
        }
    }
    if (c.logged) {
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": expected a log line with '" << c.logged << "'";
    } else {
        // A case with no expected text demands silence: a single captured line fails it.
        EXPECT_TRUE(log.lines().empty()) << c.what << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

// The one glyph expected to survive in the usable cases, which is why they count 1. Being a
// std::string, it also lets the const char* header be joined with +; two plain literals could not
// be, hence the std::string(kHeader) wrappers below.
const std::string kGoodChar = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";

// A bad char or page line costs only itself, so the good glyph still loads; without a page or a
// usable glyph there is no configuration at all. Some values sit just past a limit: x=30 with
// width 8 ends at 38 on a page 32 wide, and 1114112 is one above the last Unicode code point.
INSTANTIATE_TEST_SUITE_P(
    BMFontConfiguration, HostileFnt,
    ::testing::Values(
        HostileCase{"empty file", "", false, 0, "no page"},
        HostileCase{"binary format", std::string("BMF\x03\x01\x02", 6), false, 0, "binary"},
        HostileCase{"no page line", "common lineHeight=12 scaleW=32 scaleH=32 pages=1\n" + kGoodChar, false,
                    0, "no page"},
        HostileCase{"letters where a number goes",
                    kHeader + kGoodChar + "char id=66 x=zz y=0 width=4 height=4 xadvance=5 page=0\n", true, 1,
                    "bad line"},
        HostileCase{"junk after the digits", kHeader + kGoodChar + "char id=66 x=1 y=0 width=4px height=4\n",
                    true, 1, "bad line"},
        HostileCase{"number too large for int",
                    kHeader + kGoodChar + "char id=99999999999999999999 x=0 y=0\n", true, 1, "bad line"},
        HostileCase{"code point out of range",
                    kHeader + kGoodChar + "char id=1114112 x=0 y=0 width=1 height=1\n", true, 1, "bad line"},
        HostileCase{"glyph outside the page",
                    kHeader + kGoodChar + "char id=66 x=30 y=0 width=8 height=4 xadvance=5 page=0\n", true, 1,
                    "outside the page"},
        HostileCase{"negative size", kHeader + kGoodChar + "char id=66 x=0 y=0 width=-4 height=4 page=0\n",
                    true, 1, "bad line"},
        HostileCase{"glyph on a page nobody declared",
                    kHeader + kGoodChar + "char id=66 x=0 y=0 width=4 height=4 page=3\n", true, 1,
                    "missing page"},
        HostileCase{
            "huge counts are only hints",
            std::string(kHeader) + "chars count=2000000000\n" + kGoodChar + "kernings count=99999999999\n",
            true, 1, nullptr},
        HostileCase{"huge page count",
                    "common lineHeight=12 scaleW=32 scaleH=32 pages=100000000\n"
                    "page id=0 file=\"p.png\"\n" +
                        kGoodChar,
                    true, 1, "bad line"},
        HostileCase{"page id far away",
                    std::string(kHeader) + "page id=4000000000 file=\"q.png\"\n" + kGoodChar, true, 1,
                    "bad line"},
        HostileCase{"no glyph survives", std::string(kHeader) + "char id=x\n", false, 0, "no usable glyph"},
        HostileCase{"no line height",
                    "info size=0\ncommon scaleW=32 scaleH=32\npage id=0 file=\"p.png\"\n" + kGoodChar, true,
                    1, "no line height"}),
    test_support::NamedBy<&HostileCase::what>());

TEST(BMFontConfiguration, UnterminatedQuoteKeepsTheRestOfTheLine) {
    // The page file runs to the end of its line; the next line is still read.
    auto cfg = BMFontConfiguration::createWithString(
        "page id=0 file=\"p.png\ncommon lineHeight=12\n" + kGoodChar, "/fonts", "quote.fnt");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->getPagePath(0), "/fonts/p.png");
    EXPECT_EQ(cfg->getLineHeight(), 12);
}

// Size -18 is stored as 18, and that value then stands in for the missing line height.
TEST(BMFontConfiguration, WithoutALineHeightFallsBackToTheSize) {
    auto cfg = BMFontConfiguration::createWithString(
        "info size=-18\ncommon scaleW=32 scaleH=32\npage id=0 file=\"p.png\"\n" + kGoodChar, "",
        "noheight.fnt");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->getFontSize(), 18) << "negative sizes mean 'match character height'";
    EXPECT_EQ(cfg->getLineHeight(), 18);
}

TEST(BMFontConfiguration, RandomBytesNeverCrash) {
    LogCapture quiet;
    // A fixed pseudo-random walk over bytes and tokens that the parser cares about.
    const char* tokens[] = {"char ", "page ", "common ", "kerning ", "id=", "x=",          "width=",
                            "\"",    "=",     " ",       "\n",       "-",   "99999999999", "0",
                            "7",     "file=", "page=",   "\r",       "\t",  "first=",      "amount="};
    // The fixed seed gives the same 200 texts on every run, so a failure can be reproduced.
    uint32_t s = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text = kHeader;
        for (int i = 0; i < 200; ++i) {
            // Unsigned arithmetic wraps modulo 2^32 by definition. The first step turns 12345 into
            // 87628868, which is not a multiple of 5; its upper half is 1337, and 1337 % 21 = 14
            // picks the token "7".
            s = s * 1664525u + 1013904223u;
            if (s % 5 == 0) {
                // Raw bytes can include zero and values above 127, which the token list never
                // supplies.
                text.push_back(char(s >> 24));
            } else {
                text += tokens[(s >> 16) % (sizeof(tokens) / sizeof(tokens[0]))];
            }
        }
        auto cfg = BMFontConfiguration::createWithString(text, "/f", "random.fnt");
        if (cfg) {
            for (uint32_t id = 0; id < 256; ++id) {
                const engine::BMFontGlyph* g = cfg->getGlyph(id);
                if (g && g->rect.size.width > 0.f && g->rect.size.height > 0.f) {
                    EXPECT_GE(g->rect.origin.x, 0.f);
                    // Without a positive declared width there is no page edge to compare against,
                    // so the limit becomes 1073741824.
                    EXPECT_LE(g->rect.getMaxX(), float(cfg->getScaleW() > 0 ? cfg->getScaleW() : 1 << 30));
                }
            }
        }
    }
}

}  // namespace
