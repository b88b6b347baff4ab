/*
 * An interval action that changes nothing: the inherited clock runs and isDone turns true once the
 * duration has passed.
 */
#include "engine/actions/DelayTime.h"

#include "engine/core/RefPtr.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

void DelayTime::update(float) {}

}  // namespace engine
