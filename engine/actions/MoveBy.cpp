#include "engine/actions/MoveBy.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>([&](MoveBy* a) {
        a->delta_ = delta;
        return a->initWithDuration(duration);
    });
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last frame (another move, a drag) shifts our path with it.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

}  // namespace engine
