#pragma once
#include <cstdint>

namespace engine {

/// \brief The particles' own random numbers (xorshift64*).
///
/// The game's rules replay from the C library's 48-bit generator, so effects must never draw from it;
/// each system carries one of these instead.
class ParticleRandom {
public:
    /// \brief A generator with the next seed of a process-wide sequence (deterministic per run).
    ParticleRandom();
    explicit ParticleRandom(uint64_t seed) { reseed(seed); }

    /// \brief Restarts the sequence from `seed` (any value, 0 included).
    void reseed(uint64_t seed);
    /// \brief The next 64 random bits.
    uint64_t next();
    /// \brief Uniform in [0, 1).
    float nextFloat() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    /// \brief Uniform in [-1, 1).
    float nextSigned() { return nextFloat() * 2.f - 1.f; }

private:
    uint64_t state_ = 1;
};

}  // namespace engine
