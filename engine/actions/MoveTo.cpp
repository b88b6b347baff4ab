#include "engine/actions/MoveTo.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>([&](MoveTo* a) {
        a->end_ = position;
        return a->initWithDuration(duration);
    });
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2::ZERO;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // t == 1 lands exactly on the end, free of rounding in start + (end - start).
    target_->setPosition(t == 1.f ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace engine
