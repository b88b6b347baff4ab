/*
 * Bends progress with tween::bounceInOut and lets the inner action apply the result to the target.
 */
#include "engine/actions/EaseBounceInOut.h"

#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceInOut>([&](EaseBounceInOut* e) { return e->initWithAction(action); });
}

// The copy wraps its own clone of the inner action instead of sharing this one.
EaseBounceInOut* EaseBounceInOut::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseBounceInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceInOut::create(r) : nullptr;
}

void EaseBounceInOut::update(float t) {
    if (target_) inner_->update(tween::bounceInOut(t));
}

}  // namespace engine
