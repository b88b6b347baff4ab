/*
 * Shows one image through a child sprite that init creates, either at its natural size or
 * stretched to the widget. Loading art changes the sprite's natural size, so it is followed by a
 * resize of the widget or a new layout of the sprite.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>([](ImageView* v) { return v->init(); });
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    return createAutoreleased<ImageView>([&](ImageView* v) { return v->init(name, type); });
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    image_ = Sprite::create();
    if (!image_) return false;
    // Order -1 keeps the image behind children of order 0 and up.
    Node::addChild(image_, -1);
    return true;
}

bool ImageView::init(const std::string& name, TextureResType type) {
    if (!init()) return false;
    loadTexture(name, type);
    return true;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    file_ = name;
    const bool ok = loadSpriteArt(image_, name, type);
    if (isIgnoreContentAdaptWithSize())
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
    return ok;
}

Size ImageView::getVirtualRendererSize() const {
    return image_ ? image_->getContentSize() : Size::ZERO;
}

void ImageView::onSizeChanged() {
    if (!image_) return;
    const Size& size = getContentSize();
    const Size& art = image_->getContentSize();
    image_->setPosition(size.width * 0.5f, size.height * 0.5f);
    // The art test avoids dividing by zero when nothing is loaded. A 200x50 widget with 100x100
    // art gets scales 2 and 0.5.
    if (!isIgnoreContentAdaptWithSize() && art.width > 0.f && art.height > 0.f) {
        image_->setScale(size.width / art.width, size.height / art.height);
    } else {
        image_->setScale(1.f);
    }
}

void ImageView::updateLook() {
    if (image_) image_->setColor(isBright() ? Color3B::WHITE : dimColor());
}

}  // namespace engine::ui
