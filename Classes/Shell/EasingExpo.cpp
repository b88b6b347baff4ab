/*
 * Exponential easing on powers of two.
 */
#include "Shell/EasingExpo.h"

#include <cmath>

// 2^(±10·…) never quite reaches 0 or 1, so the ends are pinned exactly.

float Expo::easeIn(float t, float b, float c, float d) {
    // At t = 0 the power is 2^-10, about 0.001c too much; at t = d it is exactly 1, so that end
    // needs no test.
    if (t == 0) return b;
    return static_cast<float>(c * std::pow(2.0, static_cast<double>(10 * (t / d - 1))) + b);
}

float Expo::easeOut(float t, float b, float c, float d) {
    if (t == d) return b + c;
    return static_cast<float>(c * (-std::pow(2.0, static_cast<double>(-10 * t / d)) + 1) + b);
}

float Expo::easeInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return static_cast<float>(c / 2 * std::pow(2.0, static_cast<double>(10 * (t - 1))) + b);
    // Restarts the exponent at 0, where this half gives b + c/2 and meets the first.
    t -= 1;
    return static_cast<float>(c / 2 * (-std::pow(2.0, static_cast<double>(-10 * t)) + 2) + b);
}
