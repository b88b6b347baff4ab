#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// std::round without the library call (a fade steps every frame): exact for every float below 2^23,
// the library's for the rest and for NaN.
float roundHalfAway(float v) {
    if (!(std::fabs(v) < 8388608.f)) return std::round(v);
    const float whole = static_cast<float>(static_cast<int>(v));
    if (v >= 0.f) return v - whole >= 0.5f ? whole + 1.f : whole;
    return whole - v >= 0.5f ? whole - 1.f : whole;
}
}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>([&](FadeTo* a) { return a->initWithOpacity(duration, opacity); });
}

bool FadeTo::initWithOpacity(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Eases may overshoot; opacity stays in range.
    float v = roundHalfAway(static_cast<float>(start_) + (static_cast<float>(end_) - start_) * t);
    target_->setOpacity(static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)));
}

}  // namespace engine
