/*
 * Shows a string in a bitmap font by holding a label as a child node; the widget itself draws
 * nothing. A new font replaces the label and a new string updates it, and both finish in
 * textChanged, which either resizes the widget to the label or centres the label in the size set
 * by hand.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/text/Label.h"

namespace engine::ui {

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>([](TextBMFont* t) { return t->init(); });
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return createAutoreleased<TextBMFont>([&](TextBMFont* t) { return t->init(text, fntFile); });
}

bool TextBMFont::init() {
    return Widget::init();
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!init()) return false;
    // Stored first, since setFntFile builds the label from text_.
    text_ = text;
    setFntFile(fntFile);
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    if (label_) {
        label_->removeFromParent();
        label_ = nullptr;
    }
    if (fntFile.empty()) {
        textChanged();
        return;
    }
    label_ = Label::createWithBMFont(fntFile, text_);
    if (label_) Node::addChild(label_, -1);
    // A new label has no tint yet, so a widget already dimmed must tint it here.
    updateLook();
    textChanged();
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    textChanged();
}

Size TextBMFont::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size::ZERO;
}

void TextBMFont::textChanged() {
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

void TextBMFont::onSizeChanged() {
    if (!label_) return;
    const Size& size = getContentSize();
    label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void TextBMFont::updateLook() {
    if (label_) label_->setColor(isBright() ? Color3B::WHITE : dimColor());
}

}  // namespace engine::ui
