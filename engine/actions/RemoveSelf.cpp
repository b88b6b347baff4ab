/*
 * Detaches the target from its parent during update, passing on the cleanup flag that create
 * stored and clone carries over.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>([&](RemoveSelf* a) {
        a->cleanup_ = cleanup;
        return true;
    });
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
