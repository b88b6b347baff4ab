/*
 * Builds touch listeners: one factory makes a bare one, and the swallowing one starts from that
 * and fills in two handlers.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

#include <utility>

#include "engine/core/RefPtr.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>([](EventListenerTouchOneByOne*) { return true; });
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::createSwallowing(std::function<bool(Touch*)> began,
                                                                         std::function<void(Touch*)> ended) {
    EventListenerTouchOneByOne* listener = create();
    // A null from create goes straight back to the caller, before any handler is set.
    if (!listener) return nullptr;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchEnded = std::move(ended);
    return listener;
}

}  // namespace engine
