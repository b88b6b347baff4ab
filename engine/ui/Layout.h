#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// \brief A panel: a sized container with an optional background colour or image that can clip what
/// its children draw (and where they can be touched) to its rectangle.
///
/// Children are placed by their own positions. The anchor defaults to the bottom-left corner; panels
/// are not touchable unless asked to be.
class Layout : public Widget {
public:
    /// \brief How the background is filled.
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    /// \brief NONE draws no colour; SOLID fills the panel with the background colour.
    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    /// \brief An image drawn centred behind the children (missing art is logged and shows nothing).
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    /// \brief The background image's natural size (zero without one).
    Size getBackGroundImageTextureSize() const;
    /// \brief Kept as a flag: the background image is never stretched in pieces.
    void setBackGroundImageScale9Enabled(bool on) { scale9_ = on; }
    bool isBackGroundImageScale9Enabled() const { return scale9_; }

    /// \brief Clips children's drawing and touches to the panel's rectangle.
    virtual void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    /// \brief Draws the background colour, the children, then trims what the children drew to the
    /// panel when clipping is on.
    void visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty) override;

protected:
    Layout();
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    bool clipsChildren() const override { return clipping_; }
    void onSizeChanged() override;

private:
    void placeBackGroundImage();

    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B::WHITE;
    uint8_t bgOpacity_ = 255;
    Sprite* bgImage_ = nullptr;  // a child, owned by the tree
    bool scale9_ = false;
    bool clipping_ = false;
};

}  // namespace engine::ui
