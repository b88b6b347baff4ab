#include "engine/actions/EaseBackOut.h"

#include "engine/actions/EaseBackIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Wraps an action so that its progress passes through tween::backOut before the inner action sees
// it.
EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackOut>([&](EaseBackOut* e) { return e->initWithAction(action); });
}

EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackIn::create(r) : nullptr;
}

// The shaped value can exceed 1: a wrapped MoveTo then travels past its end, while FadeTo clamps.
void EaseBackOut::update(float t) {
    if (target_) inner_->update(tween::backOut(t));
}

}  // namespace engine
