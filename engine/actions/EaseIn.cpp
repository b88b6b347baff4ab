/*
 * Slows the start of the inner action by raising progress to rate_: with rate 2, t = 0.5 becomes
 * 0.25.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>([&](EaseIn* e) {
        // The negated test catches NaN as well as zero and negatives; the fallback of 1 leaves
        // progress linear.
        if (!(rate > 0.f)) {
            ENGINE_LOG_ERROR("EaseIn: rate %g refused, using 1", static_cast<double>(rate));
            rate = 1.f;
        }
        e->rate_ = rate;
        return e->initWithAction(action);
    });
}

EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseOut::create(r, rate_) : nullptr;
}

void EaseIn::update(float t) {
    if (target_) inner_->update(tween::easeIn(t, rate_));
}

}  // namespace engine
