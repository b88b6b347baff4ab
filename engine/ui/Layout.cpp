/*
 * Draws a sized panel with an optional flat colour and centred image, and can trim what its
 * children draw. Clipping works on the draw list, not on the nodes: visit notes the list's length,
 * lets the children append their commands, then cuts each new quad to the panel's rectangle. A cut
 * narrows the quad's two edge parameters and interpolates corners, texture coordinates and colours
 * again.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {

// So low that children with ordinary orders draw over the image.
constexpr int kBackGroundImageZ = INT_MIN / 2;
constexpr float kAxisEps = 1e-4f;

Vec2 lerp2(const Vec2 (&v)[4], float s, float t) {
    // The quads are parallelograms, so corner 3 follows from the other three.
    return v[0] + (v[1] - v[0]) * s + (v[2] - v[0]) * t;
}

// Blends all four corners, unlike lerp2, because corner colours need not follow the parallelogram
// rule. Channels are mixed as floats, then clamped and rounded back to a byte.
Color4B lerpColor(const Color4B (&c)[4], float s, float t) {
    auto mix = [&](uint8_t Color4B::*ch) {
        float bottom = float(c[0].*ch) + (float(c[1].*ch) - float(c[0].*ch)) * s;
        float top = float(c[2].*ch) + (float(c[3].*ch) - float(c[2].*ch)) * s;
        return static_cast<uint8_t>(std::lround(std::clamp(bottom + (top - bottom) * t, 0.f, 255.f)));
    };
    return Color4B(mix(&Color4B::r), mix(&Color4B::g), mix(&Color4B::b), mix(&Color4B::a));
}

void hide(DrawCommand& cmd) {
    // The list cannot drop a command; a zero-area, transparent one draws nothing.
    for (int i = 0; i < 4; ++i) {
        cmd.corners[i] = cmd.corners[0];
        cmd.colors[i].a = 0;
    }
}

// The parameter range [lo, hi] of 0..1 along an edge that keeps `origin + t * edge` within [min, max].
bool clipRange(float origin, float edge, float min, float max, float& lo, float& hi) {
    // An edge with no extent on this axis cannot be divided by; its origin alone decides, and lo
    // and hi stay as they are.
    if (std::fabs(edge) < kAxisEps) return origin >= min && origin <= max;
    // With origin 10, edge 100 and limits 0 to 60, a is -0.1 and b is 0.5, so a range of 0..1
    // becomes 0..0.5. A negative edge yields them in reverse, hence the swap.
    float a = (min - origin) / edge, b = (max - origin) / edge;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    // The strict test counts a quad that merely touches the border as outside.
    return lo < hi;
}

void clipCommand(DrawCommand& cmd, const Rect& clip) {
    const Vec2 e1 = cmd.corners[1] - cmd.corners[0];
    const Vec2 e2 = cmd.corners[2] - cmd.corners[0];
    const Vec2& o = cmd.corners[0];
    float s0 = 0.f, s1 = 1.f, t0 = 0.f, t1 = 1.f;
    bool inside;
    // Upright quad: s moves only x and t only y, so each axis is cut on its own.
    if (std::fabs(e1.y) < kAxisEps && std::fabs(e2.x) < kAxisEps) {
        inside = clipRange(o.x, e1.x, clip.getMinX(), clip.getMaxX(), s0, s1) &&
                 clipRange(o.y, e2.y, clip.getMinY(), clip.getMaxY(), t0, t1);
    } else if (std::fabs(e1.x) < kAxisEps && std::fabs(e2.y) < kAxisEps) {
        // Quarter-turned quad: s now runs along y and t along x, so the limits trade places.
        inside = clipRange(o.y, e1.y, clip.getMinY(), clip.getMaxY(), s0, s1) &&
                 clipRange(o.x, e2.x, clip.getMinX(), clip.getMaxX(), t0, t1);
    } else {
        // A turned quad: keep it whole when it touches the panel at all.
        Rect box = Rect(o, Size(0.f, 0.f));
        for (const Vec2& c : cmd.corners) box = box.unionWithRect(Rect(c, Size(0.f, 0.f)));
        if (!box.intersectsRect(clip)) hide(cmd);
        return;
    }
    if (!inside) {
        hide(cmd);
        return;
    }
    if (s0 <= 0.f && s1 >= 1.f && t0 <= 0.f && t1 >= 1.f) return;
    // Copies are needed because the loop overwrites the very corners it interpolates from.
    const Vec2 corners[4] = {cmd.corners[0], cmd.corners[1], cmd.corners[2], cmd.corners[3]};
    const Vec2 uv[4] = {cmd.uv[0], cmd.uv[1], cmd.uv[2], cmd.uv[3]};
    const Color4B colors[4] = {cmd.colors[0], cmd.colors[1], cmd.colors[2], cmd.colors[3]};
    const float ss[4] = {s0, s1, s0, s1}, ts[4] = {t0, t0, t1, t1};
    for (int i = 0; i < 4; ++i) {
        cmd.corners[i] = lerp2(corners, ss[i], ts[i]);
        cmd.uv[i] = lerp2(uv, ss[i], ts[i]);
        cmd.colors[i] = lerpColor(colors, ss[i], ts[i]);
    }
}

}  // namespace

Layout::Layout() {
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
}

Layout* Layout::create() {
    return createAutoreleased<Layout>([](Layout* l) { return l->init(); });
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // A panel keeps the size it is given instead of following its content.
    ignoreContentAdaptWithSize(false);
    return true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    if (name.empty()) {
        removeBackGroundImage();
        return;
    }
    if (!bgImage_) {
        bgImage_ = Sprite::create();
        if (!bgImage_) return;
        Node::addChild(bgImage_, kBackGroundImageZ);
    }
    loadSpriteArt(bgImage_, name, type);
    placeBackGroundImage();
}

void Layout::removeBackGroundImage() {
    if (!bgImage_) return;
    Sprite* image = bgImage_;
    // The member is cleared first, as removal may destroy the sprite and leave the pointer
    // dangling.
    bgImage_ = nullptr;
    image->removeFromParent();
}

Size Layout::getBackGroundImageTextureSize() const {
    return bgImage_ ? bgImage_->getContentSize() : Size::ZERO;
}

void Layout::placeBackGroundImage() {
    if (!bgImage_) return;
    const Size& size = getContentSize();
    bgImage_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Layout::onSizeChanged() {
    placeBackGroundImage();
}

void Layout::visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible()) return;
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    const Size& size = getContentSize();
    if (colorType_ == BackGroundColorType::SOLID && size.width > 0.f && size.height > 0.f) {
        const Color3B& tint = getDisplayedColor();
        // Panel and inherited opacity multiply: 128 under 128 gives 16384 / 255, cut down to 64. A
        // result of 0 adds no command.
        const uint8_t alpha = static_cast<uint8_t>(bgOpacity_ * getDisplayedOpacity() / 255);
        if (alpha > 0) {
            DrawCommand& cmd = list.add();
            cmd.texture = nullptr;
            cmd.corners[0] = world.apply({0.f, 0.f});
            cmd.corners[1] = world.apply({size.width, 0.f});
            cmd.corners[2] = world.apply({0.f, size.height});
            cmd.corners[3] = world.apply({size.width, size.height});
            const Color4B color(static_cast<uint8_t>(bgColor_.r * tint.r / 255),
                                static_cast<uint8_t>(bgColor_.g * tint.g / 255),
                                static_cast<uint8_t>(bgColor_.b * tint.b / 255), alpha);
            for (int i = 0; i < 4; ++i) {
                cmd.uv[i] = Vec2::ZERO;
                cmd.colors[i] = color;
            }
            cmd.additive = false;
        }
    }
    // Taken after the colour fill is added, so the fill is left untrimmed, while the background
    // image, being a child, is trimmed with the rest.
    const size_t childrenFrom = list.size();
    Node::visit(list, parentToWorld, parentDirty);
    if (!clipping_ || list.size() == childrenFrom) return;
    // Only a panel that stays upright on screen clips exactly; a turned one leaves its children whole.
    if (std::fabs(world.b) > kAxisEps || std::fabs(world.c) > kAxisEps) return;
    const Rect clip = world.applyToRect(Rect(0.f, 0.f, size.width, size.height));
    // The list only hands out const commands once added; they live in its own non-const storage.
    for (size_t i = childrenFrom; i < list.size(); ++i) clipCommand(list.at(i), clip);
}

}  // namespace engine::ui
