/*
 * Turns a kind number into a filled message box and runs the opener's completion when a button is
 * touched. create() loads the panel, then initPopupContentFor takes the words from textsFor and
 * builds the body label. The opener may register completions at any time before the touch;
 * touchEvent picks one by the button's name. Both completions share one weakly held target, and
 * each runs before the popup closes.
 */
#include "Menus/CommonPopup.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

CommonPopup::KindTexts CommonPopup::textsFor(int kind) {
    switch (kind) {
        case kWelcome:
            return {"WELCOME",
                    "The Kingdom of Duvovo is in dire trouble - begin your quest to free the land! Here's "
                    "something to get you started!",
                    "BEGIN"};
        case kPurchaseSuccess:
            return {"PURCHASE SUCCESS", "Hurrah! Your purchase was successful!", "GREAT!"};
        case kPurchaseFailed:
            return {"PURCHASE FAILED", "Uh-oh! It appears your purchase has failed. Please try again.", "OK"};
        case kConnectionLost:
            return {"CONNECTION LOST", "Uh-oh! It seems you\u2019ve lost connectivity!", "RETRY"};
        case kNewUpdate:
            return {"NEW UPDATE", "Please update the game to the latest version.", "UPDATE"};
        // Null texts mark an unknown kind. initPopupContentFor tests only the header, so a new
        // kind must have one or it is treated as unknown.
        default:
            return {nullptr, nullptr, nullptr};
    }
}

CommonPopup* CommonPopup::create() {
    return engine::createAutoreleased<CommonPopup>([](CommonPopup* p) { return p->init(); });
}

engine::Scene* CommonPopup::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (CommonPopup* popup = create()) scene->addChild(popup);
    }
    return scene;
}

bool CommonPopup::init() {
    if (!ModalPopup::init()) return false;
    loadPanel(kLayoutFile);
    header_ = seek<engine::ui::Text>("header");
    okButton_ = seek<engine::ui::Button>("okButton");
    closeButton_ = seek<engine::ui::Button>("closeButton");
    // The body is a label made in initPopupContentFor, so the layout's own three text lines are
    // hidden here and do not show behind it.
    for (const char* name : {"text1", "text2", "text3"}) {
        if (auto* text = seek<engine::ui::Widget>(name)) text->setVisible(false);
    }
    if (closeButton_) closeButton_->setVisible(false);
    for (engine::ui::Button* button : {okButton_, closeButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(CommonPopup::touchEvent));
    }
    return true;
}

void CommonPopup::initPopupContentFor(int kind, const std::string& text) {
    KindTexts texts = textsFor(kind);
    if (!texts.header) {
        ENGINE_LOG_ERROR("CommonPopup: unknown kind %d; showing the connection-lost box", kind);
        texts = textsFor(kConnectionLost);
    }
    // Keeps the number that was passed in, even when the connection-lost texts stand in for it:
    // after a call with 9, getKind() returns 9.
    kind_ = kind;
    if (header_) header_->setString(texts.header);
    if (okButton_) okButton_->setTitleText(texts.action);
    if (closeButton_) closeButton_->setVisible(kind == kNewUpdate);

    // The popup can be filled more than once. The earlier label goes first, or two bodies would be
    // drawn over each other.
    if (body_) body_->removeFromParentAndCleanup(true);
    body_ = engine::Label::createWithTTF(text.empty() ? texts.body : text, kBodyFont, kBodyFontSize,
                                         engine::Size(kBodyWidth, kBodyHeight),
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (body_ && getPopupBG()) {
        body_->setName(kBodyName);
        body_->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        body_->setPosition(kBodyX, kBodyTop);
        getPopupBG()->addChild(body_, 2);
    } else {
        // A label that joined no panel has nothing to keep it alive, so its pointer is not kept
        // and getBody() returns null.
        body_ = nullptr;
    }
}

void CommonPopup::ondismissCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector) {
    target_ = target;
    dismissSelector_ = selector;
}

void CommonPopup::onCloseBtnCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector) {
    target_ = target;
    closeSelector_ = selector;
}

void CommonPopup::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "okButton") {
        playButtonSound();
        callDismissedCallback();
    } else if (name == "closeButton") {
        playButtonSound();
        callcloseBtnCallback();
    }
}

void CommonPopup::callDismissedCallback() {
    // The completion may replace the scene or open another popup; this one stays alive until it is off.
    engine::RefPtr<CommonPopup> keep(this);
    // Run before closePopup, so the completion receives the popup while it is still on its screen.
    engine::CallbackPair<engine::SEL_CallFuncN>(target_.get(), dismissSelector_).run(this);
    closePopup();
}

void CommonPopup::callcloseBtnCallback() {
    engine::RefPtr<CommonPopup> keep(this);
    engine::CallbackPair<engine::SEL_CallFuncN>(target_.get(), closeSelector_).run(this);
    closePopup();
}
