#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/scene/LayerColor.h"

namespace engine {

/// \brief A layer shaded from a start colour to an end colour along a direction.
///
/// The direction points from the start colour to the end colour; the default (0, -1) runs from the
/// top edge (start) to the bottom edge (end). The node's colour and opacity multiply the result.
class LayerGradient : public LayerColor {
public:
    /// \brief A transparent gradient of the visible size.
    static LayerGradient* create();
    /// \brief A gradient of the visible size from `start` (top) to `end` (bottom).
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    /// \brief A gradient of the visible size from `start` to `end` along `direction`.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);

    /// \brief A transparent gradient of the visible size.
    bool init() override;
    /// \brief From `start` at the top to `end` at the bottom.
    bool initWithColor(const Color4B& start, const Color4B& end);
    /// \brief From `start` to `end` along `direction`.
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

    /// \brief Colour at the start end (its opacity stays).
    void setStartColor(const Color3B& color) { start_ = Color4B(color, start_.a); }
    /// \brief Colour at the start end.
    Color3B getStartColor() const { return Color3B(start_.r, start_.g, start_.b); }
    /// \brief Colour at the far end (its opacity stays).
    void setEndColor(const Color3B& color) { end_ = Color4B(color, end_.a); }
    /// \brief Colour at the far end.
    Color3B getEndColor() const { return Color3B(end_.r, end_.g, end_.b); }
    /// \brief Opacity at the start end.
    void setStartOpacity(uint8_t opacity) { start_.a = opacity; }
    /// \brief Opacity at the start end.
    uint8_t getStartOpacity() const { return start_.a; }
    /// \brief Opacity at the far end.
    void setEndOpacity(uint8_t opacity) { end_.a = opacity; }
    /// \brief Opacity at the far end.
    uint8_t getEndOpacity() const { return end_.a; }
    /// \brief The direction from start to end; a zero vector keeps the current one.
    void setVector(const Vec2& direction);
    /// \brief The direction from start to end.
    const Vec2& getVector() const { return direction_; }

    /// \brief One untextured quad with a colour per corner.
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    LayerGradient();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    Color4B start_ = Color4B::TRANSPARENT;
    Color4B end_ = Color4B::TRANSPARENT;
    Vec2 direction_{0.f, -1.f};
};

}  // namespace engine
