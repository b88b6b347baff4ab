/*
 * Simulates a pool of particles and turns the visible ones into quads for the renderer. Creation
 * sizes the pool, picks a texture and resets the run state; entering a scene schedules update,
 * which emits through emitOne, ages and moves the pool, and may then detach the node. draw only
 * reads the pool. Changes to life, speed, colour or size settings reach particles born afterwards,
 * while gravity, texture and blending apply to live ones too.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Texture2D.h"

namespace engine {

namespace {

constexpr int kDotSide = 32;
constexpr float kPi = 3.14159265358979f;

// One soft white dot shared by every system that has no picture of its own; it goes away with the last
// of them, so nothing lingers between tests.
Texture2D* softDot() {
    static WeakPtr<Texture2D> shared;
    if (Texture2D* t = shared.get()) return t;
    std::vector<uint8_t> rgba(size_t(kDotSide) * kDotSide * 4, 255);
    const float c = (kDotSide - 1) * 0.5f;
    for (int y = 0; y < kDotSide; ++y) {
        for (int x = 0; x < kDotSide; ++x) {
            // Distance from the centre over 16, so the fade reaches zero at the edge; squaring
            // softens it. At distance 8, d and a are 0.5 and alpha is 64.
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            rgba[(size_t(y) * kDotSide + size_t(x)) * 4 + 3] = uint8_t(std::lround(a * a * 255.f));
        }
    }
    Texture2D* t = Texture2D::createWithPixels(kDotSide, kDotSide, rgba.data(), "<particle dot>");
    shared = t;
    return t;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create() {
    return createWithTotalParticles(100);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return createAutoreleased<ParticleSystem>(
        [&](ParticleSystem* p) { return p->initWithTotalParticles(count); });
}

bool ParticleSystem::init() {
    return initWithTotalParticles(100);
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    texture_ = softDot();
    resetSystem();
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    if (count < 0 || count > MAX_PARTICLES) {
        ENGINE_LOG_WARN("ParticleSystem: %d particles asked for; using %d", count,
                        std::clamp(count, 0, MAX_PARTICLES));
        count = std::clamp(count, 0, MAX_PARTICLES);
    }
    total_ = count;
    // Shrinking cuts from the end of the vector, whatever the age of those particles; the reserve
    // lets emitOne append up to total_ without reallocating.
    if (particles_.size() > size_t(count)) particles_.resize(size_t(count));
    particles_.reserve(size_t(count));
}

void ParticleSystem::setEmissionRate(float perSecond) {
    emissionRate_ = std::max(0.f, perSecond);
    // Zero counts as set too: it halts emission instead of bringing back the derived rate.
    emissionRateSet_ = true;
}

float ParticleSystem::getEmissionRate() const {
    if (emissionRateSet_) return emissionRate_;
    // A burst spreads its pool over its duration; a stream keeps the pool full over one life.
    float span = duration_ >= 0.f ? duration_ : life_;
    if (span <= 0.f) return float(total_) * 1000.f;  // everything in the first step
    return float(total_) / span;
}

void ParticleSystem::setDuration(float seconds) {
    duration_ = seconds < 0.f ? DURATION_INFINITY : seconds;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture ? texture : softDot();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitBudget_ = 0.f;
}

// Continues the random sequence rather than replaying it; a repeatable run needs setRandomSeed
// again.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitBudget_ = 0.f;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Scheduled here rather than at creation: leaving a scene with cleanup drops the update.
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    Particle p;
    // The floor keeps the division below finite when the variance exceeds the life.
    p.timeToLive = std::max(0.001f, life_ + lifeVar_ * random_.nextSigned());
    p.pos = Vec2(posVar_.x * random_.nextSigned(), posVar_.y * random_.nextSigned());
    const float a = (angle_ + angleVar_ * random_.nextSigned()) * kPi / 180.f;
    const float speed = speed_ + speedVar_ * random_.nextSigned();
    p.velocity = Vec2(std::cos(a) * speed, std::sin(a) * speed);

    auto vary = [&](const Color4F& c, const Color4F& v) {
        return Color4F(std::clamp(c.r + v.r * random_.nextSigned(), 0.f, 1.f),
                       std::clamp(c.g + v.g * random_.nextSigned(), 0.f, 1.f),
                       std::clamp(c.b + v.b * random_.nextSigned(), 0.f, 1.f),
                       std::clamp(c.a + v.a * random_.nextSigned(), 0.f, 1.f));
    };
    const Color4F start = vary(startColor_, startColorVar_);
    const Color4F end = vary(endColor_, endColorVar_);
    // Deltas are per second, so a linear change reaches the end value as the life runs out: alpha
    // 1 to 0 over 0.5 s is -2.
    const float inv = 1.f / p.timeToLive;
    p.color = start;
    p.colorDelta = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    const float startSize = std::max(0.f, startSize_ + startSizeVar_ * random_.nextSigned());
    p.size = startSize;
    // This case draws no random number, so switching it on or off shifts later particles' values
    // for the same seed.
    if (endSize_ == END_SIZE_SAME_AS_START) {
        p.sizeDelta = 0.f;
    } else {
        const float endSize = std::max(0.f, endSize_ + endSizeVar_ * random_.nextSigned());
        p.sizeDelta = (endSize - startSize) * inv;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written this way round to reject NaN along with zero and negative steps.
    if (!(dt > 0.f)) return;
    if (active_) {
        elapsed_ += dt;
        const float rate = getEmissionRate();
        if (rate > 0.f && !isFull()) {
            // Fractions carry over between steps: at 2000 a second, steps of 1/60 s add 33.33
            // each, so the first three emit 33, 33 and 34.
            emitBudget_ += rate * dt;
            // A hair of slack so that rate × frames landing on a whole number emits that number.
            int due = int(emitBudget_ + 1e-3f);
            emitBudget_ = std::max(0.f, emitBudget_ - float(due));
            // Caps a long step to the free slots; what is cut is not carried over.
            due = std::min(due, total_ - getParticleCount());
            for (int i = 0; i < due; ++i) emitOne();
        } else {
            emitBudget_ = 0.f;  // a full pool must not save up a burst for later
        }
        // Checked after emitting, so the step that crosses the end still emits for its whole
        // length; the slack absorbs rounding in the summed steps.
        if (duration_ >= 0.f && elapsed_ + 1e-5f >= duration_) stopSystem();
    }

    // Particles born above are aged and moved in this same step.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Order does not matter for particles: swap the dead one out.
            p = particles_.back();
            particles_.pop_back();
            // i stays put, so the particle moved into this slot gets its own step next.
            continue;
        }
        p.velocity += gravity_ * dt;
        p.pos += p.velocity * dt;
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
        ++i;
    }

    // Needs both the stop and an empty pool, so live particles finish first and a pause in
    // emission does not remove the node.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // Kept alive to the end of the frame: we are inside our own update.
        retain();
        autorelease();
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& m) {
    const Texture2D* texture = texture_.get();
    if (particles_.empty()) return;
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    for (const Particle& p : particles_) {
        // A particle that shrank to zero still fills a pool slot until its life ends.
        if (p.size <= 0.f) continue;
        const float h = p.size * 0.5f;
        DrawCommand& cmd = list.add();
        cmd.texture = texture;
        cmd.corners[0] = m.apply({p.pos.x - h, p.pos.y - h});
        cmd.corners[1] = m.apply({p.pos.x + h, p.pos.y - h});
        cmd.corners[2] = m.apply({p.pos.x - h, p.pos.y + h});
        cmd.corners[3] = m.apply({p.pos.x + h, p.pos.y + h});
        cmd.uv[0] = {0.f, 1.f};
        cmd.uv[1] = {1.f, 1.f};
        cmd.uv[2] = {0.f, 0.f};
        cmd.uv[3] = {1.f, 0.f};
        // Tint and opacity apply at draw time and leave the particle unchanged: red 0.8 under a
        // tint of 128 gives 102.
        const Color4B c(toByte(p.color.r * tint.r / 255.f), toByte(p.color.g * tint.g / 255.f),
                        toByte(p.color.b * tint.b / 255.f), toByte(p.color.a * opacity));
        for (Color4B& corner : cmd.colors) corner = c;
        cmd.additive = additive_;
    }
}

}  // namespace engine
