/*
 * Does its work on the first step by calling update with 1; starting again clears the done flag
 * for another run.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/core/Log.h"

namespace engine {

ActionInstant* ActionInstant::reverse() const {
    ENGINE_LOG_ERROR("action: this instant action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update, so isDone already holds while the work runs.
    done_ = true;
    update(1.f);
}

}  // namespace engine
