#pragma once
#include <cstdint>

namespace engine {

/// \brief A wall-clock reading: whole seconds and the microseconds within the second.
struct ClockTime {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

/// \brief Wall-clock time as the game reads it (countdowns, regeneration, seeding).
///
/// The real clock reads the system time; the harness installs a fake that moves with the frames or
/// by hand. Game code reads time only through `Clock::now()`.
class Clock {
public:
    virtual ~Clock() = default;
    /// \brief The current reading of this clock.
    virtual ClockTime read() const = 0;

    /// \brief The installed clock's reading.
    static ClockTime now();
    /// \brief Seconds since the epoch, as a double with microsecond precision.
    static double nowSeconds();
    /// \brief Installs a clock (not owned); null restores the real clock.
    static void install(Clock* clock);
};

/// \brief The system's wall clock.
class RealClock final : public Clock {
public:
    ClockTime read() const override;
};

}  // namespace engine
