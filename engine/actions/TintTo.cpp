/*
 * Blends the target's colour channel by channel between the colour read in startWithTarget and the
 * one given to create. update passes the progress to mix, which returns whole channel values.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t mix(uint8_t from, uint8_t to, float t) {
    float v = std::round(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
    // An overshooting ease can leave the byte range: 200 to 250 at t = 1.2 gives 260, which is
    // held at 255 before the cast.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}
}  // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>([&](TintTo* a) {
        a->end_ = color;
        return a->initWithDuration(duration);
    });
}

TintTo* TintTo::clone() const {
    return create(duration_, end_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)));
}

}  // namespace engine
