/*
 * Shades a layer by giving each corner of one quad its own mix of a start and an end colour. The
 * mix depends on how far the corner lies along the direction vector, and the node's displayed
 * colour and opacity are multiplied in at draw time.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

#include "engine/render/DrawList.h"

namespace engine {

LayerGradient::LayerGradient() = default;

LayerGradient* LayerGradient::create() {
    return createAutoreleased<LayerGradient>([](LayerGradient* l) { return l->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return createAutoreleased<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    return createAutoreleased<LayerGradient>(
        [&](LayerGradient* l) { return l->initWithColor(start, end, direction); });
}

bool LayerGradient::init() {
    return initWithColor(Color4B::TRANSPARENT, Color4B::TRANSPARENT);
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.f, -1.f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
    // The fill colours live in start_/end_; the node's own colour stays white so it only tints.
    if (!LayerColor::initWithColor(Color4B::WHITE)) return false;
    start_ = start;
    end_ = end;
    // Reset first, so that a zero direction, which setVector ignores, gives the default and not
    // one left from an earlier init.
    direction_ = Vec2(0.f, -1.f);
    setVector(direction);
    return true;
}

// draw divides by the vector's length, so zero and non-finite vectors are turned away. The length
// itself does not matter, only the direction.
void LayerGradient::setVector(const Vec2& direction) {
    if (direction.length() > 0.f && std::isfinite(direction.x) && std::isfinite(direction.y))
        direction_ = direction;
}

void LayerGradient::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f) return;
    const Vec2 u = direction_ / direction_.length();
    // Project each corner of the (-1..1) square on the direction and stretch so the farthest corners
    // get exactly the start and end colours.
    const float reach = std::fabs(u.x) + std::fabs(u.y);
    // Same corner order as cmd.corners below; the two must stay in step or the colours land on the
    // wrong corners.
    const Vec2 square[4] = {{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}};
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;

    DrawCommand& cmd = list.add();
    cmd.texture = nullptr;
    cmd.corners[0] = nodeToWorld.apply({0.f, 0.f});
    cmd.corners[1] = nodeToWorld.apply({size.width, 0.f});
    cmd.corners[2] = nodeToWorld.apply({0.f, size.height});
    cmd.corners[3] = nodeToWorld.apply({size.width, size.height});
    // Start 0, end 255, t 0.5 and a tint of 128 / 255 give 127.5 * 128 / 255 = 64. The value is
    // clamped before the narrowing cast.
    auto mix = [](uint8_t a, uint8_t b, float t, float scale) {
        float v = (float(a) + (float(b) - float(a)) * t) * scale;
        return uint8_t(std::lround(std::fmin(std::fmax(v, 0.f), 255.f)));
    };
    for (int i = 0; i < 4; ++i) {
        // Maps the projection from -reach..reach to 0..1. For (0, -1) reach is 1: the bottom
        // corners get (1 + 1) / 2 = 1, the end colour, and the top ones 0. For (1, 1) the other
        // two corners get 0.5.
        const float t = (square[i].x * u.x + square[i].y * u.y + reach) / (2.f * reach);
        cmd.uv[i] = Vec2::ZERO;
        cmd.colors[i] =
            Color4B(mix(start_.r, end_.r, t, tint.r / 255.f), mix(start_.g, end_.g, t, tint.g / 255.f),
                    mix(start_.b, end_.b, t, tint.b / 255.f), mix(start_.a, end_.a, t, opacity));
    }
    cmd.additive = false;
}

}  // namespace engine
