#pragma once

/// \brief Elastic easing: springs around the end value (or the start, for easeIn) before it comes to rest.
///
/// t is the elapsed time, b the start value, c the total change and d the duration (any unit, the same
/// for t and d). Each returns b at t = 0 and b + c at t = d; t is never clamped, so callers that need a
/// resting value clamp it themselves.
class Elastic {
public:
    /// \brief Starts slowly and speeds up.
    static float easeIn(float t, float b, float c, float d);
    /// \brief Starts fast and slows down.
    static float easeOut(float t, float b, float c, float d);
    /// \brief Speeds up over the first half and slows down over the second.
    static float easeInOut(float t, float b, float c, float d);
};
