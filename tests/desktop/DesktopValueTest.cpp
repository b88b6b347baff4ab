/*
 * These tests fix how a DesktopValue made as one kind reads as another. The first runs a table of
 * values through the integer, boolean and display conversions, and the others cover texts, type
 * names and equality. A conversion reports success by its return value and hands the result over
 * through a reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/DesktopValue.h"

namespace {

// asInt and asBool count only where intOk and boolOk are true; in the other rows they are fillers.
struct Case {
    const char* what;
    DesktopValue value;
    bool intOk;
    int32_t asInt;
    bool boolOk;
    bool asBool;
    const char* display;
};

TEST(DesktopValue, ReadsAsEachKindTheWayTheGameExpects) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integers outside 32 bits clamp instead of wrapping: 1 << 40 is 1099511627776 and reads as
    // 2147483647, while the display text keeps the full number. Doubles drop their fraction
    // towards zero, so -2.9 gives -2. NaN has no integer reading but still counts as true.
    const Case cases[] = {
        {"int", DesktopValue::ofInt(42), true, 42, true, true, "42"},
        {"zero", DesktopValue::ofInt(0), true, 0, true, false, "0"},
        {"negative", DesktopValue::ofInt(-7), true, -7, true, true, "-7"},
        {"wide int clamps", DesktopValue::ofInt(int64_t{1} << 40), true, std::numeric_limits<int32_t>::max(),
         true, true, "1099511627776"},
        {"very negative clamps", DesktopValue::ofInt(-(int64_t{1} << 40)), true,
         std::numeric_limits<int32_t>::min(), true, true, "-1099511627776"},
        // The game reads its boolean power-up flags as integers.
        {"bool true", DesktopValue::ofBool(true), true, 1, true, true, "1"},
        {"bool false", DesktopValue::ofBool(false), true, 0, true, false, "0"},
        {"double truncates", DesktopValue::ofDouble(2.9), true, 2, true, true, "2.9"},
        {"negative double truncates", DesktopValue::ofDouble(-2.9), true, -2, true, true, "-2.9"},
        {"huge double clamps", DesktopValue::ofDouble(1e300), true, std::numeric_limits<int32_t>::max(), true,
         true, "1e+300"},
        {"nan is no integer", DesktopValue::ofDouble(nan), false, 0, true, true, "nan"},
        {"text is no number", DesktopValue::ofString("12"), false, 0, false, false, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 is no expected result in the table, so a conversion that claims success without
        // writing anything is caught.
        int32_t i = 99;
        EXPECT_EQ(c.value.toInt(i), c.intOk);
        if (c.intOk) {
            EXPECT_EQ(i, c.asInt);
        }
        bool b = false;
        EXPECT_EQ(c.value.toBool(b), c.boolOk);
        if (c.boolOk) {
            EXPECT_EQ(b, c.asBool);
        }
        EXPECT_EQ(c.value.displayText(), c.display);
    }
}

TEST(DesktopValue, TextsStayTextsAndNumbersNeverBecomeTexts) {
    std::string s = "unchanged";
    EXPECT_FALSE(DesktopValue::ofInt(5).toString(s));
    // A refused conversion must leave the caller's variable as it was.
    EXPECT_EQ(s, "unchanged");
    EXPECT_TRUE(DesktopValue::ofString("").toString(s));
    EXPECT_EQ(s, "");
    double d = 0;
    // Texts are not parsed, even when they look like numbers, whereas a boolean does read as 1.0.
    EXPECT_FALSE(DesktopValue::ofString("1.5").toDouble(d));
    EXPECT_TRUE(DesktopValue::ofBool(true).toDouble(d));
    EXPECT_EQ(d, 1.0);
}

TEST(DesktopValue, TypeNamesRoundTripAndUnknownNamesAreRefused) {
    for (DesktopValue::Type t : {DesktopValue::Type::Int, DesktopValue::Type::Double,
                                 DesktopValue::Type::Bool, DesktopValue::Type::String}) {
        DesktopValue::Type back = DesktopValue::Type::Int;
        ASSERT_TRUE(DesktopValue::typeFromName(DesktopValue::typeName(t), back));
        EXPECT_EQ(back, t);
    }
    DesktopValue::Type out = DesktopValue::Type::Bool;
    EXPECT_FALSE(DesktopValue::typeFromName("float", out));
    EXPECT_FALSE(DesktopValue::typeFromName("", out));
    // Neither refused name may have touched the output.
    EXPECT_EQ(out, DesktopValue::Type::Bool);
}

TEST(DesktopValue, EqualityLooksAtKindAndContents) {
    EXPECT_EQ(DesktopValue::ofInt(1), DesktopValue::ofInt(1));
    // Both read as the integer 1, yet they differ in kind and so are not equal.
    EXPECT_FALSE(DesktopValue::ofInt(1) == DesktopValue::ofBool(true));
    EXPECT_FALSE(DesktopValue::ofString("a") == DesktopValue::ofString("b"));
    EXPECT_EQ(DesktopValue::ofDouble(0.5), DesktopValue::ofDouble(0.5));
}

}  // namespace
