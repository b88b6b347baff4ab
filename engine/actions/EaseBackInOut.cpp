/*
 * Reshapes progress through tween::backInOut and hands it to the inner action, which does the real
 * work on the target.
 */
#include "engine/actions/EaseBackInOut.h"

#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackInOut>([&](EaseBackInOut* e) { return e->initWithAction(action); });
}

EaseBackInOut* EaseBackInOut::clone() const {
    return create(inner_->clone());
}

// The curve treats both ends alike, so the reverse keeps this class.
ActionEase* EaseBackInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackInOut::create(r) : nullptr;
}

void EaseBackInOut::update(float t) {
    if (target_) inner_->update(tween::backInOut(t));
}

}  // namespace engine
