/*
 * Creates touches and moves them, keeping one step of history for the delta.
 */
#include "engine/input/Touch.h"

#include "engine/core/RefPtr.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    return createAutoreleased<Touch>([&](Touch* t) {
        t->id_ = id;
        t->location_ = t->previous_ = t->start_ = location;
        return true;
    });
}

void Touch::moveTo(const Vec2& location) {
    // Saved before location_ is overwritten; otherwise getDelta would always be zero.
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
