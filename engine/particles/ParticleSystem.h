#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

/// \brief A node that emits, moves and draws particles: each one a textured quad with a life, a
/// velocity, a colour and a size that change over that life.
///
/// It steps in a scheduled update, so pausing the node or stopping the frame loop freezes it. Particles
/// live in the node's own space (they move with it). Random values come from the system's own
/// generator, never from the C library's. Variances are ± around the value.
class ParticleSystem : public Node {
public:
    /// \brief Duration of a system that emits until stopped.
    static constexpr float DURATION_INFINITY = -1.f;
    /// \brief End size meaning "the same as the start size".
    static constexpr float END_SIZE_SAME_AS_START = -1.f;
    /// \brief Upper bound of the particle pool.
    static constexpr int MAX_PARTICLES = 20000;

    /// \brief A system of 100 white particles emitted forever.
    static ParticleSystem* create();
    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;

    bool init() override;
    /// \brief Sets the pool size and the stock values of this kind of system.
    virtual bool initWithTotalParticles(int count);

    // ---- emission ----------------------------------------------------------------------------------

    /// \brief Most particles alive at once (clamped to 0..MAX_PARTICLES); extra live ones are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return total_; }
    /// \brief Particles per second. Unless set, it follows the pool: total ÷ duration for a burst,
    /// total ÷ life otherwise.
    void setEmissionRate(float perSecond);
    float getEmissionRate() const;
    /// \brief Seconds of emission (DURATION_INFINITY: forever).
    void setDuration(float seconds);
    float getDuration() const { return duration_; }

    // ---- each particle ------------------------------------------------------------------------------

    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    /// \brief Starting speed in points per second.
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float speed) { speedVar_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    /// \brief Direction of travel in degrees, counter-clockwise from +x (90 is straight up).
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    /// \brief Acceleration in points per second², the same for every particle.
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    /// \brief Spread of the birth positions around the node's origin.
    void setPosVar(const Vec2& var) { posVar_ = var; }
    const Vec2& getPosVar() const { return posVar_; }

    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& color) { startColorVar_ = color; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& color) { endColorVar_ = color; }
    const Color4F& getEndColorVar() const { return endColorVar_; }

    /// \brief Quad side in points at birth.
    void setStartSize(float size) { startSize_ = size; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float size) { startSizeVar_ = size; }
    float getStartSizeVar() const { return startSizeVar_; }
    /// \brief Quad side at death (END_SIZE_SAME_AS_START keeps the birth size).
    void setEndSize(float size) { endSize_ = size; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float size) { endSizeVar_ = size; }
    float getEndSizeVar() const { return endSizeVar_; }

    // ---- look -----------------------------------------------------------------------------------------

    /// \brief Adds the particles' colour onto what is behind them (fire, sparks).
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }
    /// \brief The particle picture; null restores the built-in soft white dot.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    // ---- life cycle -----------------------------------------------------------------------------------

    /// \brief Removes the node from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// \brief Stops emitting; live particles finish their lives.
    void stopSystem();
    /// \brief Kills every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    /// \brief True while emitting.
    bool isActive() const { return active_; }
    /// \brief Particles alive now.
    int getParticleCount() const { return int(particles_.size()); }
    bool isFull() const { return getParticleCount() >= total_; }
    /// \brief Restarts this system's random sequence (repeatable effects in tests and replays).
    void setRandomSeed(uint64_t seed) { random_.reseed(seed); }

    void onEnter() override;
    /// \brief One step: emit, age and move the particles.
    void update(float dt) override;
    /// \brief One quad per live particle.
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    struct Particle {
        Vec2 pos, velocity;
        Color4F color, colorDelta;
        float size = 0.f, sizeDelta = 0.f;
        float timeToLive = 0.f;
    };
    void emitOne();

    int total_ = 0;
    float emissionRate_ = 0.f;
    bool emissionRateSet_ = false;
    float duration_ = DURATION_INFINITY;
    float life_ = 1.f, lifeVar_ = 0.f;
    float speed_ = 0.f, speedVar_ = 0.f;
    float angle_ = 90.f, angleVar_ = 0.f;
    Vec2 gravity_, posVar_;
    Color4F startColor_{1.f, 1.f, 1.f, 1.f}, startColorVar_{0.f, 0.f, 0.f, 0.f};
    Color4F endColor_{1.f, 1.f, 1.f, 0.f}, endColorVar_{0.f, 0.f, 0.f, 0.f};
    float startSize_ = 10.f, startSizeVar_ = 0.f;
    float endSize_ = END_SIZE_SAME_AS_START, endSizeVar_ = 0.f;
    bool additive_ = false;
    RefPtr<Texture2D> texture_;
    bool autoRemove_ = false;

    bool active_ = true;
    float elapsed_ = 0.f;
    float emitBudget_ = 0.f;
    std::vector<Particle> particles_;
    ParticleRandom random_;
};

}  // namespace engine
