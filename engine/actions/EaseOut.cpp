/*
 * Slows the end of the inner action by raising progress to 1 / rate_: with rate 2, t = 0.25
 * becomes 0.5.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>([&](EaseOut* e) {
        // The rate ends up as a divisor, so zero must not pass; negatives and NaN are refused too.
        if (!(rate > 0.f)) {
            ENGINE_LOG_ERROR("EaseOut: rate %g refused, using 1", static_cast<double>(rate));
            rate = 1.f;
        }
        e->rate_ = rate;
        return e->initWithAction(action);
    });
}

EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, rate_) : nullptr;
}

void EaseOut::update(float t) {
    if (target_) inner_->update(tween::easeOut(t, rate_));
}

}  // namespace engine
