/*
 * Passes progress through tween::backIn before the inner action sees it; reversing pairs the
 * reversed inner action with EaseBackOut.
 */
#include "engine/actions/EaseBackIn.h"

#include "engine/actions/EaseBackOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBackIn>([&](EaseBackIn* e) { return e->initWithAction(action); });
}

EaseBackIn* EaseBackIn::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // Null is passed on when the inner action has no reverse.
    return r ? EaseBackOut::create(r) : nullptr;
}

void EaseBackIn::update(float t) {
    // Without a target the inner action is not started either.
    if (target_) inner_->update(tween::backIn(t));
}

}  // namespace engine
