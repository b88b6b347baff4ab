/*
 * Eases along a sine wave whose height grows or decays by powers of two, with both end values
 * returned before the wave is worked out.
 */
#include "Shell/EasingElastic.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;

double powerOfTwo(float exponent) {
    return std::pow(2.0, static_cast<double>(exponent));
}
double wave(float t, float d, float s, float p) {
    return std::sin(static_cast<double>((t * d - s) * kTwoPi / p));
}
}  // namespace

// The amplitude is the change itself (a = c), so the quarter-period shift s = p/4 starts the wave at zero.

float Elastic::easeIn(float t, float b, float c, float d) {
    // Without this the formula would start at about b - 0.0005c, since 2^-10 times a sine of 0.5
    // is left over.
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float a = c;
    const float s = p / 4;
    t -= 1;
    return static_cast<float>(-(a * powerOfTwo(10 * t) * wave(t, d, s, p)) + b);
}

float Elastic::easeOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float a = c;
    const float s = p / 4;
    return static_cast<float>(a * powerOfTwo(-10 * t) * wave(t, d, s, p) + c + b);
}

float Elastic::easeInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    const float p = d * 0.45f;
    const float a = c;
    const float s = p / 4;
    t -= 1;
    // The wave is -1 at t = 0, the midpoint, because s is a quarter period, so both branches give
    // b + c/2 there and join.
    if (t < 0) return static_cast<float>(-0.5 * (a * powerOfTwo(10 * t) * wave(t, d, s, p)) + b);
    return static_cast<float>(a * powerOfTwo(-10 * t) * wave(t, d, s, p) * 0.5 + c + b);
}
