#include "Shell/EasingSine.h"

#include <cmath>

namespace {
// The short forms the tuning was made with; the trig itself runs in double.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.570796325f;
}  // namespace

float Sine::easeIn(float t, float b, float c, float d) {
    return static_cast<float>(-c * std::cos(static_cast<double>(t / d * kHalfPi)) + c + b);
}

float Sine::easeOut(float t, float b, float c, float d) {
    return static_cast<float>(c * std::sin(static_cast<double>(t / d * kHalfPi)) + b);
}

float Sine::easeInOut(float t, float b, float c, float d) {
    return static_cast<float>(-c / 2 * (std::cos(static_cast<double>(kPi * t / d)) - 1) + b);
}
