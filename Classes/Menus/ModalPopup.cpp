#include "Menus/ModalPopup.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widget.h"

namespace {
// Popups on the running scene, in the order they came. Never destroyed: a popup may die during the
// program's exit.
std::vector<ModalPopup*>& shownPopups() {
    static auto* popups = new std::vector<ModalPopup*>();
    return *popups;
}
}  // namespace

ModalPopup* ModalPopup::getShown() {
    const std::vector<ModalPopup*>& popups = shownPopups();
    return popups.empty() ? nullptr : popups.back();
}

void ModalPopup::onEnter() {
    std::erase(shownPopups(), this);
    shownPopups().push_back(this);
    engine::Layer::onEnter();
}

void ModalPopup::onExit() {
    std::erase(shownPopups(), this);
    engine::Layer::onExit();
}

ModalPopup::~ModalPopup() {
    std::erase(shownPopups(), this);
    if (swallower_ && swallower_->isRegistered()) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(swallower_.get());
    }
}

bool ModalPopup::init() {
    if (!engine::Layer::init()) return false;
    addShade();
    installSwallower();
    return true;
}

void ModalPopup::addShade() {
    shade_ = engine::Sprite::create(kShadeImage);
    if (!shade_) return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // Scaled by the art's own size, so the shade covers the screen whatever the image measures.
    const engine::Size art = shade_->getContentSize();
    shade_->setAnchorPoint(engine::Vec2(0, 0));
    shade_->setPosition(origin);
    shade_->setScale(visible.width / (art.width > 0 ? art.width : 1.f),
                     visible.height / (art.height > 0 ? art.height : 1.f));
    shade_->setColor(engine::Color3B::BLACK);
    shade_->setOpacity(static_cast<uint8_t>(kShadeOpacity));
    shade_->setName(kShadeName);
    addChild(shade_, -1);
}

void ModalPopup::installSwallower() {
    swallower_ = engine::EventListenerTouchOneByOne::create();
    if (!swallower_) return;
    swallower_->setSwallowTouches(true);
    // Every finger is the popup's while it is up; its own buttons hear theirs first.
    swallower_->onTouchBegan = [](engine::Touch*) { return true; };
    swallower_->onTouchMoved = [](engine::Touch*) {};
    swallower_->onTouchEnded = [](engine::Touch*) {};
    swallower_->onTouchCancelled = [](engine::Touch*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        swallower_.get(), this);
}

bool ModalPopup::loadPanel(const char* layoutFile) {
    layoutFile_ = layoutFile;
    root_ = engine::ui::LayoutLoader::createNode(layoutFile);
    if (!root_) {
        ENGINE_LOG_ERROR("%s could not be loaded; the popup shows no panel", layoutFile);
        return false;
    }
    addChild(root_);
    panel_ = seek<engine::ui::Widget>(kPanelName);
    if (!panel_) return false;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The panel's anchor is its middle; its parent, the layout's root, sits at the layer's origin.
    panel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    return true;
}

void ModalPopup::closePopup() {
    // The caller may be this popup's own button handler: keep the popup alive to the end of the call.
    engine::RefPtr<ModalPopup> keep(this);
    removeFromParentAndCleanup(true);
}

void ModalPopup::playButtonSound() {
    engine::AudioEngine::getInstance()->playEffect(kButtonSound);
}
