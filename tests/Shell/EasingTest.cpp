/*
 * Holds the easing curves to known numbers through the one signature they share: time, start b,
 * change c and duration d. One table of function pointers is run over four spans to check the ends
 * and the middle; a second table holds fractions of the change at chosen fractions of the
 * duration. Expected values are built as b plus a fraction of c, and the tolerances in those loops
 * grow with the sizes of b and c, so one row serves every span. The other tests ask for exact
 * ends, a tighter match on one dip, and values outside the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Shell/EasingBack.h"
#include "Shell/EasingBounce.h"
#include "Shell/EasingCirc.h"
#include "Shell/EasingCubic.h"
#include "Shell/EasingElastic.h"
#include "Shell/EasingExpo.h"
#include "Shell/EasingLinear.h"
#include "Shell/EasingQuad.h"
#include "Shell/EasingQuart.h"
#include "Shell/EasingQuint.h"
#include "Shell/EasingSine.h"

namespace {

using EaseFn = float (*)(float, float, float, float);

// The name does more than label failures: the middle test searches it for "InOut" and "Linear" to
// choose which functions it applies to, so a new entry must follow the same naming.
struct Named {
    const char* name;
    EaseFn fn;
};

// Built on the first call and shared by the tests that loop over it. A function left out of this
// list gets no check of its ends or its middle.
const std::vector<Named>& allFunctions() {
    static const std::vector<Named> all = {
        {"Back::easeIn", &Back::easeIn},
        {"Back::easeOut", &Back::easeOut},
        {"Back::easeInOut", &Back::easeInOut},
        {"Bounce::easeIn", &Bounce::easeIn},
        {"Bounce::easeOut", &Bounce::easeOut},
        {"Bounce::easeInOut", &Bounce::easeInOut},
        {"Circ::easeIn", &Circ::easeIn},
        {"Circ::easeOut", &Circ::easeOut},
        {"Circ::easeInOut", &Circ::easeInOut},
        {"Cubic::easeIn", &Cubic::easeIn},
        {"Cubic::easeOut", &Cubic::easeOut},
        {"Cubic::easeInOut", &Cubic::easeInOut},
        {"Elastic::easeIn", &Elastic::easeIn},
        {"Elastic::easeOut", &Elastic::easeOut},
        {"Elastic::easeInOut", &Elastic::easeInOut},
        {"Expo::easeIn", &Expo::easeIn},
        {"Expo::easeOut", &Expo::easeOut},
        {"Expo::easeInOut", &Expo::easeInOut},
        {"Linear::easeNone", &Linear::easeNone},
        {"Linear::easeIn", &Linear::easeIn},
        {"Linear::easeOut", &Linear::easeOut},
        {"Linear::easeInOut", &Linear::easeInOut},
        {"Quad::easeIn", &Quad::easeIn},
        {"Quad::easeOut", &Quad::easeOut},
        {"Quad::easeInOut", &Quad::easeInOut},
        {"Quart::easeIn", &Quart::easeIn},
        {"Quart::easeOut", &Quart::easeOut},
        {"Quart::easeInOut", &Quart::easeInOut},
        {"Quint::easeIn", &Quint::easeIn},
        {"Quint::easeOut", &Quint::easeOut},
        {"Quint::easeInOut", &Quint::easeInOut},
        {"Sine::easeIn", &Sine::easeIn},
        {"Sine::easeOut", &Sine::easeOut},
        {"Sine::easeInOut", &Sine::easeInOut},
    };
    return all;
}

// Start, change and duration combinations: plain, offset and falling, and a long duration.
struct Span {
    float b, c, d;
};
// The second span falls from 10 to 6 and the third climbs from -250 to 750 in under one unit of
// time. No change is zero, which keeps every tolerance derived from c above zero.
const Span kSpans[] = {{0.f, 1.f, 1.f}, {10.f, -4.f, 2.f}, {-250.f, 1000.f, 0.75f}, {3.f, 7.f, 30.f}};

TEST(EasingTest, EveryFunctionStartsAtBAndEndsAtBPlusC) {
    for (const Named& f : allFunctions()) {
        for (const Span& s : kSpans) {
            // The allowance follows the size of the numbers, as float rounding does: 0.00001 for
            // the first span, but 0.0125 for the third, where b is -250 and c is 1000.
            const float tolerance = 1e-5f * std::fabs(s.c) + 1e-5f * std::fabs(s.b);
            EXPECT_NEAR(f.fn(0.f, s.b, s.c, s.d), s.b, tolerance) << f.name << " at t = 0, d = " << s.d;
            EXPECT_NEAR(f.fn(s.d, s.b, s.c, s.d), s.b + s.c, tolerance) << f.name << " at t = d, d = " << s.d;
        }
    }
}

TEST(EasingTest, PinnedEndsAreExact) {
    // The exponential and elastic forms special-case their ends rather than trusting pow and sin.
    EXPECT_EQ(Expo::easeIn(0.f, 5.f, 3.f, 2.f), 5.f);
    // The end is 5 + 3 = 8, which a float holds exactly, so plain equality is fair. Expo::easeIn
    // is pinned here only at its start and Expo::easeOut only at its end; their other ends are
    // held to the tolerance of the test above.
    EXPECT_EQ(Expo::easeOut(2.f, 5.f, 3.f, 2.f), 8.f);
    EXPECT_EQ(Expo::easeInOut(0.f, 5.f, 3.f, 2.f), 5.f);
    EXPECT_EQ(Expo::easeInOut(2.f, 5.f, 3.f, 2.f), 8.f);
    EXPECT_EQ(Elastic::easeIn(0.f, 5.f, 3.f, 2.f), 5.f);
    EXPECT_EQ(Elastic::easeIn(2.f, 5.f, 3.f, 2.f), 8.f);
    EXPECT_EQ(Elastic::easeOut(0.f, 5.f, 3.f, 2.f), 5.f);
    EXPECT_EQ(Elastic::easeOut(2.f, 5.f, 3.f, 2.f), 8.f);
    EXPECT_EQ(Elastic::easeInOut(0.f, 5.f, 3.f, 2.f), 5.f);
    EXPECT_EQ(Elastic::easeInOut(2.f, 5.f, 3.f, 2.f), 8.f);
}

TEST(EasingTest, InOutFormsPassTheMiddleAtHalfTheChange) {
    for (const Named& f : allFunctions()) {
        const std::string name = f.name;
        // One-sided curves are skipped because they are not halfway at half time: Quad::easeIn has
        // made only 0.25 of the change by then. The Linear functions stay in whatever their
        // suffix, since a straight line is always halfway there.
        if (name.find("InOut") == std::string::npos && name.find("Linear") == std::string::npos) continue;
        for (const Span& s : kSpans) {
            // For b = 10, c = -4 and d = 2 this asks for 8 at t = 1.
            EXPECT_NEAR(f.fn(s.d / 2, s.b, s.c, s.d), s.b + s.c / 2,
                        1e-4f * (std::fabs(s.c) + std::fabs(s.b)))
                << f.name << ", d = " << s.d;
        }
    }
}

// Values inside the run, as fractions of the change at fractions of the duration (worked out from the
// equations by hand, to catch a wrong constant or a swapped branch).
struct Sample {
    const char* name;
    EaseFn fn;
    float x;          // t / d
    double expected;  // (value − b) / c
};

TEST(EasingTest, SampleValuesInsideTheRun) {
    // Many rows check each other. Bounce::easeOut at half time lies in the second arc: 7.5625 ×
    // (0.5 − 1.5 / 2.75)² + 0.75 = 0.765625. easeIn is its mirror, 1 − 0.765625 = 0.234375, and
    // easeInOut at a quarter is half of that, 0.1171875. Likewise Back::easeOut at 0.8 is 1 minus
    // Back::easeIn at 0.2.
    const Sample samples[] = {
        {"Bounce::easeOut half time", &Bounce::easeOut, 0.5f, 0.765625},
        {"Bounce::easeOut first arc", &Bounce::easeOut, 0.2f, 0.3025},
        {"Bounce::easeOut third arc", &Bounce::easeOut, 0.85f, 0.94515625},
        {"Bounce::easeIn half time", &Bounce::easeIn, 0.5f, 0.234375},
        {"Bounce::easeInOut quarter", &Bounce::easeInOut, 0.25f, 0.1171875},
        {"Bounce::easeInOut three quarters", &Bounce::easeInOut, 0.75f, 0.8828125},
        {"Back::easeIn dips below the start", &Back::easeIn, 0.2f, -0.04645056},
        {"Back::easeOut overshoots the end", &Back::easeOut, 0.8f, 1.04645056},
        {"Back::easeInOut first half", &Back::easeInOut, 0.25f, -0.09968184},
        {"Back::easeInOut second half", &Back::easeInOut, 0.75f, 1.09968184},
        {"Quad::easeIn", &Quad::easeIn, 0.5f, 0.25},
        {"Quad::easeOut", &Quad::easeOut, 0.5f, 0.75},
        {"Quad::easeInOut first half", &Quad::easeInOut, 0.25f, 0.125},
        {"Quad::easeInOut second half", &Quad::easeInOut, 0.75f, 0.875},
        {"Cubic::easeIn", &Cubic::easeIn, 0.5f, 0.125},
        {"Cubic::easeOut", &Cubic::easeOut, 0.5f, 0.875},
        {"Cubic::easeInOut second half", &Cubic::easeInOut, 0.75f, 0.9375},
        {"Quart::easeIn", &Quart::easeIn, 0.5f, 0.0625},
        {"Quart::easeOut", &Quart::easeOut, 0.5f, 0.9375},
        {"Quart::easeInOut second half", &Quart::easeInOut, 0.75f, 0.96875},
        {"Quint::easeIn", &Quint::easeIn, 0.5f, 0.03125},
        {"Quint::easeOut", &Quint::easeOut, 0.5f, 0.96875},
        {"Quint::easeInOut second half", &Quint::easeInOut, 0.75f, 0.984375},
        {"Sine::easeIn", &Sine::easeIn, 0.5f, 0.29289322},
        {"Sine::easeOut", &Sine::easeOut, 0.25f, 0.38268343},
        {"Sine::easeInOut", &Sine::easeInOut, 0.25f, 0.14644661},
        {"Expo::easeIn", &Expo::easeIn, 0.5f, 0.03125},
        {"Expo::easeOut", &Expo::easeOut, 0.3f, 0.875},
        {"Expo::easeInOut first half", &Expo::easeInOut, 0.25f, 0.015625},
        {"Expo::easeInOut second half", &Expo::easeInOut, 0.75f, 0.984375},
        {"Circ::easeIn", &Circ::easeIn, 0.5f, 0.13397460},
        {"Circ::easeOut", &Circ::easeOut, 0.5f, 0.86602540},
        {"Circ::easeInOut first half", &Circ::easeInOut, 0.25f, 0.06698730},
        {"Circ::easeInOut second half", &Circ::easeInOut, 0.75f, 0.93301270},
        {"Elastic::easeIn", &Elastic::easeIn, 0.5f, -0.015625},
        {"Elastic::easeIn late", &Elastic::easeIn, 0.75f, 0.08838835},
        {"Elastic::easeOut", &Elastic::easeOut, 0.5f, 1.015625},
        {"Elastic::easeOut early", &Elastic::easeOut, 0.25f, 0.91161165},
        {"Elastic::easeInOut first half", &Elastic::easeInOut, 0.25f, 0.011969},
        {"Elastic::easeInOut second half", &Elastic::easeInOut, 0.75f, 0.988031},
        {"Linear::easeNone", &Linear::easeNone, 0.3f, 0.3},
    };
    for (const Sample& s : samples) {
        for (const Span& span : kSpans) {
            // The fraction x is turned into a time of this span. Quad::easeIn at x = 0.5 on the
            // span 10, -4, 2 is called with t = 1 and must give 10 − 4 × 0.25 = 9.
            const float value = s.fn(s.x * span.d, span.b, span.c, span.d);
            // The margin must also cover the rounding of the table: the Elastic::easeInOut rows
            // carry only six decimals.
            EXPECT_NEAR(value, span.b + span.c * s.expected, 2e-5 * (std::fabs(span.c) + std::fabs(span.b)))
                << s.name << " with b = " << span.b << ", c = " << span.c << ", d = " << span.d;
        }
    }
}

// A large change makes the dip easy to measure: the value falls to about 53.55, and taking off b
// and dividing by c gives back -0.04645. The margin is tighter than in the sample table, so a
// slightly wrong overshoot constant shows up here.
TEST(EasingTest, BackInDipsToFourSignificantDigits) {
    // At a fifth of the way it sits 0.04645 × c below the start.
    EXPECT_NEAR((Back::easeIn(0.2f, 100.f, 1000.f, 1.f) - 100.f) / 1000.f, -0.04645, 0.000005);
}

TEST(EasingTest, PastTheEndTheFormulasKeepGoing) {
    // Nothing clamps: a straight line stays straight...
    EXPECT_NEAR(Linear::easeNone(2.f, 10.f, 5.f, 1.f), 20.f, 1e-5f);
    // t / d is 3 / 2, so the line has covered one and a half times the change.
    EXPECT_NEAR(Linear::easeInOut(3.f, 0.f, 1.f, 2.f), 1.5f, 1e-5f);
    // The same holds before the start: t / d = -0.5 gives a value below b.
    EXPECT_NEAR(Linear::easeIn(-1.f, 0.f, 1.f, 2.f), -0.5f, 1e-5f);
    // ...and the last bounce arc rises beyond the end value and keeps rising.
    const float atEnd = Bounce::easeOut(1.f, 0.f, 1.f, 1.f);
    // On the last arc this is 7.5625 × (1.2 − 2.625 / 2.75)² + 0.984375 = 1.44, well clear of the
    // 0.05 margin above the end value.
    const float past = Bounce::easeOut(1.2f, 0.f, 1.f, 1.f);
    const float further = Bounce::easeOut(1.5f, 0.f, 1.f, 1.f);
    EXPECT_GT(past, atEnd + 0.05f);
    EXPECT_GT(further, past);
    // The same arc at 1.5 works out as 2.25 + 0.984375 = 3.234375.
    EXPECT_NEAR(further, 7.5625 * std::pow(1.5 - 2.625 / 2.75, 2) + 0.984375, 1e-4);
    // A power keeps growing too.
    EXPECT_NEAR(Quad::easeIn(2.f, 0.f, 1.f, 1.f), 4.f, 1e-5f);
}

}  // namespace
