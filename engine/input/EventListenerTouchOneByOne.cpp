#include "engine/input/EventListenerTouchOneByOne.h"

#include "engine/core/RefPtr.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>([](EventListenerTouchOneByOne*) { return true; });
}

}  // namespace engine
