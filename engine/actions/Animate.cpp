/*
 * Shows the frame of an Animation that matches the progress given to update. Starting finds the
 * sprite and, when the animation asks for it, keeps the frame it had; update turns progress into
 * an index over all loops; stop puts the kept frame back.
 */
#include "engine/actions/Animate.h"

#include <cmath>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        ENGINE_LOG_ERROR("Animate: null animation");
        return nullptr;
    }
    return createAutoreleased<Animate>([&](Animate* a) {
        a->animation_ = animation;
        return a->initWithDuration(animation->getDuration());
    });
}

Animate::~Animate() = default;

Animate* Animate::clone() const {
    return create(animation_.get());
}

// Builds a second Animation with the same delay, loops and restore flag, so the one shared with
// other actions keeps its order.
Animate* Animate::reverse() const {
    const auto& frames = animation_->getFrames();
    std::vector<SpriteFrame*> backwards;
    backwards.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) backwards.push_back(it->get());
    Animation* a =
        Animation::createWithSpriteFrames(backwards, animation_->getDelayPerUnit(), animation_->getLoops());
    if (!a) return nullptr;
    a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // Matches no real index, so the first update after a start sets its frame.
    shown_ = -1;
    original_ = nullptr;
    if (!sprite_) {
        if (target) ENGINE_LOG_ERROR("Animate: target is not a sprite, nothing to animate");
        return;
    }
    if (animation_->getRestoreOriginalFrame()) original_ = sprite_->getSpriteFrame();
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame()) sprite_->setSpriteFrame(original_.get());
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const long count = static_cast<long>(frames.size());
    const long total = count * static_cast<long>(animation_->getLoops());
    if (total == 0) return;
    const double delay = animation_->getDelayPerUnit();
    // The last frame is the answer at progress 1 and also when the delay is zero, where the
    // division below would fail.
    long index = total - 1;
    if (delay > 0.0 && t < 1.f) {
        // Tolerance as for durations: a frame due on this exact frame boundary shows now.
        double time = static_cast<double>(t) * duration_;
        // With 4 frames of 0.1 s, one loop and t at 0.5, time is 0.2 s and 0.20001 / 0.1 rounds
        // down to index 2.
        index = static_cast<long>(std::floor((time + kTimeTolerance) / delay));
        // An ease can hand in t below 0, which would give a negative index.
        if (index < 0) index = 0;
        if (index > total - 1) index = total - 1;
    }
    if (index == shown_) return;
    shown_ = index;
    // The remainder turns the overall index into a frame: with 4 frames, index 5 is frame 1 of the
    // second loop.
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index % count)].get());
}

}  // namespace engine
