#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

class Texture2D;

/// \brief A piece of a texture that a sprite shows: where it sits in the texture and how it fits back
/// into the untrimmed image.
///
/// The rect is in texture pixels with the origin at the top-left, as sheets store it; its size is the
/// upright size of the piece. A rotated frame is stored turned 90° clockwise, so it covers rect.height ×
/// rect.width pixels of the texture. The offset (points, y up) moves the trimmed piece's centre away
/// from the centre of the original size.
class SpriteFrame : public Ref {
public:
    /// \brief A whole, unrotated, untrimmed piece of `texture`; null when `texture` is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    /// \brief A piece with every detail; null when `texture` is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;

    /// \brief The texture the piece is cut from.
    Texture2D* getTexture() const { return texture_.get(); }
    /// \brief Where the piece sits in the texture (pixels, top-left origin, upright size).
    const Rect& getRect() const { return rect_; }
    /// \brief True when the piece is stored turned 90° clockwise.
    bool isRotated() const { return rotated_; }
    /// \brief How far the trimmed piece's centre sits from the original centre (y up).
    const Vec2& getOffset() const { return offset_; }
    /// \brief The untrimmed size: a sprite showing this frame has this content size.
    const Size& getOriginalSize() const { return originalSize_; }

protected:
    SpriteFrame();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
