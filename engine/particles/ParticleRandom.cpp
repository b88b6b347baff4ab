#include "engine/particles/ParticleRandom.h"

#include <atomic>

namespace engine {

namespace {

uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::atomic<uint64_t> g_nextSeed{0x5DEECE66Dull};

}  // namespace

ParticleRandom::ParticleRandom() {
    reseed(g_nextSeed.fetch_add(1));
}

void ParticleRandom::reseed(uint64_t seed) {
    // xorshift must never sit at zero; splitmix spreads nearby seeds apart too.
    state_ = splitmix(seed);
    if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
}

uint64_t ParticleRandom::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

}  // namespace engine
