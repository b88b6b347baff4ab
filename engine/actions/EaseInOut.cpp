/*
 * Shapes the inner action's progress with tween::easeInOut and a rate that create keeps above
 * zero.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>([&](EaseInOut* e) {
        // NaN fails every comparison, so the negation refuses it too.
        if (!(rate > 0.f)) {
            ENGINE_LOG_ERROR("EaseInOut: rate %g refused, using 1", static_cast<double>(rate));
            rate = 1.f;
        }
        e->rate_ = rate;
        return e->initWithAction(action);
    });
}

EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}

// Both ends are slow, so the reverse needs no other class, just the same rate.
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}

void EaseInOut::update(float t) {
    if (target_) inner_->update(tween::easeInOut(t, rate_));
}

}  // namespace engine
