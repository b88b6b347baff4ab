/*
 * Turns one finger into touch and click events for the game, and into a pressed look. The listener
 * made in init calls the onTouch handlers; they report first to the enclosing widgets and then, as
 * long as the touch is still active, to the game's callbacks. Two states run side by side:
 * fingerDown_, finger_ and fingerId_ track the finger the listener claimed, while touchActive_ and
 * touchLost_ tell whether the game still gets its events. The content size follows the art until a
 * size is set by hand.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine::ui {

Widget::Widget() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Widget::~Widget() {
    // The listener's handlers hold a bare this, so it must not stay registered beyond the widget.
    unregisterListener();
}

Widget* Widget::create() {
    return createAutoreleased<Widget>([](Widget* w) { return w->init(); });
}

bool Widget::init() {
    if (!Node::init()) return false;
    // Fading or tinting a control should fade its art and title with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    if (!listener_) return false;
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    return true;
}

// ---- listener -----------------------------------------------------------------------------------

void Widget::registerListener() {
    if (!listener_ || listener_->isRegistered()) return;
    if (EventDispatcher* events = Director::getInstance()->getEventDispatcher()) {
        events->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    }
}

void Widget::unregisterListener() {
    if (!listener_ || !listener_->isRegistered()) return;
    if (EventDispatcher* events = Director::getInstance()->getEventDispatcher()) {
        events->removeEventListener(listener_.get());
    }
}

void Widget::onEnter() {
    // Cleanup drops our listener with the node's others; a widget added back must hear touches again.
    if (touchEnabled_) registerListener();
    Node::onEnter();
}

void Widget::onExit() {
    // The dispatcher stops telling a node that left the scene about its finger; forget it quietly.
    if (fingerDown_) {
        // finger_ is cleared before the event goes out, so this copy keeps the Touch alive for the
        // call.
        RefPtr<Touch> finger = finger_;
        fingerDown_ = false;
        finger_ = nullptr;
        touchActive_ = false;
        touchLost_ = false;
        if (highlighted_) setHighlighted(false);
        if (finger) propagateTouchEvent(TouchEventType::CANCELED, this, finger.get());
    }
    Node::onExit();
}

// ---- states -------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
        return;
    }
    RefPtr<Widget> keep(this);
    RefPtr<Touch> finger = finger_;
    bool wasDown = fingerDown_;
    fingerDown_ = false;
    finger_ = nullptr;
    unregisterListener();
    // Enclosing widgets hear of the cancel before the game; touchActive_ is read afterwards
    // because their handlers may already have ended the touch.
    if (wasDown && finger) propagateTouchEvent(TouchEventType::CANCELED, this, finger.get());
    if (touchActive_) cancelActiveTouch();
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // fingerDown_ stays set, so enclosing widgets keep getting this finger's moves and its end,
    // while the game hears nothing after CANCELED. Enabling the widget again does not revive the
    // touch.
    if (!enabled && touchActive_) {
        // updateLook below still uses the widget after the callback, which may have dropped the
        // last other reference.
        RefPtr<Widget> keep(this);
        cancelActiveTouch();
    }
    updateLook();
}

// Clears the flags before sending CANCELED, so a callback that disables the widget again does not
// get a second one.
void Widget::cancelActiveTouch() {
    // A BEGAN the game has seen always gets its closing event.
    touchActive_ = false;
    touchLost_ = false;
    highlighted_ = false;
    updateLook();
    dispatchTouchEvent(TouchEventType::CANCELED);
}

void Widget::setBright(bool bright) {
    if (bright == bright_) return;
    bright_ = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateLook();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

// ---- events -------------------------------------------------------------------------------------

void Widget::addTouchEventListener(TouchCallback callback) {
    touchCallback_ = std::move(callback);
}

void Widget::addTouchEventListener(Ref* target, SEL_TouchEvent selector) {
    touchSelector_ = CallbackPair<SEL_TouchEvent>(target, selector);
}

void Widget::addClickEventListener(ClickCallback callback) {
    clickCallback_ = std::move(callback);
}

// Runs the touch callback, then the target/selector pair, then for ENDED the click callback. Each
// is read from its member when its turn comes, so a touch callback that sets a new click callback
// has the new one run for this same tap.
void Widget::dispatchTouchEvent(TouchEventType type) {
    // A callback may remove (and so free) this widget or replace the callbacks it is running in.
    RefPtr<Widget> keep(this);
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, type);
    }
    CallbackPair<SEL_TouchEvent> selector = touchSelector_;
    selector.run(static_cast<Ref*>(this), type);
    if (type == TouchEventType::ENDED && clickCallback_) {
        ClickCallback click = clickCallback_;
        click(this);
    }
}

void Widget::releaseUpEvent() {
    dispatchTouchEvent(TouchEventType::ENDED);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagateTouches_) return;
    RefPtr<Widget> parent = getWidgetParent();
    if (parent) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

void Widget::loseTouchToAncestor() {
    if (!touchActive_ || touchLost_) return;
    // touchActive_ stays true, because onTouchEnded needs it to send the game its CANCELED.
    touchLost_ = true;
    setHighlighted(false);
}

// ---- geometry -----------------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Checked only when a finger goes down; visibility is not tested again while the finger is held.
bool Widget::canBeginTouch(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && isRunning() && isVisibleInTree() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    }
    return nullptr;
}

void Widget::setContentSize(const Size& size) {
    // Cleared so that a later change of the art or text keeps this size. Code that follows the art
    // calls applyContentSize instead, which leaves the flag alone.
    ignoreSize_ = false;
    applyContentSize(size);
}

void Widget::applyContentSize(const Size& size) {
    Node::setContentSize(size);
    onSizeChanged();
}

// Turning it on takes the art's size at once; turning it off keeps the current size and only lays
// the art out again.
void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == ignoreSize_) return;
    ignoreSize_ = ignore;
    if (ignore)
        applyContentSize(getVirtualRendererSize());
    else
        onSizeChanged();
}

// ---- fingers ------------------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    if (!canBeginTouch(p)) return false;
    // A second finger on a widget already held is kept from the widgets behind, and otherwise ignored.
    if (fingerDown_) return true;
    RefPtr<Widget> keep(this);
    fingerDown_ = true;
    finger_ = touch;
    fingerId_ = touch->getId();
    touchActive_ = true;
    touchLost_ = false;
    touchBegan_ = touchMoved_ = touchEnded_ = p;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    // An enclosing widget may have taken or ended the touch in the call above; the game then gets
    // no BEGAN, yet the finger stays claimed.
    if (touchActive_ && !touchLost_) dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    // Filters out a second finger, which onTouchBegan claims without recording its id.
    if (!fingerDown_ || touch->getId() != fingerId_) return;
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    // Sent before the check below, so a panel that took the finger with loseTouchToAncestor still
    // gets the moves it scrolls by.
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    if (!touchActive_ || touchLost_) return;
    // The pressed look goes when the finger slides off and returns when it slides back; MOVED is
    // sent in both cases.
    setHighlighted(hitTest(touchMoved_) && isClippingParentContainsPoint(touchMoved_));
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (!fingerDown_ || touch->getId() != fingerId_) return;
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    fingerDown_ = false;
    finger_ = nullptr;
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    if (!touchActive_) return;
    // Worked out before the flags are reset, since touchLost_ decides too. On a 100 x 40 widget,
    // down at (50, 20) and up at (50, 60) in its own space is outside, so the game gets CANCELED;
    // up at (90, 30) is a tap.
    const bool tapped =
        !touchLost_ && enabled_ && hitTest(touchEnded_) && isClippingParentContainsPoint(touchEnded_);
    touchActive_ = false;
    touchLost_ = false;
    setHighlighted(false);
    if (tapped)
        releaseUpEvent();
    else
        dispatchTouchEvent(TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    if (!fingerDown_ || touch->getId() != fingerId_) return;
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    fingerDown_ = false;
    finger_ = nullptr;
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    if (!touchActive_) return;
    touchActive_ = false;
    touchLost_ = false;
    setHighlighted(false);
    dispatchTouchEvent(TouchEventType::CANCELED);
}

// ---- art ----------------------------------------------------------------------------------------

SpriteFrame* Widget::findArt(const std::string& name, TextureResType type) {
    // An empty name gives null without a log entry, unlike art that cannot be found.
    if (name.empty()) return nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) ENGINE_LOG_ERROR("ui: sprite frame '%s' is not loaded", name.c_str());
        return frame;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) {
        ENGINE_LOG_ERROR("ui: image '%s' is missing", name.c_str());
        return nullptr;
    }
    // The whole image becomes one frame, so callers treat both sources alike.
    return SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Widget::loadSpriteArt(Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite) return false;
    SpriteFrame* frame = findArt(name, type);
    sprite->setSpriteFrame(frame);
    return frame != nullptr;
}

}  // namespace engine::ui
