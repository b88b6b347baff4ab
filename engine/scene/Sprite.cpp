/*
 * Shows a piece of a texture as one quad in the scene graph. The setters and initialisers only
 * record which texture, area, rotation and trim to show, then mark the cached quad stale. The next
 * draw rebuilds its corners and texture coordinates, and later draws reuse them until the art, a
 * flip or the texture's pixel size changes. World transform, colour and blending are applied as
 * the quad is added to the draw list, so moving or tinting a sprite needs no rebuild.
 */
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    // A virtual call made during construction stops at this class's level, so a subclass's
    // override of setAnchorPoint is not reached from here.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

// The other initialisers start here, and some pass through twice: initWithFile calls it, then
// initWithTexture calls it again. The guard makes the second pass merely clear art that is already
// empty.
bool Sprite::init() {
    // Node's own set-up runs once; re-initialising a sprite only swaps its art.
    if (!nodeInitDone_) {
        if (!Node::init()) return false;
        nodeInitDone_ = true;
    }
    clearArt();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        ENGINE_LOG_ERROR("Sprite: image '%s' is missing; the sprite stays empty", file.c_str());
        // Missing art still counts as successful initialisation: the result is an empty sprite
        // that draws nothing and can be given art later.
        return true;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    if (!init()) return false;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOG_ERROR("Sprite: sprite frame '%s' is missing; the sprite stays empty", name.c_str());
        return true;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    if (!frame) {
        ENGINE_LOG_ERROR("Sprite: no sprite frame given; the sprite stays empty");
        return true;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Null goes on to the two-argument overload, so the log line and the empty result are handled
    // in one place.
    if (!texture) return initWithTexture(nullptr, Rect::ZERO);
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init()) return false;
    if (!texture) {
        ENGINE_LOG_ERROR("Sprite: no texture given; the sprite stays empty");
        return true;
    }
    // Must come before setTextureRect, which refuses to work without a texture.
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::clearArt() {
    texture_ = nullptr;
    frame_ = nullptr;
    rect_ = Rect::ZERO;
    rotated_ = false;
    offset_ = Vec2::ZERO;
    untrimmed_ = Size::ZERO;
    quadDirty_ = true;
    setContentSize(Size::ZERO);
}

// Stores the geometry for both frames and plain rects. The content size becomes the untrimmed
// size, so anchoring and layout treat trimmed art as if its transparent border were still there.
void Sprite::showRect(const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmed) {
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    untrimmed_ = untrimmed;
    quadDirty_ = true;
    setContentSize(untrimmed);
}

// A null frame empties the sprite, whereas the overload taking a name keeps the current art when
// the lookup fails.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        clearArt();
        return;
    }
    frame_ = frame;
    texture_ = frame->getTexture();
    showRect(frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOG_ERROR("Sprite: sprite frame '%s' is missing; keeping the current one", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Compares what is shown rather than the frame pointer, because setTextureRect makes a new frame
// object for the same area. Offset and untrimmed size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    if (!texture) {
        clearArt();
        return;
    }
    texture_ = texture;
    // An empty sprite has no area to keep, so it takes the whole texture; otherwise the current
    // area is carried over to the new texture.
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f) {
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    } else {
        setTextureRect(rect_, rotated_, untrimmed_);
    }
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        ENGINE_LOG_ERROR("Sprite: image '%s' is missing; keeping the current texture", file.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    if (!texture_) {
        ENGINE_LOG_ERROR("Sprite: a texture rect needs a texture first");
        return;
    }
    // Keep the frame in step so getSpriteFrame() always describes what is shown (animations restore it).
    frame_ = SpriteFrame::create(texture_.get(), rect, rotated, Vec2::ZERO, untrimmedSize);
    showRect(rect, rotated, Vec2::ZERO, untrimmedSize);
}

void Sprite::setFlippedX(bool flipped) {
    // Only a real change marks the quad stale, so setting the same value every frame costs no
    // rebuild.
    if (flipped != flippedX_) quadDirty_ = true;
    flippedX_ = flipped;
}
void Sprite::setFlippedY(bool flipped) {
    if (flipped != flippedY_) quadDirty_ = true;
    flippedY_ = flipped;
}

