/*
 * Blends both axes linearly from the scale read in startWithTarget to the one stored by create. A
 * clone takes the end scale and duration, and reads its own start when it is started.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>([&](ScaleTo* a) {
        a->endX_ = scaleX;
        a->endY_ = scaleY;
        return a->initWithDuration(duration);
    });
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Avoids the rounding in start + (end - start), so the final scale is exactly the requested
    // one.
    if (t == 1.f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

}  // namespace engine
