/*
 * Fills a layer's content rectangle with the node's own colour and opacity. The create functions
 * and init all go through initWithColor, which stores the fill as ordinary node state, so later
 * colour, opacity or size changes reach the next draw without further work here.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/DrawList.h"

namespace engine {

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(
        [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

// With opacity 0, draw adds nothing until the opacity is raised.
bool LayerColor::init() {
    return initWithColor(Color4B::TRANSPARENT);
}

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

// The size is set last because Layer::init, run by the shorter overload, sets the visible size.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!initWithColor(color)) return false;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}
void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}
void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

// Skips the command altogether when nothing would show. It uses the displayed colour and opacity,
// so a cascading parent's values are already multiplied in.
void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || getDisplayedOpacity() == 0) return;
    DrawCommand& cmd = list.add();
    cmd.texture = nullptr;
    // Corner order is bottom-left, bottom-right, top-left, top-right.
    cmd.corners[0] = nodeToWorld.apply({0.f, 0.f});
    cmd.corners[1] = nodeToWorld.apply({size.width, 0.f});
    cmd.corners[2] = nodeToWorld.apply({0.f, size.height});
    cmd.corners[3] = nodeToWorld.apply({size.width, size.height});
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (int i = 0; i < 4; ++i) {
        cmd.uv[i] = Vec2::ZERO;
        cmd.colors[i] = color;
    }
    cmd.additive = false;
}

}  // namespace engine
