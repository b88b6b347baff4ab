/*
 * Starts the inner action gently by passing its progress through tween::sineIn.
 */
#include "engine/actions/EaseSineIn.h"

#include "engine/actions/EaseSineOut.h"
#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createAutoreleased<EaseSineIn>([&](EaseSineIn* e) { return e->initWithAction(action); });
}

EaseSineIn* EaseSineIn::clone() const {
    return create(inner_->clone());
}

// Wraps the inner reverse in EaseSineOut, so the gentle part stays at the same end of the path.
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineOut::create(r) : nullptr;
}

void EaseSineIn::update(float t) {
    if (target_) inner_->update(tween::sineIn(t));
}

}  // namespace engine
