/*
 * Sets the target's position outright in update, whatever the progress value; clone builds a new
 * action from the stored position.
 */
#include "engine/actions/Place.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>([&](Place* a) {
        a->position_ = position;
        return true;
    });
}

Place* Place::clone() const {
    return create(position_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

}  // namespace engine
