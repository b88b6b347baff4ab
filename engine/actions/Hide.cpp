/*
 * Hides the target on update, whatever the progress value.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    return createAutoreleased<Hide>([](Hide*) { return true; });
}

Hide* Hide::clone() const {
    return create();
}

// Gives a Show even if the target was already hidden before this ran.
ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
