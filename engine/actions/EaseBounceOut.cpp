/*
 * Drives the inner action with progress shaped by tween::bounceOut, the counterpart of
 * EaseBounceIn.
 */
#include "engine/actions/EaseBounceOut.h"

#include "engine/actions/EaseBounceIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceOut>([&](EaseBounceOut* e) { return e->initWithAction(action); });
}

EaseBounceOut* EaseBounceOut::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseBounceOut::reverse() const {
    // FiniteTimeAction's default reverse logs and returns null, so a null here is passed on, not
    // wrapped.
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceIn::create(r) : nullptr;
}

void EaseBounceOut::update(float t) {
    if (target_) inner_->update(tween::bounceOut(t));
}

}  // namespace engine
