/*
 * Compares the engine's easing curves with reference formulas computed in double precision. A
 * table pairs each curve with its reference, and one test walks the table, checking the ends
 * exactly and points between them within a tolerance. The other tests pin single values worked out
 * by hand, the joints of the bounce curve, and how far the back and elastic curves leave the range
 * from 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/actions/Tween.h"

namespace {

namespace tween = engine::tween;
constexpr double kPi = std::numbers::pi;
constexpr double kS = 1.70158;

// Reference curves written out from the textbook formulas, independently of the engine's code.
double refBounceOut(double t) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1/2.75. The later arcs bottom out
    // at 0.75, 0.9375 and 0.984375 and come back to 1 where they meet.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
double refElasticOut(double t, double p) {
    // The offset p/4 puts the sine at -1 when t is 0, so the curve starts at 1 - 1 = 0 for any
    // period.
    return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}
double refElasticIn(double t, double p) {
    // The same curve mirrored, 1 - refElasticOut(1 - t, p).
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}

struct Curve {
    std::string name;
    std::function<float(float)> fn;
    std::function<double(double)> ref;
};

// Functions that take an exponent or a period are wrapped in a lambda, since a default argument is
// not part of a function's type. The plain elastic calls expect a default period of 0.3.
std::vector<Curve> curves() {
    return {
        {"easeIn2", [](float t) { return tween::easeIn(t, 2); }, [](double t) { return t * t; }},
        {"easeOut2", [](float t) { return tween::easeOut(t, 2); }, [](double t) { return std::sqrt(t); }},
        {"easeInOut3", [](float t) { return tween::easeInOut(t, 3); },
         [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t); }},
        {"sineIn", tween::sineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sineOut", tween::sineOut, [](double t) { return std::sin(t * kPi / 2); }},
        {"sineInOut", tween::sineInOut, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
        {"backIn", tween::backIn, [](double t) { return t * t * ((kS + 1) * t - kS); }},
        {"backOut", tween::backOut,
         [](double t) { return 1 - (1 - t) * (1 - t) * ((kS + 1) * (1 - t) - kS); }},
        {"backInOut", tween::backInOut,
         [](double t) {
             // The overshoot is enlarged because each half of the curve is drawn at half height.
             // Both halves give 0.5 at t = 0.5.
             const double s = kS * 1.525;
             if (t < 0.5) return 2 * t * t * ((s + 1) * 2 * t - s);
             const double u = 2 * t - 2;
             return (u * u * ((s + 1) * u + s)) / 2 + 1;
         }},
        {"bounceIn", tween::bounceIn, [](double t) { return 1 - refBounceOut(1 - t); }},
        {"bounceOut", tween::bounceOut, refBounceOut},
        {"bounceInOut", tween::bounceInOut,
         [](double t) {
             return t < 0.5 ? (1 - refBounceOut(1 - 2 * t)) / 2 : refBounceOut(2 * t - 1) / 2 + 0.5;
         }},
        {"elasticIn", [](float t) { return tween::elasticIn(t); },
         [](double t) { return refElasticIn(t, 0.3); }},
        {"elasticOut", [](float t) { return tween::elasticOut(t); },
         [](double t) { return refElasticOut(t, 0.3); }},
        {"elasticOutP45", [](float t) { return tween::elasticOut(t, 0.45f); },
         [](double t) { return refElasticOut(t, 0.45); }},
        {"elasticInOut", [](float t) { return tween::elasticInOut(t); },
         [](double t) {
             const double p = 0.3, u = 2 * t - 1, w = std::sin((u - p / 4) * 2 * kPi / p);
             return u < 0 ? -0.5 * std::pow(2, 10 * u) * w : std::pow(2, -10 * u) * w * 0.5 + 1;
         }},
        {"exponentialIn", tween::exponentialIn, [](double t) { return std::pow(2, 10 * (t - 1)); }},
        {"exponentialOut", tween::exponentialOut, [](double t) { return 1 - std::pow(2, -10 * t); }},
    };
}

TEST(TweenTest, CurvesMatchTheirFormulasAndEndExactly) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // The ends are held to exact values apart from the references, some of which miss them:
        // 2^(10(t-1)) at 0 is about 0.001, not 0.
        EXPECT_EQ(c.fn(0.f), 0.f);
        EXPECT_EQ(c.fn(1.f), 1.f);
        // The points reach all four bounce arcs, for example 0.3, 0.5, 0.75 and 0.97. 0.36 lies
        // just before the first joint at about 0.3636, and 0.64 is its mirror for the bounce-in
        // curve.
        for (float t : {0.05f, 0.1f, 0.2f, 0.3f, 0.36f, 0.5f, 0.64f, 0.75f, 0.9f, 0.97f}) {
            EXPECT_NEAR(c.fn(t), c.ref(t), 2e-6) << "t=" << t;
        }
    }
}

TEST(TweenTest, KnownValues) {
    // 0.5 falls in the second arc: 7.5625 * (0.5 - 1.5/2.75)² is 0.015625, plus 0.75.
    EXPECT_NEAR(tween::bounceOut(0.5f), 0.765625, 1e-6);
    EXPECT_NEAR(tween::backIn(0.5f), 0.25 * (2.70158 * 0.5 - 1.70158), 1e-6);
    EXPECT_NEAR(tween::sineIn(0.5f), 1 - std::sqrt(0.5), 1e-6);
    // At t = p/4 the sine term is zero.
    EXPECT_NEAR(tween::elasticOut(0.075f), 1.0, 1e-6);
    EXPECT_NEAR(tween::exponentialIn(0.5f), 1.0 / 32, 1e-7);
}

TEST(TweenTest, BounceSegmentsJoinUp) {
    for (double edge : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        SCOPED_TRACE(edge);
        // The curve has a corner at each joint, so the two sides differ a little. The steepest
        // slope there is about 5.5, which over 1e-4 moves the value by far less than 2e-3.
        EXPECT_NEAR(tween::bounceOut(static_cast<float>(edge - 1e-4)),
                    tween::bounceOut(static_cast<float>(edge + 1e-4)), 2e-3);
        EXPECT_NEAR(tween::bounceOut(static_cast<float>(edge)), 1.0, 1e-5);
    }
}

TEST(TweenTest, BackAndElasticOvershootWhereExpected) {
    float lowest = 1.f, highest = 0.f, springHigh = 0.f;
    // Leaves out 0 and 1, where the curves are pinned. The back curves go about 0.1 beyond the
    // range; the elastic one is near 1 + 2^-1.5, about 1.35, at t = 0.15.
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.f;
        lowest = std::min(lowest, tween::backIn(t));
        highest = std::max(highest, tween::backOut(t));
        springHigh = std::max(springHigh, tween::elasticOut(t));
    }
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(highest, 1.09f);
    EXPECT_GT(springHigh, 1.3f);
}

}  // namespace
