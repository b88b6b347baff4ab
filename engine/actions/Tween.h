#pragma once
// Plain easing curves: progress 0..1 in, eased progress out (0 → 0 and 1 → 1; some overshoot between).

namespace engine::tween {

/// \brief Back curves' overshoot.
inline constexpr float kBackOvershoot = 1.70158f;
/// \brief Elastic curves' default period.
inline constexpr float kElasticPeriod = 0.3f;

/// \brief t raised to `rate`.
float easeIn(float t, float rate);
/// \brief t raised to 1 / `rate`.
float easeOut(float t, float rate);
/// \brief `easeIn` for the first half, its mirror for the second.
float easeInOut(float t, float rate);

/// \brief 1 - cos(t·π/2).
float sineIn(float t);
/// \brief sin(t·π/2).
float sineOut(float t);
/// \brief -(cos(π·t) - 1) / 2.
float sineInOut(float t);

/// \brief t²((s+1)t - s): pulls back a little before going.
float backIn(float t);
/// \brief Overshoots the end a little and settles back.
float backOut(float t);
/// \brief Both, with the overshoot scaled by 1.525.
float backInOut(float t);

/// \brief Mirror of `bounceOut`.
float bounceIn(float t);
/// \brief Lands and bounces three times (the 7.5625 four-segment curve).
float bounceOut(float t);
float bounceInOut(float t);

/// \brief Winds up with growing oscillations.
float elasticIn(float t, float period = kElasticPeriod);
/// \brief 2^(-10t)·sin((t - p/4)·2π/p) + 1.
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticPeriod);

/// \brief 2^(10(t-1)), exactly 0 at 0.
float exponentialIn(float t);
/// \brief 1 - 2^(-10t), exactly 1 at 1.
float exponentialOut(float t);

}  // namespace engine::tween
