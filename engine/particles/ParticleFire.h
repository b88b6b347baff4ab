#pragma once
#include "engine/particles/ParticleSystem.h"

namespace engine {

/// \brief A continuous fire: particles born along a short base rise, shrink and fade, forever.
class ParticleFire : public ParticleSystem {
public:
    /// \brief A fire of 150 particles.
    static ParticleFire* create();
    static ParticleFire* createWithTotalParticles(int count);

    bool init() override;
    bool initWithTotalParticles(int count) override;

protected:
    ParticleFire() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
