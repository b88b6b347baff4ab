#include "Shell/EasingCirc.h"

#include <cmath>

// Past the end the root has no real value, so the result is NaN there; callers clamp t first.

float Circ::easeIn(float t, float b, float c, float d) {
    t /= d;
    return static_cast<float>(-c * (std::sqrt(static_cast<double>(1 - t * t)) - 1) + b);
}

float Circ::easeOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return static_cast<float>(c * std::sqrt(static_cast<double>(1 - t * t)) + b);
}

float Circ::easeInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return static_cast<float>(-c / 2 * (std::sqrt(static_cast<double>(1 - t * t)) - 1) + b);
    t -= 2;
    return static_cast<float>(c / 2 * (std::sqrt(static_cast<double>(1 - t * t)) + 1) + b);
}
