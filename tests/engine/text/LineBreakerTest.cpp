/*
 * Checks the line breaker and the UTF-8 decoder it works with, without fonts or labels. Text is
 * decoded to code points, breakLines splits them into index ranges using a width callback, and the
 * helpers turn the ranges back into strings to compare. The callback is monoWidth, whose round
 * numbers let each case be checked by counting characters. The breaker's tests also cover the
 * widths it reports and how often it measures, and the decoder's tests cover malformed bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"
#include "support/CaseName.h"

using engine::LineBreaker;
using engine::TextLine;

namespace {

// Every character 10 wide, except 'W' (20) so that cuts inside words are not just counting.
float monoWidth(const std::u32string& s, size_t b, size_t e) {
    float w = 0.f;
    // b and e are a half-open range of code points, so an empty range is 0 wide and "aW" is 10 +
    // 20 = 30.
    for (size_t i = b; i < e; ++i) w += s[i] == U'W' ? 20.f : 10.f;
    return w;
}

std::vector<std::string> breakToStrings(const std::string& text, float width) {
    std::u32string cps = engine::utf8ToCodepoints(text);
    // The lines are index ranges into cps, not copies of the text, so the callback and the
    // conversion below must use the same string, and it has to stay alive until both are done.
    auto lines =
        LineBreaker::breakLines(cps, width, [&](size_t b, size_t e) { return monoWidth(cps, b, e); });
    std::vector<std::string> out;
    for (const TextLine& l : lines)
        out.push_back(engine::codepointsToUtf8(cps.data() + l.begin, l.end - l.begin));
    return out;
}

struct BreakCase {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.what;
}

class LineBreakerCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakerCases, BreaksAsExpected) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakToStrings(c.text, c.width), c.lines) << c.what;
}

// A line that fits exactly is kept: "aaa bbb" is 70 and stays whole at 70, but breaks at 60. For
// "aWWa" at 40, "aW" is 30 and another W would make 50, so the cut falls there. "ab abcdefgh" does
// not use the room left after "ab"; the long word starts on its own line and is cut from there. At
// width 5 each line still takes one character, without which the breaker would never reach the
// end.
INSTANTIATE_TEST_SUITE_P(
    LineBreaker, LineBreakerCases,
    ::testing::Values(
        BreakCase{"empty text has no line", "", 100.f, {}},
        BreakCase{"no width: only newlines break", "aaa bbb ccc", 0.f, {"aaa bbb ccc"}},
        BreakCase{"fits on one line", "aaa bbb", 70.f, {"aaa bbb"}},
        BreakCase{"breaks at the space, space dropped", "aaa bbb", 60.f, {"aaa", "bbb"}},
        BreakCase{"greedy fill", "aa bb cc dd", 50.f, {"aa bb", "cc dd"}},
        BreakCase{"several spaces are one break", "aaa    bbb", 40.f, {"aaa", "bbb"}},
        BreakCase{"over-long word is cut", "abcdefghij", 40.f, {"abcd", "efgh", "ij"}},
        BreakCase{"cut honours wide glyphs", "aWWa", 40.f, {"aW", "Wa"}},
        BreakCase{
            "long word after a short one starts a new line", "ab abcdefgh", 40.f, {"ab", "abcd", "efgh"}},
        BreakCase{"narrower than one glyph still progresses", "abc", 5.f, {"a", "b", "c"}},
        BreakCase{"newline forces a break", "aa\nbb", 100.f, {"aa", "bb"}},
        BreakCase{"blank line kept", "aa\n\nbb", 100.f, {"aa", "", "bb"}},
        BreakCase{"trailing newline starts an empty line", "aa\n", 100.f, {"aa", ""}},
        BreakCase{"wrapping inside paragraphs", "aaa bbb\nccc ddd", 40.f, {"aaa", "bbb", "ccc", "ddd"}},
        BreakCase{"trailing spaces of a wrapped paragraph vanish", "aaa bbb   ", 40.f, {"aaa", "bbb"}},
        BreakCase{"multi-byte characters count once",
                  "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9",
                  30.f,
                  {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}}),
    test_support::NamedBy<&BreakCase::what>());

// "aaa bW" would be 30 + 10 + 30 = 70, over 45, so it breaks at the space. The reported 30 for
// "aaa" shows that neither the dropped space nor the newline counts towards a line's width.
TEST(LineBreaker, ReportsTheMeasuredWidthOfEachLine) {
    std::u32string cps = engine::utf8ToCodepoints("aaa bW\nc");
    auto lines = LineBreaker::breakLines(cps, 45.f, [&](size_t b, size_t e) { return monoWidth(cps, b, e); });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].width, 30.f);
    EXPECT_FLOAT_EQ(lines[1].width, 30.f);  // "bW"
    EXPECT_FLOAT_EQ(lines[2].width, 10.f);
    for (const TextLine& l : lines) EXPECT_LE(l.width, 45.f);
}

// Measuring a TrueType run shapes it, which is the dear part of laying out text: a wrapped line's width
// is the one measured when it was found to fit, so no run is measured twice.
TEST(LineBreaker, MeasuresNoRunTwice) {
    std::u32string cps = engine::utf8ToCodepoints("aa bb cc dd ee\nabcdefghij ab");
    // Each range the breaker asks about is noted here, in the order asked.
    std::vector<std::pair<size_t, size_t>> asked;
    auto lines = LineBreaker::breakLines(cps, 50.f, [&](size_t b, size_t e) {
        asked.emplace_back(b, e);
        return monoWidth(cps, b, e);
    });
    // "aa bb" fills 50 exactly. The ten letters are cut into two runs of 50, and "fghij ab" would
    // be 80, so "ab" goes on a line of its own.
    ASSERT_EQ(lines.size(), 6u);  // "aa bb", "cc dd", "ee", "abcde", "fghij", "ab"
    EXPECT_FLOAT_EQ(lines[0].width, 50.f);
    EXPECT_FLOAT_EQ(lines[2].width, 20.f);
    // Sorting brings equal ranges next to each other, which is what adjacent_find needs to see a
    // repeat.
    std::sort(asked.begin(), asked.end());
    const auto twice = std::adjacent_find(asked.begin(), asked.end());
    // The message is evaluated only when the check fails, so twice is not dereferenced while it
    // equals end().
    EXPECT_EQ(twice, asked.end()) << "the run [" << twice->first << ", " << twice->second
                                  << ") was measured twice";
}

// One element of codepoints stands for one character however many bytes it took, so the four-byte
// case expects a single element.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::u32string codepoints;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.what;
}

class Utf8Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Cases, Decodes) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(engine::utf8ToCodepoints(c.bytes), c.codepoints) << c.what;
}

// A malformed sequence gives one U+FFFD, not one per byte: the two overlong bytes and the three
// surrogate bytes each become a single mark. A byte that can't continue a sequence is not
// swallowed, so the A after \xE2 survives. Literals are split before b and A because those are hex
// digits and would join the escape.
INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Cases,
                         ::testing::Values(Utf8Case{"ascii", "Ab", U"Ab"},
                                           Utf8Case{"two bytes", "\xC3\xA9", U"\u00E9"},
                                           Utf8Case{"three bytes", "\xE2\x82\xAC", U"\u20AC"},
                                           Utf8Case{"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                                           Utf8Case{"stray continuation",
                                                    "a\x80"
                                                    "b",
                                                    U"a\uFFFDb"},
                                           Utf8Case{"truncated at the end", "a\xE2\x82", U"a\uFFFD"},
                                           Utf8Case{"broken sequence resumes at the next byte",
                                                    "\xE2"
                                                    "A",
                                                    U"\uFFFDA"},
                                           Utf8Case{"overlong form", "\xC0\xAF", U"\uFFFD"},
                                           Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD"},
                                           Utf8Case{"invalid lead byte", "\xFF", U"\uFFFD"}),
                         test_support::NamedBy<&Utf8Case::what>());

// The text has characters of one, two, three and four bytes. Only valid text comes back unchanged,
// since a malformed byte is lost once it has become U+FFFD.
TEST(Utf8, RoundTripsValidText) {
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    std::u32string cps = engine::utf8ToCodepoints(text);
    EXPECT_EQ(engine::codepointsToUtf8(cps.data(), cps.size()), text);
}

}  // namespace
