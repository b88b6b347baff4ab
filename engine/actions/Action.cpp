/*
 * Defaults for subclasses to override. Starting records the target twice and stopping clears only
 * one, so ActionManager::removeAction can still look an action up by its original target.
 */
#include "engine/actions/Action.h"

#include "engine/core/Log.h"

namespace engine {

Action* Action::reverse() const {
    ENGINE_LOG_ERROR("action: this action has no reverse");
    return nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine
