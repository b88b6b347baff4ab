/*
 * Feeds the inner action progress from tween::exponentialOut, so most of the motion happens early
 * in the duration.
 */
#include "engine/actions/EaseExponentialOut.h"

#include "engine/actions/EaseExponentialIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createAutoreleased<EaseExponentialOut>(
        [&](EaseExponentialOut* e) { return e->initWithAction(action); });
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(inner_->clone());
}

// EaseExponentialIn puts the slow stretch first, which is where it falls when this motion runs
// backwards.
ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialIn::create(r) : nullptr;
}

void EaseExponentialOut::update(float t) {
    if (target_) inner_->update(tween::exponentialOut(t));
}

}  // namespace engine
