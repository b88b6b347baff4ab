#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

/// \brief A layer filled with one colour; the node's colour and opacity are the fill.
class LayerColor : public Layer {
public:
    /// \brief A transparent layer of the visible size.
    static LayerColor* create();
    /// \brief A layer of the visible size filled with `color`.
    static LayerColor* create(const Color4B& color);
    /// \brief A `width` × `height` layer filled with `color`.
    static LayerColor* create(const Color4B& color, float width, float height);

    /// \brief A transparent layer of the visible size.
    bool init() override;
    /// \brief A layer of the visible size filled with `color`.
    bool initWithColor(const Color4B& color);
    /// \brief A `width` × `height` layer filled with `color`.
    bool initWithColor(const Color4B& color, float width, float height);

    /// \brief Sets the width, keeping the height.
    void changeWidth(float width);
    /// \brief Sets the height, keeping the width.
    void changeHeight(float height);
    /// \brief Sets both sides.
    void changeWidthAndHeight(float width, float height);

    /// \brief One untextured quad over the content rectangle.
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
