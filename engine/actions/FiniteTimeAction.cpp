/*
 * Fallback reverse for actions without their own: logs and returns null.
 */
#include "engine/actions/FiniteTimeAction.h"

#include "engine/core/Log.h"

namespace engine {

FiniteTimeAction* FiniteTimeAction::reverse() const {
    ENGINE_LOG_ERROR("action: this action has no reverse");
    return nullptr;
}

}  // namespace engine
