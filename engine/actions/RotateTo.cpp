#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>([&](RotateTo* a) {
        a->end_ = degrees;
        return a->initWithDuration(duration);
    });
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float start = target ? target->getRotation() : end_;
    // Shortest turn, within [-180, 180]; a node at 350 going to 10 turns 20 degrees, not -340.
    diff_ = std::remainder(end_ - start, 360.f);
}

void RotateTo::update(float t) {
    // Counted back from the end so the last frame is exactly the asked angle (the start may
    // read as another turn of the same visual angle).
    if (target_) target_->setRotation(end_ - diff_ * (1.f - t));
}

}  // namespace engine
