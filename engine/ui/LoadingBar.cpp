/*
 * Draws a progress bar by cutting a strip out of one sprite frame, so the image is not squeezed as
 * the value falls. Changes of percentage, direction and size store their value and end in
 * updateBar, which works out the cut, scale and position afresh from the stored state. With no
 * usable image or no visible fill it hides the sprite, so the setters work before an image is
 * loaded.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>([](LoadingBar* b) { return b->init(); });
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    return create(name, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    return createAutoreleased<LoadingBar>([&](LoadingBar* b) {
        if (!b->init()) return false;
        b->loadTexture(name, type);
        b->setPercent(percent);
        return true;
    });
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    bar_ = Sprite::create();
    if (!bar_) return false;
    bar_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Node::addChild(bar_, -1);
    updateBar();
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    frame_ = findArt(name, type);
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

void LoadingBar::setPercent(float percent) {
    // NaN is replaced first because std::clamp would pass it through and it would then reach the
    // cut rectangle.
    percent = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    if (percent == percent_) return;
    percent_ = percent;
    updateBar();
}

void LoadingBar::setDirection(Direction direction) {
    if (direction == direction_) return;
    direction_ = direction;
    updateBar();
}

Size LoadingBar::getVirtualRendererSize() const {
    return frame_ ? frame_->getOriginalSize() : Size::ZERO;
}

void LoadingBar::onSizeChanged() {
    updateBar();
}

void LoadingBar::updateLook() {
    if (bar_) bar_->setColor(isBright() ? Color3B::WHITE : dimColor());
}

void LoadingBar::updateBar() {
    if (!bar_) return;
    const Size original = frame_ ? frame_->getOriginalSize() : Size::ZERO;
    if (!frame_ || original.width <= 0.f || original.height <= 0.f) {
        bar_->setVisible(false);
        return;
    }
    const Rect& rect = frame_->getRect();
    const bool rotated = frame_->isRotated();
    // Where the trimmed piece sits in the untrimmed image, and which part of it the fill covers.
    const float x0 = (original.width - rect.size.width) * 0.5f + frame_->getOffset().x;
    const float y0 = (original.height - rect.size.height) * 0.5f + frame_->getOffset().y;
    const float fill = original.width * percent_ / 100.f;
    const float fillFrom = direction_ == Direction::LEFT ? 0.f : original.width - fill;
    const float fillTo = direction_ == Direction::LEFT ? fill : original.width;
    // a and b are the ends of the fill measured from the left edge of the trimmed piece. For an
    // original width of 100, a centred piece 80 wide and 50 %, x0 is 10: LEFT gives 0 to 40, RIGHT
    // gives 40 to 80.
    const float a = std::clamp(fillFrom - x0, 0.f, rect.size.width);
    const float b = std::clamp(fillTo - x0, 0.f, rect.size.width);
    // Also covers a fill that lies wholly in the trimmed margin: with x0 at 10, a LEFT fill of 5 %
    // ends before the piece begins.
    if (b - a <= 0.f) {
        bar_->setVisible(false);
        return;
    }
    // A rotated piece is stored turned clockwise: its upright columns are the stored rows, top down.
    const Rect part = rotated ? Rect(rect.origin.x, rect.origin.y + a, b - a, rect.size.height)
                              : Rect(rect.origin.x + a, rect.origin.y, b - a, rect.size.height);
    bar_->setSpriteFrame(frame_.get());
    bar_->setTextureRect(part, rotated, part.size);
    bar_->setVisible(true);

    float sx = 1.f, sy = 1.f;
    if (!isIgnoreContentAdaptWithSize()) {
        const Size& size = getContentSize();
        sx = size.width / original.width;
        sy = size.height / original.height;
    }
    bar_->setScale(sx, sy);
    // The anchor is bottom left, so this places the corner of the cut. With x0 = 10, a = 40 and sx
    // = 2 it lands at x = 100.
    bar_->setPosition((x0 + a) * sx, y0 * sy);
}

}  // namespace engine::ui
