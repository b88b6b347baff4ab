/*
 * Builds sprite frames through a single checked path: the short `create` fills in no rotation, no
 * offset and the rectangle's own size, then hands over to the long one, which sets every field.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/scene/Texture2D.h"

namespace engine {

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) {
        ENGINE_LOG_ERROR("SpriteFrame: no texture given");
        return nullptr;
    }
    // Zero sizes pass this check; a negative width or height, of the piece or of the original,
    // gives null.
    if (rect.size.width < 0.f || rect.size.height < 0.f || originalSize.width < 0.f ||
        originalSize.height < 0.f) {
        ENGINE_LOG_ERROR("SpriteFrame: negative size for a frame of '%s'", texture->getPath().c_str());
        return nullptr;
    }
    return createAutoreleased<SpriteFrame>([&](SpriteFrame* f) {
        f->texture_ = texture;
        f->rect_ = rect;
        f->rotated_ = rotated;
        f->offset_ = offset;
        f->originalSize_ = originalSize;
        return true;
    });
}

}  // namespace engine
