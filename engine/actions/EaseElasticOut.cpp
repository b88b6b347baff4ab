/*
 * Shapes the inner action's progress with tween::elasticOut and a stored period that create
 * guarantees to be above zero.
 */
#include "engine/actions/EaseElasticOut.h"

#include "engine/actions/EaseElasticIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>([&](EaseElasticOut* e) {
        if (!(period > 0.f)) {
            ENGINE_LOG_ERROR("EaseElasticOut: period %g refused, using 0.3", static_cast<double>(period));
            period = tween::kElasticPeriod;
        }
        e->period_ = period;
        return e->initWithAction(action);
    });
}

// period_ has already passed the check in create, so cloning neither changes it nor logs again.
EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}

// The period goes along, so the reversed motion springs at the same pace.
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}

void EaseElasticOut::update(float t) {
    if (target_) inner_->update(tween::elasticOut(t, period_));
}

}  // namespace engine
