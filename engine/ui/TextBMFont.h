#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

/// \brief A widget showing text in a bitmap font (.fnt); its size follows the text.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile);

    /// \brief Switches to another font file (a missing one is logged and shows nothing).
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    /// \brief The label that draws the text (null before a font was set).
    Label* getVirtualRenderer() const { return label_; }
    Size getVirtualRendererSize() const override;

protected:
    TextBMFont() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;
    void updateLook() override;

private:
    void textChanged();

    Label* label_ = nullptr;  // a child, owned by the tree
    std::string fntFile_;
    std::string text_;
};

}  // namespace engine::ui
