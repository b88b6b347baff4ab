#pragma once
#include "engine/core/Clock.h"

namespace engine::testing {

/// \brief A wall clock that moves only when told: by the harness with every frame, or by hand.
class FakeClock final : public Clock {
public:
    /// \brief Starts at `seconds` past the epoch.
    explicit FakeClock(int64_t seconds = 1'700'000'000) : micros_(seconds * 1'000'000) {}
    ClockTime read() const override { return {micros_ / 1'000'000, micros_ % 1'000'000}; }
    void advanceMicroseconds(int64_t us) { micros_ += us; }
    void advanceSeconds(double s) { micros_ += static_cast<int64_t>(s * 1e6 + (s >= 0 ? 0.5 : -0.5)); }
    void setSeconds(int64_t seconds) { micros_ = seconds * 1'000'000; }
    int64_t totalMicroseconds() const { return micros_; }

private:
    int64_t micros_;
};

}  // namespace engine::testing
