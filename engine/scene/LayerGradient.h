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
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

    void setStartColor(const Color3B& color) { start_ = Color4B(color, start_.a); }
    Color3B getStartColor() const { return Color3B(start_.r, start_.g, start_.b); }
    void setEndColor(const Color3B& color) { end_ = Color4B(color, end_.a); }
    Color3B getEndColor() const { return Color3B(end_.r, end_.g, end_.b); }
    void setStartOpacity(uint8_t opacity) { start_.a = opacity; }
    uint8_t getStartOpacity() const { return start_.a; }
    void setEndOpacity(uint8_t opacity) { end_.a = opacity; }
    uint8_t getEndOpacity() const { return end_.a; }
    /// \brief The direction from start to end; a zero vector keeps the current one.
    void setVector(const Vec2& direction);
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
