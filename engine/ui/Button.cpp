/*
 * Draws a button from three stacked sprites, one per state, with an optional label on top. The
 * sprites exist from init on, and loading art only fills them, so a state without art is a sprite
 * without a frame. Changes of art go through artChanged, which settles the size, while updateLook
 * picks the visible sprite and sets scale and tint from the widget's current flags. The title
 * label is made on demand and replaced whenever its font name or size changes.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/WidgetArtImpl.h"

namespace engine::ui {

namespace {
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;

bool hasArt(const Sprite* s) {
    return s && s->getSpriteFrame() != nullptr;
}
}  // namespace

Button::Button() = default;

Button* Button::create() {
    return createAutoreleased<Button>([](Button* b) { return b->init(); });
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createAutoreleased<Button>([&](Button* b) { return b->init(normal, pressed, disabled, type); });
}

bool Button::init() {
    if (!Widget::init()) return false;
    normal_ = Sprite::create();
    pressed_ = Sprite::create();
    disabled_ = Sprite::create();
    if (!normal_ || !pressed_ || !disabled_) return false;
    // The qualified call goes straight to Node's version, past any override of addChild.
    for (Sprite* s : {normal_, pressed_, disabled_}) Node::addChild(s, kImageZ);
    setTouchEnabled(true);
    updateLook();
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    // The sprites must exist before art can be loaded into them.
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadSpriteArt(normal_, normal, type);
    loadSpriteArt(pressed_, pressed, type);
    loadSpriteArt(disabled_, disabled, type);
    artChanged();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadSpriteArt(normal_, name, type);
    artChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadSpriteArt(pressed_, name, type);
    artChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadSpriteArt(disabled_, name, type);
    artChanged();
}

// The first state with art decides, in the order normal, pressed, disabled; the title's size
// counts only when none has any, and a button with neither is zero-sized.
Size Button::getVirtualRendererSize() const {
    for (const Sprite* s : {normal_, pressed_, disabled_}) {
        if (hasArt(s)) return s->getContentSize();
    }
    return title_ ? title_->getContentSize() : Size::ZERO;
}

// Either the button takes the size of its art, or it keeps the size set by hand and the new art is
// centred and stretched to it.
void Button::artChanged() {
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

void Button::onSizeChanged() {
    const Size& size = getContentSize();
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        if (s) s->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    placeTitle();
    updateLook();
}

void Button::placeTitle() {
    if (!title_) return;
    const Size& size = getContentSize();
    title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Button::setPressedActionEnabled(bool on) {
    pressedAction_ = on;
    updateLook();
}

void Button::setZoomScale(float scale) {
    // Keeps the pressed factor 1 + zoomScale_ between 0.1 and 5, so the zoom can't collapse or
    // mirror the image.
    zoomScale_ = std::clamp(scale, -0.9f, 4.f);
    updateLook();
}

void Button::updateLook() {
    // Does nothing until all three sprites exist, so a call during base initialisation is
    // harmless.
    if (!normal_ || !pressed_ || !disabled_) return;
    Sprite* shown = normal_;
    bool grey = !isBright();
    if (!isEnabled()) {
        // Being disabled outranks being highlighted. Without disabled art the normal sprite stays
        // up and is greyed; with it, grey depends on brightness alone.
        if (hasArt(disabled_))
            shown = disabled_;
        else
            grey = true;
    } else if (isHighlighted() && hasArt(pressed_)) {
        shown = pressed_;
    }
    const float zoom = (isEnabled() && isHighlighted() && pressedAction_) ? 1.f + zoomScale_ : 1.f;
    const Size& size = getContentSize();
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        s->setVisible(s == shown);
        const Size& art = s->getContentSize();
        float sx = 1.f, sy = 1.f;
        // A size set by hand stretches the art to it.
        if (!isIgnoreContentAdaptWithSize() && art.width > 0.f && art.height > 0.f) {
            // Art of 100x50 in a 200x50 button gets scales 2 and 1; a pressed zoom of 1.1 turns
            // them into 2.2 and 1.1.
            sx = size.width / art.width;
            sy = size.height / art.height;
        }
        const float z = s == shown ? zoom : 1.f;
        s->setScale(sx * z, sy * z);
        s->setColor(grey ? dimColor() : Color3B::WHITE);
    }
    // The title takes the zoom but not the stretch, so its letters keep their proportions.
    if (title_) title_->setScale(zoom);
}

// ---- title --------------------------------------------------------------------------------------

void Button::setTitleText(const std::string& text) {
    if (!title_) {
        // Clearing a title that was never set creates no label; an existing label is kept and just
        // emptied.
        if (text.empty()) return;
        rebuildTitle(text);
        return;
    }
    title_->setString(text);
    // The text affects the size only while no state has art.
    if (isIgnoreContentAdaptWithSize() && !hasArt(normal_) && !hasArt(pressed_) && !hasArt(disabled_)) {
        applyContentSize(getVirtualRendererSize());
    }
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    if (title_) rebuildTitle(title_->getString());
}

void Button::setTitleFontSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes; a refused
    // value leaves the old size in place.
    if (!(size > 0.f) || size > 1000.f) return;
    fontSize_ = size;
    if (title_) rebuildTitle(title_->getString());
}

void Button::setTitleColor(const Color3B& color) {
    // Stored even without a label, because rebuildTitle applies it to each new one. Bitmap fonts
    // are coloured through the node's tint, other fonts through the text colour.
    titleColor_ = color;
    if (!title_) return;
    if (detail::isBitmapFontName(fontName_))
        title_->setColor(color);
    else
        title_->setTextColor(Color4B(color, 255));
}

void Button::rebuildTitle(const std::string& text) {
    if (title_) {
        title_->removeFromParent();
        title_ = nullptr;
    }
    title_ = detail::makeLabel(text, fontName_, fontSize_);
    // If no label could be made the button has no title, but font and colour settings stay for the
    // next attempt.
    if (!title_) return;
    Node::addChild(title_, kTitleZ);
    // A new label knows nothing of the button's colour, position or current zoom, so all three are
    // applied again.
    setTitleColor(titleColor_);
    placeTitle();
    updateLook();
    if (isIgnoreContentAdaptWithSize() && !hasArt(normal_) && !hasArt(pressed_) && !hasArt(disabled_)) {
        applyContentSize(getVirtualRendererSize());
    }
}

}  // namespace engine::ui
