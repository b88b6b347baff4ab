/*
 * Sets up the base particle system as a short burst: the factories and init() all end in
 * initWithTotalParticles, which runs the base set-up before laying its stock values over the
 * defaults.
 */
#include "engine/particles/ParticleExplosion.h"

namespace engine {

ParticleExplosion* ParticleExplosion::create() {
    return createWithTotalParticles(200);
}

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int count) {
    return createAutoreleased<ParticleExplosion>(
        [&](ParticleExplosion* p) { return p->initWithTotalParticles(count); });
}

bool ParticleExplosion::init() {
    return initWithTotalParticles(200);
}

// No emission rate is set, so the base derives it from the pool: 200 particles over 0.1 s give
// 2000 a second.
bool ParticleExplosion::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    // Our stock burst: hot centre colours cooling to nothing, about a second of flight.
    setDuration(0.1f);
    setLife(0.9f);
    setLifeVar(0.3f);
    setSpeed(180.f);
    setSpeedVar(70.f);
    setAngle(90.f);
    // ±180 degrees around 90 covers the full circle.
    setAngleVar(180.f);
    setGravity(Vec2(0.f, -60.f));
    setPosVar(Vec2(4.f, 4.f));
    setStartColor(Color4F(1.f, 0.75f, 0.3f, 1.f));
    setStartColorVar(Color4F(0.f, 0.2f, 0.2f, 0.f));
    setEndColor(Color4F(0.8f, 0.2f, 0.1f, 0.f));
    setEndColorVar(Color4F(0.1f, 0.1f, 0.1f, 0.f));
    setStartSize(22.f);
    setStartSizeVar(8.f);
    setEndSize(6.f);
    setEndSizeVar(3.f);
    setBlendAdditive(true);
    return true;
}

}  // namespace engine
