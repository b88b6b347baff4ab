/*
 * Runs a timed change between two scenes from its own scheduled update. update() advances the
 * clock, exits the old scene at the halfway point and sets the cover's opacity; visit() draws
 * whichever scene is current and lays the cover over it. finish() hands over to the Director once
 * the duration is reached.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-5;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    // Without a target scene, creation fails. out_ stays null here, which update() and visit()
    // both allow for.
    if (!scene || !Scene::init()) return false;
    in_ = scene;
    duration_ = std::max(0.f, duration);
    color_ = color;
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    const double half = duration_ * 0.5;
    if (!outLeft_ && elapsed_ + kTolerance >= half) {
        outLeft_ = true;
        // The isRunning() test keeps a scene that has already left from getting a second onExit().
        if (out_ && out_->isRunning()) out_->onExit();
    }
    // For a duration of 2, half is 1: at 0.5 seconds t is 0.5 and at 1.5 it is 1 - 0.5 = 0.5
    // again, both giving opacity 128. A zero duration skips the division and finishes on the first
    // update.
    double t = half > 0 ? (outLeft_ ? 1.0 - (elapsed_ - half) / half : elapsed_ / half) : 0.0;
    cover_ = static_cast<uint8_t>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
    if (elapsed_ + kTolerance >= duration_) finish();
}

void TransitionFade::finish() {
    // Set before the Director is called, so an update() arriving during or after the handover
    // returns at once.
    finished_ = true;
    cover_ = 0;
    Director::getInstance()->completeTransition(this);
}

void TransitionFade::visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty) {
    Scene* shown = outLeft_ ? in_.get() : out_.get();
    if (shown) shown->visit(list, parentToWorld, parentDirty);
    if (cover_ == 0) return;
    Size vs = Director::getInstance()->getVisibleSize();
    DrawCommand& cmd = list.add();
    cmd.texture = nullptr;
    cmd.additive = false;
    const Vec2 corners[4] = {{0, 0}, {vs.width, 0}, {0, vs.height}, {vs.width, vs.height}};
    for (int i = 0; i < 4; ++i) {
        cmd.corners[i] = parentToWorld.apply(corners[i]);
        cmd.uv[i] = Vec2::ZERO;
        cmd.colors[i] = Color4B(color_, cover_);
    }
}

}  // namespace engine
