/*
 * Feeds the inner action progress from tween::exponentialIn, so most of the motion falls near the
 * end of the duration.
 */
#include "engine/actions/EaseExponentialIn.h"

#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createAutoreleased<EaseExponentialIn>(
        [&](EaseExponentialIn* e) { return e->initWithAction(action); });
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(inner_->clone());
}

// Played backwards, the slow stretch comes last, hence the switch to EaseExponentialOut.
ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialOut::create(r) : nullptr;
}

void EaseExponentialIn::update(float t) {
    if (target_) inner_->update(tween::exponentialIn(t));
}

}  // namespace engine