bool Sprite::prepareQuad(const Texture2D& texture) {
    // Cleared even when nothing can be drawn: with drawn left false, later draws skip the sprite
    // cheaply instead of retrying each frame.
    quadDirty_ = false;
    quad_.texW = texture.getPixelsWide();
    quad_.texH = texture.getPixelsHigh();
    quad_.drawn = false;
    const float texW = float(quad_.texW), texH = float(quad_.texH);
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f || texW <= 0.f || texH <= 0.f) return false;

    // Where the trimmed piece sits inside the untrimmed content; a flip mirrors the trim offset too.
    const float ox = flippedX_ ? -offset_.x : offset_.x;
    const float oy = flippedY_ ? -offset_.y : offset_.y;
    // The piece is centred in the untrimmed box, then shifted. A 60 by 40 piece in a 100 by 80 box
    // with offset (5, -10) spans x 25 to 85 and y 10 to 50; flipped in x it spans 15 to 75, the
    // mirror image within the box.
    quad_.x0 = (untrimmed_.width - rect_.size.width) * 0.5f + ox;
    quad_.y0 = (untrimmed_.height - rect_.size.height) * 0.5f + oy;
    quad_.x1 = quad_.x0 + rect_.size.width;
    quad_.y1 = quad_.y0 + rect_.size.height;

    // The piece's area in the texture (turned when rotated), v running down as in the image.
    const float sw = rotated_ ? rect_.size.height : rect_.size.width;
    const float sh = rotated_ ? rect_.size.width : rect_.size.height;
    const float u0 = rect_.origin.x / texW, u1 = (rect_.origin.x + sw) / texW;
    const float v0 = rect_.origin.y / texH, v1 = (rect_.origin.y + sh) / texH;
    Vec2* uv = quad_.uv;
    if (!rotated_) {
        // Corner order is bottom-left, bottom-right, top-left, top-right, matching the positions
        // in addQuad.
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    } else {
        // Stored turned clockwise: the upright bottom-left is the stored top-left, and so on round.
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    }
    // Flips swap upright corners after rotation has been resolved, so they work the same for
    // turned and unturned pieces; both together give a half turn.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    quad_.drawn = true;
    return true;
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Texture2D* texture = texture_.get();
    if (!texture) return;
    // Texture coordinates are fractions of the pixel size, so a texture whose size has changed
    // since the last preparation also forces a rebuild.
    if (quadDirty_ || quad_.texW != texture->getPixelsWide() || quad_.texH != texture->getPixelsHigh()) {
        drawAfterPreparing(list, nodeToWorld);
        return;
    }
    if (quad_.drawn) addQuad(list, nodeToWorld);
}

void Sprite::drawAfterPreparing(DrawList& list, const AffineTransform& nodeToWorld) {
    if (prepareQuad(*texture_)) addQuad(list, nodeToWorld);
}

void Sprite::addQuad(DrawList& list, const AffineTransform& nodeToWorld) {
    DrawCommand& cmd = list.add();
    cmd.texture = texture_.get();
    cmd.corners[0] = nodeToWorld.apply({quad_.x0, quad_.y0});
    cmd.corners[1] = nodeToWorld.apply({quad_.x1, quad_.y0});
    cmd.corners[2] = nodeToWorld.apply({quad_.x0, quad_.y1});
    cmd.corners[3] = nodeToWorld.apply({quad_.x1, quad_.y1});
    // Copies all four coordinates at once, which relies on the quad and the command storing them
    // with the same type and corner order.
    std::memcpy(cmd.uv, quad_.uv, sizeof cmd.uv);
    const Color4B color = getDisplayedColor4B();
    cmd.colors[0] = color;
    cmd.colors[1] = color;
    cmd.colors[2] = color;
    cmd.colors[3] = color;
    cmd.additive = additive_;
}

}  // namespace engine
