/*
 * Runs the inner action on progress shaped by tween::bounceIn; reversing swaps in EaseBounceOut,
 * so the bounces stay at the same end of the path.
 */
#include "engine/actions/EaseBounceIn.h"

#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceIn>([&](EaseBounceIn* e) { return e->initWithAction(action); });
}

EaseBounceIn* EaseBounceIn::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceOut::create(r) : nullptr;
}

// Without a target the inner action is left untouched.
void EaseBounceIn::update(float t) {
    if (target_) inner_->update(tween::bounceIn(t));
}

}  // namespace engine
