#pragma once
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

/// \brief A panel that one finger drags about: the finger bookkeeping the page view and the scroll
/// view share.
///
/// The finger reaches the panel either directly or through a widget inside it (`interceptTouchEvent`);
/// only one finger is followed at a time, even when the same finger arrives by both routes. A move
/// becomes a drag once it covers more than `TAP_SLOP` (measured by `dragDistance`); from then on the
/// widget inside has lost the finger and reports CANCELED when it comes up. Subclasses move their
/// content from the finger hooks.
class DragPanel : public Layout {
public:
    /// \brief True while a finger drags the panel (after it moved past the tap slop).
    bool isDragging() const { return dragging_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    /// \brief Forgets the finger: nothing will tell us it came up once we are out of the tree.
    void onExit() override;

protected:
    DragPanel() = default;

    /// \brief True from the moment a finger goes down on the panel until it comes up, drag or not.
    bool isTracking() const { return tracking_; }
    /// \brief Lets go of the finger when the widget it went down on was destroyed mid-drag (nothing
    /// will tell us it came up); call it every frame.
    void releaseOrphanedFinger();

private:
    /// \brief A finger was taken up (the drag has not started yet).
    virtual void fingerDown() = 0;
    /// \brief How far `moved` (from where the finger went down) goes in the directions the panel drags.
    virtual float dragDistance(const Vec2& moved) const = 0;
    /// \brief The dragging finger moved by `delta`; the move that starts a drag brings the whole slop.
    virtual void fingerMoved(const Vec2& delta) = 0;
    /// \brief The finger came up or was lost; `wasDragging` is false for a tap.
    virtual void fingerUp(bool wasDragging) = 0;

    void takeFinger(Touch* touch, bool viaChild, Widget* sender);
    void moveFinger(Touch* touch, Widget* sender);
    void dropFinger(Touch* touch);

    bool tracking_ = false;
    int trackedId_ = -1;
    bool dragging_ = false;
    bool viaChild_ = false;  // the finger reached us through a widget inside
    WeakPtr<Widget> sender_;
    Vec2 fingerStart_;
    Vec2 lastFinger_;
};

}  // namespace engine::ui
