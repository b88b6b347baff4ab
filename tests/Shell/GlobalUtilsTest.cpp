#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Shell/GlobalUtils.h"

namespace {

struct FormatCase {
    long value;
    const char* text;
};

TEST(GlobalUtilsTest, FormatsFiguresAsTheScreensShowThem) {
    const FormatCase cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1'000, "1,000"},
        {1'234, "1,234"},
        {99'999, "99,999"},
        {100'000, "100.00K"},
        {123'456, "123.45K"},
        {999'999, "999.99K"},
        {1'000'000, "1.00M"},
        // The single-precision quotient is 1.0499999…, so the hundredths truncate to 04.
        {1'050'000, "1.04M"},
        {1'234'567, "1.23M"},
        {12'345'678, "12.34M"},
        // 999,999,999 becomes 1,000,000,000 in single precision before the division.
        {999'999'999, "1,000.00M"},
        {1'000'000'000, "1.00B"},
        {2'147'483'647, "2.14B"},
        // Hundredths below ten keep their leading zero.
        {1'090'000'000, "1.09B"},
        {5'000'000'000'000, "5,000.00B"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(GlobalUtils::getFormatedNumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(GlobalUtilsTest, NegativeFiguresReadAsMinusTheirMagnitude) {
    const FormatCase cases[] = {
        {-1, "-1"},
        {-1'234, "-1,234"},
        {-123'456, "-123.45K"},
        {-1'050'000, "-1.04M"},
        {-2'147'483'647, "-2.14B"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(GlobalUtils::getFormatedNumberText(c.value), c.text) << "value " << c.value;
    }
    // The most negative figure has no positive twin in a long; it must still come out whole.
    const std::string lowest = GlobalUtils::getFormatedNumberText(LONG_MIN);
    ASSERT_FALSE(lowest.empty());
    EXPECT_EQ(lowest.front(), '-');
    EXPECT_EQ(lowest.back(), 'B');
    EXPECT_EQ(lowest, std::string("-").append(GlobalUtils::getFormatedNumberText(LONG_MAX)));
}

}  // namespace
