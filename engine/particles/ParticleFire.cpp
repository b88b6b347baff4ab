#include "engine/particles/ParticleFire.h"

namespace engine {

ParticleFire* ParticleFire::create() {
    return createWithTotalParticles(150);
}

ParticleFire* ParticleFire::createWithTotalParticles(int count) {
    return createAutoreleased<ParticleFire>(
        [&](ParticleFire* p) { return p->initWithTotalParticles(count); });
}

bool ParticleFire::init() {
    return initWithTotalParticles(150);
}

bool ParticleFire::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    // Our stock flame: a wide base, a narrow upward cone, orange turning to a dim red as it fades.
    setDuration(DURATION_INFINITY);
    setLife(1.2f);
    setLifeVar(0.4f);
    setSpeed(70.f);
    setSpeedVar(20.f);
    setAngle(90.f);
    setAngleVar(12.f);
    setGravity(Vec2(0.f, 15.f));
    setPosVar(Vec2(24.f, 4.f));
    setStartColor(Color4F(0.95f, 0.45f, 0.12f, 0.85f));
    setStartColorVar(Color4F(0.05f, 0.1f, 0.05f, 0.1f));
    setEndColor(Color4F(0.6f, 0.1f, 0.05f, 0.f));
    setStartSize(42.f);
    setStartSizeVar(12.f);
    setEndSize(12.f);
    setEndSizeVar(4.f);
    setBlendAdditive(true);
    return true;
}

}  // namespace engine
