#include "Shell/EasingBack.h"

namespace {
// How far the motion overshoots; the in-out form uses it × 1.525 so each half overshoots as much.
constexpr float kOvershoot = 1.70158f;
constexpr float kOvershootInOut = 2.5949095f;
}  // namespace

float Back::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * ((kOvershoot + 1) * t - kOvershoot) + b;
}

float Back::easeOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((kOvershoot + 1) * t + kOvershoot) + 1) + b;
}

float Back::easeInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((kOvershootInOut + 1) * t - kOvershootInOut)) + b;
    t -= 2;
    return c / 2 * (t * t * ((kOvershootInOut + 1) * t + kOvershootInOut) + 2) + b;
}
