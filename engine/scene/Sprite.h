#pragma once
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

/// \brief A node showing a piece of a texture: a sprite frame, or a rectangle of a texture.
///
/// Its content size is the frame's original size; trimmed frames sit inside it by their offset and
/// rotated frames draw upright. A sprite whose art is missing still exists: it is empty and logs the
/// name, so missing art never stops the game. Anchor defaults to the middle.
class Sprite : public Node {
public:
    /// \brief An empty sprite (no texture, draws nothing).
    static Sprite* create();
    /// \brief A sprite showing a whole image file.
    static Sprite* create(const std::string& file);
    /// \brief A sprite showing a frame from the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    /// \brief A sprite showing a frame (an empty sprite for null).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// \brief A sprite showing a whole texture (an empty sprite for null).
    static Sprite* createWithTexture(Texture2D* texture);
    /// \brief A sprite showing `rect` (texture pixels, origin top-left) of a texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    ~Sprite() override;

    /// \brief Empties the sprite; runs the node set-up the first time.
    bool init() override;
    /// \brief (Re)initialises with an image file; missing or broken files leave the sprite empty.
    bool initWithFile(const std::string& file);
    /// \brief (Re)initialises with a frame from the cache; a missing name leaves it empty.
    bool initWithSpriteFrameName(const std::string& name);
    /// \brief (Re)initialises with a frame; null leaves it empty.
    bool initWithSpriteFrame(SpriteFrame* frame);
    /// \brief (Re)initialises with a whole texture.
    bool initWithTexture(Texture2D* texture);
    /// \brief (Re)initialises with `rect` (texture pixels, top-left origin) of a texture.
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    /// \brief Shows another frame; its texture, rect and original size replace the current ones.
    /// Null empties the sprite.
    void setSpriteFrame(SpriteFrame* frame);
    /// \brief Shows a frame from the cache; an unknown name keeps the current frame (logged).
    void setSpriteFrame(const std::string& name);
    /// \brief The frame being shown (null for an empty sprite).
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    /// \brief True when the sprite is showing `frame`'s texture and rect.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    /// \brief Changes the texture; keeps the rect, or takes the whole texture when there was none.
    void setTexture(Texture2D* texture);
    /// \brief Like `setTexture` with a texture from the texture cache.
    void setTexture(const std::string& file);
    /// \brief The texture shown, or null.
    Texture2D* getTexture() const { return texture_.get(); }
    /// \brief Shows `rect` of the texture, upright and untrimmed; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    /// \brief Shows `rect` (stored turned clockwise when `rotated`) inside an untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// \brief The piece of the texture shown (pixels, top-left origin, upright size).
    const Rect& getTextureRect() const { return rect_; }
    /// \brief True when the piece is stored turned clockwise in the texture.
    bool isTextureRectRotated() const { return rotated_; }

    /// \brief Mirrors the picture left to right (the node's geometry stays).
    void setFlippedX(bool flipped);
    /// \brief Mirrors the picture top to bottom.
    void setFlippedY(bool flipped);
    /// \brief True when mirrored left to right.
    bool isFlippedX() const { return flippedX_; }
    /// \brief True when mirrored top to bottom.
    bool isFlippedY() const { return flippedY_; }
    /// \brief Adds the sprite's colour onto what is behind it (glows, sparks).
    void setBlendAdditive(bool additive) { additive_ = additive; }
    /// \brief True when the sprite adds onto what is behind it.
    bool isBlendAdditive() const { return additive_; }

    /// \brief One quad for the texture piece, corners in world space; nothing for an empty sprite.
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    void clearArt();
    void showRect(const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmed);
    // Works out the quad in content space and its texture coordinates; false when nothing is drawn.
    bool prepareQuad(const Texture2D& texture);
    // The rare frame of `draw` that works the quad out again first, kept out of the common one.
    [[gnu::noinline]] void drawAfterPreparing(DrawList& list, const AffineTransform& nodeToWorld);
    // Adds the prepared quad, its corners through `nodeToWorld`.
    void addQuad(DrawList& list, const AffineTransform& nodeToWorld);

    // The quad as last worked out, kept until the piece, the flips or the texture's size change, so that
    // a frame only transforms its corners. First, beside what the frame reads of the node.
    struct Quad {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Vec2 uv[4];
        int texW = -1, texH = -1;
        bool drawn = false;
    };
    RefPtr<Texture2D> texture_;
    Quad quad_;
    bool quadDirty_ = true;
    bool additive_ = false;

    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size untrimmed_;
    bool flippedX_ = false, flippedY_ = false;
    bool nodeInitDone_ = false;
};

}  // namespace engine
