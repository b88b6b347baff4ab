/*
 * Makes the target visible in update; there is nothing to configure, so clone is a plain create
 * and reverse returns a Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>([](Show*) { return true; });
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

}  // namespace engine
