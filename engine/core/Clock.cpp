/*
 * Routes time readings through one replaceable clock pointer that starts at the system clock.
 */
#include "engine/core/Clock.h"

#include <sys/time.h>

namespace engine {

namespace {
RealClock g_real;
Clock* g_clock = &g_real;
}  // namespace

ClockTime RealClock::read() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

ClockTime Clock::now() { return g_clock->read(); }

double Clock::nowSeconds() {
    ClockTime t = now();
    // Joins both parts into one number: 12 seconds and 500000 microseconds give 12.5.
    return static_cast<double>(t.seconds) + static_cast<double>(t.microseconds) / 1e6;
}

void Clock::install(Clock* clock) { g_clock = clock ? clock : &g_real; }

}  // namespace engine
