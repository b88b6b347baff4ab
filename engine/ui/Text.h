#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// \brief A widget showing TrueType text; the font is a ".ttf" file or a font name (DejaVu Sans when
/// the name does not resolve).
///
/// Its size follows the laid-out text; with a text area (or a size set by hand) the text wraps inside
/// that box and is aligned in it.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    /// \brief Number of characters (UTF-8 code points).
    size_t getStringLength() const;

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    /// \brief The wrapping box ((0, 0) for none).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }

    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2.f, -2.f));
    void disableEffect();

    /// \brief The label that draws the text.
    Label* getVirtualRenderer() const { return label_; }
    Size getVirtualRendererSize() const override;

protected:
    Text() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;
    void updateLook() override;

private:
    void rebuildLabel();
    void textChanged();

    Label* label_ = nullptr;  // a child, owned by the tree
    std::string fontName_;
    float fontSize_ = 20.f;
    Color4B textColor_ = Color4B::WHITE;
    Size areaSize_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
};

}  // namespace engine::ui
