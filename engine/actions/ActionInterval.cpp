/*
 * Turns frame time into progress: the duration and its reciprocal are stored once, starting zeroes
 * the clock, and each step adds dt and hands the resulting fraction to update.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

ActionInterval* ActionInterval::reverse() const {
    ENGINE_LOG_ERROR("action: this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(duration >= 0.f) || std::isinf(duration)) {
        ENGINE_LOG_ERROR("action: duration %g refused, using 0", static_cast<double>(duration));
        duration = 0.f;
    }
    duration_ = duration;
    perSecond_ = duration > 0.f ? 1.0 / static_cast<double>(duration) : 0.0;
    return true;
}

bool ActionInterval::isDone() const {
    return elapsed_ + kTimeTolerance >= duration_;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // Within the tolerance of the end t stays exactly 1, so the last update lands on the final
    // value instead of just short of it.
    if (!isDone()) t = std::clamp(static_cast<float>(elapsed_ * perSecond_), 0.f, 1.f);
    update(t);
}

}  // namespace engine
