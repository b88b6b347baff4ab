/*
 * A FadeTo with its end fixed at 255.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"
#include "engine/core/RefPtr.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>([&](FadeIn* a) { return a->initWithOpacity(duration, 255); });
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

// Fades to 0 even if this fade began at, say, 100.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

}  // namespace engine
