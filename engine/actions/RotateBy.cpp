/*
 * Turns the target by adding a share of delta_ to the rotation read at start. Working from start_
 * instead of the last frame keeps rounding errors from piling up.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased<RotateBy>([&](RotateBy* a) {
        a->delta_ = deltaDegrees;
        return a->initWithDuration(duration);
    });
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // From 30 with a delta of 90, t = 0.5 sets 75.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace engine
