/*
 * Eases the inner action in and out by passing its progress through tween::sineInOut.
 */
#include "engine/actions/EaseSineInOut.h"

#include "engine/actions/Tween.h"
#include "engine/core/RefPtr.h"

namespace engine {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineInOut>([&](EaseSineInOut* e) { return e->initWithAction(action); });
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(inner_->clone());
}

ActionEase* EaseSineInOut::reverse() const {
    // The inner action decides whether a reverse exists; the curve itself works both ways.
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineInOut::create(r) : nullptr;
}

void EaseSineInOut::update(float t) {
    if (target_) inner_->update(tween::sineInOut(t));
}

}  // namespace engine
