/*
 * Passes progress through tween::elasticInOut, tuned by a stored period, before the inner action
 * sees it.
 */
#include "engine/actions/EaseElasticInOut.h"

#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticInOut>([&](EaseElasticInOut* e) {
        if (!(period > 0.f)) {
            ENGINE_LOG_ERROR("EaseElasticInOut: period %g refused, using 0.3", static_cast<double>(period));
            // Falling back keeps the action usable: a bad period costs a log line, not a null
            // result.
            period = tween::kElasticPeriod;
        }
        e->period_ = period;
        return e->initWithAction(action);
    });
}

EaseElasticInOut* EaseElasticInOut::clone() const {
    return create(inner_->clone(), period_);
}

// Same class and same period, since the curve springs at both ends.
ActionEase* EaseElasticInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticInOut::create(r, period_) : nullptr;
}

void EaseElasticInOut::update(float t) {
    if (target_) inner_->update(tween::elasticInOut(t, period_));
}

}  // namespace engine
