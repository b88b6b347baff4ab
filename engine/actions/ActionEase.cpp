/*
 * Forwards start and stop to a retained inner action and takes over its duration; subclasses
 * reshape the progress in update.
 */
#include "engine/actions/ActionEase.h"

#include "engine/core/Log.h"

namespace engine {

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) {
        ENGINE_LOG_ERROR("ease: null inner action");
        return false;
    }
    inner->retain();
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The base stop comes last because it clears target_, which this check needs.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
