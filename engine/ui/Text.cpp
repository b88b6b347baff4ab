/*
 * Shows a string through a Label child that is replaced when the font name or size changes. Font,
 * colour, alignment and area size are kept here as well, so rebuildLabel can give them to the new
 * label. After a change to text or layout, textChanged passes size one way or the other: the
 * widget takes the label's size, or the label is fitted to the widget.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"
#include "engine/ui/WidgetArtImpl.h"

namespace engine::ui {

namespace {
constexpr float kMaxFontSize = 1000.f;
// getString returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmpty;
}  // namespace

Text* Text::create() {
    return createAutoreleased<Text>([](Text* t) { return t->init(); });
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>([&](Text* t) { return t->init(text, fontName, fontSize); });
}

bool Text::init() {
    return init("", "", fontSize_);
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    fontName_ = fontName;
    // A size out of range, NaN included, leaves the default in place without failing init.
    if (fontSize > 0.f && fontSize <= kMaxFontSize) fontSize_ = fontSize;
    rebuildLabel();
    if (!label_) return false;
    label_->setString(text);
    textChanged();
    return true;
}

void Text::rebuildLabel() {
    // Copied before the old label is removed, so the text carries over to the new one.
    std::string text = label_ ? label_->getString() : std::string();
    if (label_) {
        label_->removeFromParent();
        label_ = nullptr;
    }
    // A bitmap font name here is a mistake in the layout; the TrueType path then logs and falls back.
    label_ = detail::isTrueTypeFileName(fontName_) ? Label::createWithTTF(text, fontName_, fontSize_)
                                                   : Label::createWithSystemFont(text, fontName_, fontSize_);
    // Without a label the setters still store font, colour, alignment and area size, and getString
    // returns an empty string.
    if (!label_) return;
    label_->setTextColor(textColor_);
    label_->setAlignment(hAlign_, vAlign_);
    if (areaSize_.width > 0.f || areaSize_.height > 0.f)
        label_->setDimensions(areaSize_.width, areaSize_.height);
    // The negative order places the label below children added at order 0.
    Node::addChild(label_, -1);
    updateLook();
    textChanged();
}

void Text::textChanged() {
    // When the content size is ignored the widget takes the label's size; otherwise its own size
    // stands and onSizeChanged fits the label to it.
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

void Text::setString(const std::string& text) {
    if (!label_) return;
    label_->setString(text);
    textChanged();
}

const std::string& Text::getString() const {
    return label_ ? label_->getString() : kEmpty;
}

size_t Text::getStringLength() const {
    // Counts code points, not bytes: a two-byte "é" counts as 1.
    return label_ ? utf8ToCodepoints(label_->getString()).size() : 0;
}

void Text::setFontName(const std::string& name) {
    // The label check lets the same name be tried again after a failed build.
    if (name == fontName_ && label_) return;
    fontName_ = name;
    rebuildLabel();
}

void Text::setFontSize(float size) {
    // The negated test also refuses NaN; the old size then stays.
    if (!(size > 0.f) || size > kMaxFontSize) {
        ENGINE_LOG_ERROR("Text: font size %g refused", static_cast<double>(size));
        return;
    }
    fontSize_ = size;
    rebuildLabel();
}

void Text::setTextColor(const Color4B& color) {
    textColor_ = color;
    if (label_) label_->setTextColor(color);
}

void Text::setTextAreaSize(const Size& size) {
    // Negative values become 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails.
    areaSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    if (!label_) return;
    label_->setDimensions(areaSize_.width, areaSize_.height);
    textChanged();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    hAlign_ = alignment;
    if (label_) label_->setHorizontalAlignment(alignment);
    textChanged();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    vAlign_ = alignment;
    if (label_) label_->setVerticalAlignment(alignment);
    textChanged();
}

void Text::enableOutline(const Color4B& color, int size) {
    if (label_) label_->enableOutline(color, size);
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    if (label_) label_->enableShadow(color, offset);
}

void Text::disableEffect() {
    if (label_) label_->disableEffect();
}

Size Text::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size::ZERO;
}

void Text::onSizeChanged() {
    if (!label_) return;
    const Size& size = getContentSize();
    // A size set by hand is the wrapping box.
    if (!isIgnoreContentAdaptWithSize() && label_->getDimensions() != size) {
        label_->setDimensions(size.width, size.height);
    }
    // Centres the label in both sizing modes: a 200 by 50 widget puts it at (100, 25).
    label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Text::updateLook() {
    // Dimming uses the node colour, apart from the text colour, so becoming bright again needs no
    // saved value.
    if (label_) label_->setColor(isBright() ? Color3B::WHITE : dimColor());
}

}  // namespace engine::ui
