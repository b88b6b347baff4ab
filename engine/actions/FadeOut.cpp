/*
 * A FadeTo with its end fixed at 0.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"
#include "engine/core/RefPtr.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>([&](FadeOut* a) { return a->initWithOpacity(duration, 0); });
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

// Fades to 255, not to the opacity this fade began from.
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace engine
