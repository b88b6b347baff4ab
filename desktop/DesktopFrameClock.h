#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/Clock.h"

/// \brief The wall clock of a simulated run: it starts at a given second and moves on by exactly one
/// frame (1/60 s) each time `nextFrame` is called, so a headless round of 60 game seconds takes only as
/// long as its frames take to compute, and a replay sees the same clock frame for frame.
class DesktopFrameClock final : public engine::Clock {
public:
    /// \brief A clock standing at `startSeconds` past the epoch, on the whole second.
    explicit DesktopFrameClock(int64_t startSeconds) : startMicros_(startSeconds * 1'000'000) {}

    /// \brief The reading: the start plus the frames counted so far.
    engine::ClockTime read() const override {
        const int64_t micros = startMicros_ + frameMicros();
        return {micros / 1'000'000, micros % 1'000'000};
    }
    /// \brief Moves the clock on by one frame.
    void nextFrame() { ++frames_; }
    /// \brief Frames counted since the start.
    int64_t frames() const { return frames_; }

private:
    // Counted from the start rather than summed, so 60 frames are one second to the microsecond.
    int64_t frameMicros() const {
        return static_cast<int64_t>(std::llround(static_cast<double>(frames_) * 1e6 / 60.0));
    }

    int64_t startMicros_;
    int64_t frames_ = 0;
};
