/*
 * Draws a check box from five stacked sprites, three backgrounds and two crosses, and flips its
 * selected flag when a tap is released on it. Loading art ends in artChanged, which settles the
 * size; onSizeChanged then centres and stretches the sprites, and updateLook chooses one
 * background and at most one cross to show. A tap runs through releaseUpEvent, which changes the
 * state first and then tells the callback and the selector.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {
bool hasArt(const Sprite* s) {
    return s && s->getSpriteFrame() != nullptr;
}
}  // namespace

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>([](CheckBox* c) { return c->init(); });
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The states given no name stay without art, so updateLook falls back to the plain background
    // and cross for them.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    return createAutoreleased<CheckBox>([&](CheckBox* c) {
        // The sprites have to be created before the textures are loaded into them.
        if (!c->init()) return false;
        c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
        return true;
    });
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    background_ = Sprite::create();
    backgroundSelected_ = Sprite::create();
    backgroundDisabled_ = Sprite::create();
    cross_ = Sprite::create();
    crossDisabled_ = Sprite::create();
    if (!background_ || !backgroundSelected_ || !backgroundDisabled_ || !cross_ || !crossDisabled_)
        return false;
    for (Sprite* s : {background_, backgroundSelected_, backgroundDisabled_}) Node::addChild(s, -2);
    // The higher z puts the crosses over whichever background is showing.
    for (Sprite* s : {cross_, crossDisabled_}) Node::addChild(s, -1);
    setTouchEnabled(true);
    updateLook();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadSpriteArt(background_, background, type);
    loadSpriteArt(backgroundSelected_, backgroundSelected, type);
    loadSpriteArt(cross_, cross, type);
    loadSpriteArt(backgroundDisabled_, backgroundDisabled, type);
    loadSpriteArt(crossDisabled_, crossDisabled, type);
    // Runs once after all five loads, so size and look are settled from the complete set.
    artChanged();
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    loadSpriteArt(background_, name, type);
    artChanged();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    loadSpriteArt(backgroundSelected_, name, type);
    artChanged();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    loadSpriteArt(cross_, name, type);
    artChanged();
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    loadSpriteArt(backgroundDisabled_, name, type);
    artChanged();
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    loadSpriteArt(crossDisabled_, name, type);
    artChanged();
}

void CheckBox::addEventListener(Ref* target, SEL_SelectedEvent selector) {
    selector_ = CallbackPair<SEL_SelectedEvent>(target, selector);
}

// Changes the look only: neither callback nor selector runs, so code may set the state without
// triggering its own listeners. Setting the same value again does nothing.
void CheckBox::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateLook();
}

void CheckBox::releaseUpEvent() {
    // Holds a reference until the end of the method, since a listener may remove the box from its
    // parent and drop the last other one.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // The ENDED callback may have disabled or hidden the box; a tap that already came up still counts.
    setSelected(!selected_);
    // Read after the flip, so listeners get the new state: a tap on an unselected box reports
    // SELECTED.
    const EventType type = selected_ ? EventType::SELECTED : EventType::UNSELECTED;
    if (callback_) {
        // Calls a copy, so the callback can replace callback_ while it is running.
        SelectCallback callback = callback_;
        callback(this, type);
    }
    // Copied only after the callback has returned, so a selector installed by that callback is the
    // one that runs for this tap.
    CallbackPair<SEL_SelectedEvent> selector = selector_;
    selector.run(static_cast<Ref*>(this), type);
}

// The background decides, then the cross, then the selected background. Disabled art doesn't
// count, so a box with nothing else has zero size.
Size CheckBox::getVirtualRendererSize() const {
    for (const Sprite* s : {background_, cross_, backgroundSelected_}) {
        if (hasArt(s)) return s->getContentSize();
    }
    return Size::ZERO;
}

void CheckBox::artChanged() {
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

void CheckBox::onSizeChanged() {
    const Size& size = getContentSize();
    for (Sprite* s : {background_, backgroundSelected_, backgroundDisabled_, cross_, crossDisabled_}) {
        // The size may change before init has created the sprites.
        if (!s) continue;
        s->setPosition(size.width * 0.5f, size.height * 0.5f);
        const Size& art = s->getContentSize();
        if (!isIgnoreContentAdaptWithSize() && art.width > 0.f && art.height > 0.f) {
            // Each sprite is stretched by its own art size: in a 60x60 box, a 30x30 background
            // gets scale 2 and a 20x20 cross gets 3.
            s->setScale(size.width / art.width, size.height / art.height);
        } else {
            // Clears a stretch left from an earlier hand-set size.
            s->setScale(1.f);
        }
    }
    updateLook();
}

void CheckBox::updateLook() {
    if (!background_ || !cross_) return;
    bool grey = !isBright();
    Sprite* back = background_;
    Sprite* front = cross_;
    if (!isEnabled()) {
        // Background and cross fall back separately. With disabled art for the background alone,
        // the plain cross is drawn over it; with it for the cross alone, the plain background
        // stays and everything is greyed.
        if (hasArt(backgroundDisabled_)) back = backgroundDisabled_;
        if (hasArt(crossDisabled_)) front = crossDisabled_;
        if (back == background_) grey = true;
    } else if (isHighlighted() && hasArt(backgroundSelected_)) {
        // A press changes the background only; the cross keeps showing the state from before the
        // tap until release.
        back = backgroundSelected_;
    }
    for (Sprite* s : {background_, backgroundSelected_, backgroundDisabled_}) s->setVisible(s == back);
    // An unselected box hides both crosses, whichever was chosen above.
    for (Sprite* s : {cross_, crossDisabled_}) s->setVisible(selected_ && s == front);
    const Color3B tint = grey ? dimColor() : Color3B::WHITE;
    // Hidden sprites are tinted too, so none carries an old tint when it is shown later.
    for (Sprite* s : {background_, backgroundSelected_, backgroundDisabled_, cross_, crossDisabled_}) {
        s->setColor(tint);
    }
}

}  // namespace engine::ui
