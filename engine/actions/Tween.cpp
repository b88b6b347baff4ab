/*
 * Maps linear progress to eased progress with stateless functions. The In curves start slowly, the
 * Out curves end slowly, and the InOut curves join a half-size version of both at 0.5. Back and
 * elastic curves leave the 0 to 1 range on the way, so callers must accept such values.
 */
#include "engine/actions/Tween.h"

#include <cmath>
#include <numbers>

namespace engine::tween {

// Worked in double so that the end points come out exact in float.
namespace {
constexpr double kPi = std::numbers::pi;

double bounce(double t) {
    // This is 2.75 squared, so the first parabola reaches 1 exactly at t = 1 / 2.75. The later
    // arcs are shifted to touch 1 at both of their ends, with low points at 0.75, 0.9375 and
    // 0.984375.
    constexpr double k = 7.5625;
    if (t < 1.0 / 2.75) return k * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

double back(double t, double s) {
    // Gives 0 at t = 0 and 1 at t = 1; with positive s it is negative while t is below s / (s +
    // 1).
    return t * t * ((s + 1.0) * t - s);
}

double period(float p) {
    // A zero or negative period falls back to the default, which also keeps the elastic curves
    // from dividing by zero.
    return p > 0.f ? static_cast<double>(p) : static_cast<double>(kElasticPeriod);
}
}  // namespace

float easeIn(float t, float rate) {
    return static_cast<float>(std::pow(static_cast<double>(t), rate));
}

float easeOut(float t, float rate) {
    // The inverse of easeIn: at rate 2, easeIn takes 0.5 to 0.25 and this takes 0.25 back to 0.5.
    return static_cast<float>(std::pow(static_cast<double>(t), 1.0 / static_cast<double>(rate)));
}

float easeInOut(float t, float rate) {
    double u = 2.0 * t;
    if (u < 1.0) return static_cast<float>(0.5 * std::pow(u, rate));
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875, mirrored about the middle.
    return static_cast<float>(1.0 - 0.5 * std::pow(2.0 - u, rate));
}

float sineIn(float t) {
    return static_cast<float>(1.0 - std::cos(t * kPi / 2.0));
}
float sineOut(float t) {
    return static_cast<float>(std::sin(t * kPi / 2.0));
}
float sineInOut(float t) {
    return static_cast<float>(-0.5 * (std::cos(kPi * t) - 1.0));
}

float backIn(float t) {
    return static_cast<float>(back(t, kBackOvershoot));
}

float backOut(float t) {
    double u = static_cast<double>(t) - 1.0;
    double s = kBackOvershoot;
    return static_cast<float>(u * u * ((s + 1.0) * u + s) + 1.0);
}

float backInOut(float t) {
    const double s = static_cast<double>(kBackOvershoot) * 1.525;
    double u = 2.0 * t;
    if (u < 1.0) return static_cast<float>(back(u, s) / 2.0);
    u -= 2.0;
    return static_cast<float>((u * u * ((s + 1.0) * u + s)) / 2.0 + 1.0);
}

float bounceOut(float t) {
    return static_cast<float>(bounce(t));
}
float bounceIn(float t) {
    // bounceOut turned round in both time and value.
    return static_cast<float>(1.0 - bounce(1.0 - t));
}

float bounceInOut(float t) {
    double u = 2.0 * t;
    if (u < 1.0) return static_cast<float>(0.5 * (1.0 - bounce(1.0 - u)));
    return static_cast<float>(0.5 * bounce(u - 1.0) + 0.5);
}

float elasticIn(float t, float p) {
    // The formula leaves a small remainder at one end, so both ends are returned as they are.
    if (t == 0.f || t == 1.f) return t;
    const double per = period(p);
    double u = static_cast<double>(t) - 1.0;
    return static_cast<float>(-std::pow(2.0, 10.0 * u) * std::sin((u - per / 4.0) * 2.0 * kPi / per));
}

float elasticOut(float t, float p) {
    if (t == 0.f || t == 1.f) return t;
    const double per = period(p);
    double u = t;
    return static_cast<float>(std::pow(2.0, -10.0 * u) * std::sin((u - per / 4.0) * 2.0 * kPi / per) + 1.0);
}

float elasticInOut(float t, float p) {
    if (t == 0.f || t == 1.f) return t;
    const double per = period(p);
    double u = 2.0 * t - 1.0;
    double wave = std::sin((u - per / 4.0) * 2.0 * kPi / per);
    // At u = 0 the wave is -1, so both halves meet at 0.5.
    if (u < 0.0) return static_cast<float>(-0.5 * std::pow(2.0, 10.0 * u) * wave);
    return static_cast<float>(std::pow(2.0, -10.0 * u) * wave * 0.5 + 1.0);
}

float exponentialIn(float t) {
    // The power is still 2^-10, about 0.001, at t = 0, hence the exact zero.
    return t == 0.f ? 0.f : static_cast<float>(std::pow(2.0, 10.0 * (static_cast<double>(t) - 1.0)));
}

float exponentialOut(float t) {
    return t == 1.f ? 1.f : static_cast<float>(1.0 - std::pow(2.0, -10.0 * static_cast<double>(t)));
}

}  // namespace engine::tween
