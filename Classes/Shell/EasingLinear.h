#pragma once

/// \brief Linear motion: every form moves at one steady rate.
///
/// t is the elapsed time, b the start value, c the total change and d the duration (any unit, the same
/// for t and d). Each returns b at t = 0 and b + c at t = d; t is never clamped, so callers that need a
/// resting value clamp it themselves.
class Linear {
public:
    /// \brief The straight line c·t/d + b.
    static float easeNone(float t, float b, float c, float d);
    /// \brief The same straight line (kept so every family answers the same three calls).
    static float easeIn(float t, float b, float c, float d);
    /// \brief The same straight line.
    static float easeOut(float t, float b, float c, float d);
    /// \brief The same straight line.
    static float easeInOut(float t, float b, float c, float d);
};
