#pragma once
#include "engine/particles/ParticleSystem.h"

namespace engine {

/// \brief A one-shot burst: the whole pool flies out in all directions within a tenth of a second,
/// slows under a little gravity and fades; the system then ends.
class ParticleExplosion : public ParticleSystem {
public:
    /// \brief A burst of 200 particles.
    static ParticleExplosion* create();
    static ParticleExplosion* createWithTotalParticles(int count);

    bool init() override;
    bool initWithTotalParticles(int count) override;

protected:
    ParticleExplosion() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
