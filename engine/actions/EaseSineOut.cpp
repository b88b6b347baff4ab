/*
 * Lets the inner action settle gently by passing its progress through tween::sineOut.
 */
#include "engine/actions/EaseSineOut.h"

#include "engine/actions/EaseSineIn.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineOut>([&](EaseSineOut* e) { return e->initWithAction(action); });
}

EaseSineOut* EaseSineOut::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineIn::create(r) : nullptr;
}

// Only progress is reshaped here; how it changes the target is up to the inner action.
void EaseSineOut::update(float t) {
    if (target_) inner_->update(tween::sineOut(t));
}

}  // namespace engine
