/*
 * Springs the inner action's progress through tween::elasticIn, with a period that is checked once
 * in create and then carried into clones and reverses.
 */
#include "engine/actions/EaseElasticIn.h"

#include "engine/actions/EaseElasticOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticIn>([&](EaseElasticIn* e) {
        // Written as a negated test so that NaN is refused along with zero and negative periods;
        // period < 0 would let NaN through.
        if (!(period > 0.f)) {
            ENGINE_LOG_ERROR("EaseElasticIn: period %g refused, using 0.3", static_cast<double>(period));
            period = tween::kElasticPeriod;
        }
        e->period_ = period;
        return e->initWithAction(action);
    });
}

EaseElasticIn* EaseElasticIn::clone() const {
    return create(inner_->clone(), period_);
}

ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}

void EaseElasticIn::update(float t) {
    if (target_) inner_->update(tween::elasticIn(t, period_));
}

}  // namespace engine
