/*
 * Scales the target from the values read in startWithTarget towards those values times the
 * factors. The end is worked out from the start scale, so the same action played again multiplies
 * once more.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>([&](ScaleBy* a) {
        a->factorX_ = factorX;
        a->factorY_ = factorY;
        return a->initWithDuration(duration);
    });
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    // The inverse is 1 / factor, which a zero on either axis rules out.
    if (factorX_ == 0.f || factorY_ == 0.f) {
        ENGINE_LOG_ERROR("ScaleBy: a zero factor cannot be reversed");
        return nullptr;
    }
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!target_) return;
    float endX = startX_ * factorX_, endY = startY_ * factorY_;
    // Sets the product directly, since the blend below may round to a neighbouring float.
    if (t == 1.f) {
        target_->setScale(endX, endY);
        return;
    }
    // From 2 with factor 1.5 the end is 3, so t = 0.5 gives 2.5.
    target_->setScale(startX_ + (endX - startX_) * t, startY_ + (endY - startY_) * t);
}

}  // namespace engine
