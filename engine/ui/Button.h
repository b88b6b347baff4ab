#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// \brief A pressable image with an optional title.
///
/// Shows the normal image, the pressed image while a finger is held down inside, and the disabled
/// image when not enabled (the normal image greyed when there is none); a button that is not bright is
/// tinted grey. Its size follows the normal image unless set by hand, in which case the images are
/// stretched to it. Touch-enabled from the start.
class Button : public Widget {
public:
    static Button* create();
    /// \brief A button with its images; empty names leave that state without art.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    /// \brief Loads all three images (missing art is logged; that state then has none).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// \brief Kept as a flag: images are stretched whole, never in nine pieces.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    /// \brief Zooms the image (and title) a little while pressed.
    void setPressedActionEnabled(bool on);
    bool isPressedActionEnabled() const { return pressedAction_; }
    /// \brief The extra scale while pressed with the pressed action on (0.1 = 10 % larger).
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    /// \brief The title shown centred on the button (created on first use).
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// \brief A TrueType file (".ttf"), a bitmap font (".fnt") or a font name.
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return fontName_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return fontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    /// \brief The title label, or null before any title was set.
    Label* getTitleRenderer() const { return title_; }

    /// \brief The image nodes of each state (tests and effects look at them).
    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

    Size getVirtualRendererSize() const override;

protected:
    Button();
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void updateLook() override;
    void onSizeChanged() override;

private:
    void artChanged();
    void rebuildTitle(const std::string& text);
    void placeTitle();

    Sprite* normal_ = nullptr;  // children, owned by the tree
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string fontName_;
    float fontSize_ = 24.f;
    Color3B titleColor_ = Color3B::WHITE;
    bool scale9_ = false;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace engine::ui
