/*
 * Builds a spinner in the middle of the visible area, with a half-transparent black sheet behind
 * it and an endless frame animation on it. Only the first frame is required: initIndicator fails
 * without it, while a missing dimmer, later frame or animation leaves an indicator that still
 * shows.
 */
#include "Shell/CustomActivityIndicator.h"

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace {
constexpr const char* kAtlas = "ActivityIndicator/loadingAnim.plist";
constexpr const char* kFirstFrame = "LoadingAnim/loadingAnim0001.png";
constexpr int kFrameCount = 16;
// Sixteen frames of 0.04 seconds make one turn last 0.64 seconds.
constexpr float kFrameDelay = 0.04f;
constexpr uint8_t kDimAlpha = 128;
}  // namespace

CustomActivityIndicator* CustomActivityIndicator::create() {
    return engine::createAutoreleased<CustomActivityIndicator>(
        [](CustomActivityIndicator* indicator) { return indicator->initIndicator(); });
}

CustomActivityIndicator::~CustomActivityIndicator() = default;

bool CustomActivityIndicator::initIndicator() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    // The atlas has to be in the cache before its frames can be looked up by name.
    cache->addSpriteFramesWithFile(kAtlas);
    engine::SpriteFrame* first = cache->getSpriteFrameByName(kFirstFrame);
    // Without its art the indicator would be an invisible touch-through square; better none at all.
    if (!first || !initWithSpriteFrame(first)) {
        ENGINE_LOG_ERROR("CustomActivityIndicator: frame '%s' is missing; no indicator", kFirstFrame);
        return false;
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);

    // The dimmer hangs behind the spinner, centred on it, and covers the whole visible area.
    engine::Sprite* dimmer =
        rectangleSpriteWithSize(engine::Rect(engine::Vec2::ZERO, visible), engine::Color3B::BLACK);
    if (dimmer) {
        const engine::Size own = getContentSize();
        dimmer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // A child's position counts from the spinner's own lower left corner, so half the
        // spinner's size is its centre. This replaces the position rectangleSpriteWithSize set
        // from the rectangle.
        dimmer->setPosition(own.width / 2, own.height / 2);
        addChild(dimmer, -1);
    }

    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= kFrameCount; ++i) {
        // The two digits follow a fixed "00": 1 gives loadingAnim0001.png and 16 gives
        // loadingAnim0016.png.
        const std::string name = engine::stringFormat("LoadingAnim/loadingAnim00%02d.png", i);
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
            frames.push_back(frame);
            frames_.emplace_back(frame);
        } else {
            ENGINE_LOG_ERROR("CustomActivityIndicator: frame '%s' is missing; the spinner skips it",
                             name.c_str());
        }
    }
    // The list holds at least frame 1, which was found above. If a later step yields null, the
    // spinner stays on that still frame and the method succeeds all the same.
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameDelay);
    if (animation) {
        if (auto* animate = engine::Animate::create(animation)) {
            loop_ = engine::RepeatForever::create(animate);
            if (loop_) runAction(loop_.get());
        }
    }
    return true;
}

engine::Texture2D* CustomActivityIndicator::textureWithSizeAndColor(const engine::Rect& /*rect*/,
                                                                    const engine::Color3B& color) {
    // One pixel is enough: the sprite showing it is stretched to the rectangle.
    return engine::Texture2D::createWithColor(engine::Color4B(color, kDimAlpha));
}

// Returns null when the texture or the sprite cannot be made, and initIndicator then goes on
// without a dimmer.
engine::Sprite* CustomActivityIndicator::rectangleSpriteWithSize(const engine::Rect& rect,
                                                                 const engine::Color3B& color) {
    engine::Texture2D* texture = textureWithSizeAndColor(rect, color);
    if (!texture) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // On a texture of one pixel the scale is the size in points: a 768 by 1136 rectangle takes
    // scales of 768 and 1136.
    sprite->setScale(rect.size.width, rect.size.height);
    sprite->setPosition(rect.getMidX(), rect.getMidY());
    return sprite;
}
