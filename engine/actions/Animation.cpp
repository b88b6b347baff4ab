/*
 * Holds the frames, delay and loop count that Animate plays. Input is checked once at creation,
 * and the duration is worked out from the stored values on each call.
 */
#include "engine/actions/Animation.h"

#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                             unsigned int loops) {
    return createAutoreleased<Animation>([&](Animation* a) {
        a->frames_.reserve(frames.size());
        for (SpriteFrame* f : frames) {
            if (f) {
                a->frames_.emplace_back(f);
            } else {
                // A skipped frame leaves no gap, so each loop is one delay shorter.
                ENGINE_LOG_ERROR("Animation: null sprite frame skipped");
            }
        }
        // Written as a negation so that NaN is refused too.
        if (!(delayPerFrame >= 0.f)) {
            ENGINE_LOG_ERROR("Animation: delay %g refused, using 0", static_cast<double>(delayPerFrame));
            delayPerFrame = 0.f;
        }
        a->delay_ = delayPerFrame;
        a->loops_ = loops;
        return true;
    });
}

Animation::~Animation() = default;

float Animation::getDuration() const {
    // Multiplied in double and rounded once: 3 frames of 0.5 s looped twice give 3 s.
    return static_cast<float>(static_cast<double>(frames_.size()) * delay_ * loops_);
}

}  // namespace engine
