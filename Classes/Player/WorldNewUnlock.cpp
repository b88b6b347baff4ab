/*
 * Runs a popup that sells one world for coins. Building and filling are separate steps: init loads
 * the layout and wires the buttons, but nothing can be bought until a valid world has been given,
 * which also sets the price. A tap on the coin button takes the coins first, and only then is the
 * sale recorded, the opener told and the popup closed. One flag bars a second purchase and another
 * a second dismissal, so late taps do nothing.
 */
#include "Player/WorldNewUnlock.h"

#include <string>

#include "Player/WorldPurchase.h"
#include "Player/WorldUtils.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

WorldNewUnlock* WorldNewUnlock::create() {
    return engine::createAutoreleased<WorldNewUnlock>([](WorldNewUnlock* w) { return w->init(); });
}

engine::Scene* WorldNewUnlock::createScene(QuestStage world) {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (WorldNewUnlock* screen = create()) {
            screen->initContentsForWorld(world);
            scene->addChild(screen);
        }
    }
    return scene;
}

bool WorldNewUnlock::init() {
    // The shade and the touch swallower come with the popup.
    if (!ModalPopup::init()) return false;
    initBGElements();
    return true;
}

void WorldNewUnlock::initBGElements() {
    loadPanel(kLayoutFile);
    worldImage_ = seek<engine::ui::ImageView>("worldImage");
    coinButton_ = seek<engine::ui::Button>("coinButton");
    closeButton_ = seek<engine::ui::Button>("closeButton");
    for (engine::ui::Button* button : {coinButton_, closeButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(WorldNewUnlock::touchEvent));
    }
    // Shrunk on a screen shorter than the one it was drawn for, never grown; loadPanel centred it.
    const float factor = engine::Director::getInstance()->getVisibleSize().height / kDesignHeight;
    if (engine::ui::Widget* panel = getPopupBG(); panel && factor < 1.f) panel->setScale(factor);
}

void WorldNewUnlock::initContentsForWorld(QuestStage world) {
    if (world < 0 || world >= kQuestStageCount) {
        ENGINE_LOG_ERROR("WorldNewUnlock: there is no world %d; the screen sells nothing",
                         static_cast<int>(world));
        // Cleared as well as left unset, so a bad world given after a good one also stops
        // touchEvent and unlockWorld from selling the earlier one.
        hasWorld_ = false;
        if (coinButton_) {
            coinButton_->setEnabled(false);
            coinButton_->setBright(false);
        }
        return;
    }
    world_ = world;
    hasWorld_ = true;
    // Read once and kept: the amount on the button is the same one later charged and recorded.
    price_ = WorldUtils::getUnlockCoinsForWorld(world);
    // Worlds count from 0 but pictures from 1, so world 5 loads WorldNewUnlock/world6.png.
    if (worldImage_) worldImage_->loadTexture(engine::stringFormat(kWorldImageFormat, world + 1));
    if (coinButton_) coinButton_->setTitleText(engine::stringFormat(kPriceFormat, price_));
}

void WorldNewUnlock::purchaseBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    purchaseCallback_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void WorldNewUnlock::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || dismissed_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    if (widget == closeButton_) {
        playButtonSound();
        // Leaving this way does not run the purchase callback.
        dismissed_ = true;
        closePopup();
    } else if (widget == coinButton_) {
        if (!hasWorld_ || purchased_) return;
        if (WorldPurchase::payFor(price_, this)) unlockWorld();
    }
}

void WorldNewUnlock::unlockWorld() {
    if (purchased_ || !hasWorld_) return;
    purchased_ = true;
    WorldPurchase::record(world_, price_);
    dismissPopupOnUnlock();
}

void WorldNewUnlock::dismissPopupOnUnlock() {
    if (dismissed_) return;
    dismissed_ = true;
    // The callback or the removal may drop the last reference; stay alive to the end of this call.
    engine::RefPtr<WorldNewUnlock> keep(this);
    // Runs while the popup is still open; since dismissed_ is already set, a callback that comes
    // back here returns at once.
    purchaseCallback_.run();
    closePopup();
}
