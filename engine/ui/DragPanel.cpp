/*
 * Turns raw touches into the finger hooks that subclasses implement. Direct touches and those
 * passed up from widgets inside both end in takeFinger, moveFinger and dropFinger, which share one
 * tracked touch id, so another finger's moves and releases are ignored. The touch handlers hold a
 * reference to the panel, keeping it alive until they return.
 */
#include "engine/ui/DragPanel.h"

#include "engine/input/Touch.h"

namespace engine::ui {

void DragPanel::takeFinger(Touch* touch, bool viaChild, Widget* sender) {
    if (tracking_) return;  // one finger drags; the same finger may arrive by two routes
    tracking_ = true;
    trackedId_ = touch->getId();
    dragging_ = false;
    fingerStart_ = lastFinger_ = touch->getLocation();
    fingerDown();
    viaChild_ = viaChild;
    sender_ = sender;
}

void DragPanel::moveFinger(Touch* touch, Widget* sender) {
    if (!tracking_ || touch->getId() != trackedId_) return;
    const Vec2 loc = touch->getLocation();
    Vec2 delta = loc - lastFinger_;
    lastFinger_ = loc;
    if (!dragging_) {
        if (dragDistance(loc - fingerStart_) <= TAP_SLOP) return;
        dragging_ = true;
        if (sender && sender != this) sender->loseTouchToAncestor();
        delta = loc - fingerStart_;  // the slop the finger already covered counts
    }
    fingerMoved(delta);
}

void DragPanel::dropFinger(Touch* touch) {
    // A null touch skips the id check; releaseOrphanedFinger has no touch to give.
    if (!tracking_ || (touch && touch->getId() != trackedId_)) return;
    tracking_ = false;
    viaChild_ = false;
    sender_ = nullptr;
    // The state is cleared before the hook runs, so fingerUp sees an idle panel and learns of the
    // drag from its argument.
    const bool wasDragging = dragging_;
    dragging_ = false;
    fingerUp(wasDragging);
}

void DragPanel::releaseOrphanedFinger() {
    // The weak sender_ reads null once its widget is gone; viaChild_ tells that apart from a
    // direct touch, which has no sender either.
    if (tracking_ && viaChild_ && !sender_) dropFinger(nullptr);
}

void DragPanel::onExit() {
    tracking_ = false;
    dragging_ = false;
    Layout::onExit();
}

bool DragPanel::onTouchBegan(Touch* touch) {
    RefPtr<DragPanel> keep(this);
    const bool claimed = Widget::onTouchBegan(touch);
    if (claimed && !tracking_) takeFinger(touch, false, nullptr);
    return claimed;
}

void DragPanel::onTouchMoved(Touch* touch) {
    RefPtr<DragPanel> keep(this);
    Widget::onTouchMoved(touch);
    moveFinger(touch, this);
}

void DragPanel::onTouchEnded(Touch* touch) {
    RefPtr<DragPanel> keep(this);
    Widget::onTouchEnded(touch);
    dropFinger(touch);
}

void DragPanel::onTouchCancelled(Touch* touch) {
    RefPtr<DragPanel> keep(this);
    Widget::onTouchCancelled(touch);
    dropFinger(touch);
}

void DragPanel::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<DragPanel> keep(this);
    if (isEnabled() && isTouchEnabled()) {
        switch (type) {
            case TouchEventType::BEGAN:
                if (!tracking_ && hitTest(touch->getLocation())) takeFinger(touch, true, sender);
                break;
            case TouchEventType::MOVED:
                moveFinger(touch, sender);
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED:
                dropFinger(touch);
                break;
        }
    }
    // Passed on even when this panel is disabled or follows another finger.
    propagateTouchEvent(type, sender, touch);
}

}  // namespace engine::ui
