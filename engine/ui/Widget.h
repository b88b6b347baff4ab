#pragma once
// Widget: the touchable base of every UI control.

#include <functional>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

namespace engine::ui {

/// \brief A node that can be touched: enabled/bright/highlighted states, touch events for the game and
/// a content size that either follows its art or is set by hand.
///
/// A widget hears a finger only when it is touch-enabled, enabled, visible with all its parents and
/// running, and the finger goes down inside it and inside every clipping ancestor (scroll views, page
/// views, clipping panels). A finger that goes down on it and comes up elsewhere reports CANCELED, not
/// ENDED. Touch events travel on to the enclosing widgets (`interceptTouchEvent`) so that scrolling
/// panels can take over a drag that began on a button inside them. The anchor defaults to the middle.
class Widget : public Node {
public:
    /// \brief What a touch did.
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    /// \brief Where a widget's image comes from: an image file, or a frame of a loaded sprite sheet.
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;
    using SEL_TouchEvent = void (Ref::*)(Ref* sender, TouchEventType type);

    /// \brief A finger that moves less than this (points) from where it went down is still a tap for
    /// the widgets inside a scrolling panel.
    static constexpr float TAP_SLOP = 8.f;

    /// \brief A bare widget (no art; useful as a touchable area once given a size).
    static Widget* create();
    ~Widget() override;
    bool init() override;

    // ---- states -------------------------------------------------------------------------------

    /// \brief Turns touch handling on or off; turning it off mid-touch cancels that touch.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// \brief A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// \brief A widget that is not bright is drawn dimmed (grey tint).
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    /// \brief The pressed look; set while a finger is held down inside.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    /// \brief When on (default), a finger this widget takes is not offered to widgets behind it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    /// \brief When on (default), touch events are passed on to the enclosing widgets.
    void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouches_; }

    // ---- events -------------------------------------------------------------------------------

    /// \brief Called for every touch event (replaces an earlier callback).
    void addTouchEventListener(TouchCallback callback);
    /// \brief Target/selector form; the target is held weakly.
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector);
    /// \brief Called when a tap ends on the widget (ENDED).
    void addClickEventListener(ClickCallback callback);

    /// \brief True when `worldPoint` lies inside the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// \brief True when every clipping ancestor contains `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// \brief Where the current (or last) touch went down, moved to and came up, in world points.
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // ---- size ---------------------------------------------------------------------------------

    /// \brief Sets the size by hand: the art is stretched to it (turns off adapting to the art).
    void setContentSize(const Size& size) override;
    /// \brief With `ignore` on (default) the content size follows the art; off, it keeps the size set.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    /// \brief The natural size of the widget's art.
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    /// \brief The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    // ---- touch plumbing -----------------------------------------------------------------------

    /// \brief A touch event of `sender` (a widget inside this one) passing through. The default passes
    /// it on to the enclosing widget when propagation is on; scrolling panels take drags from it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    /// \brief An enclosing panel took over this widget's finger: the press look goes and the finger
    /// will report CANCELED when it comes up.
    void loseTouchToAncestor();
    /// \brief True while the game is getting events for a finger on this widget.
    bool isTouchActive() const { return touchActive_; }

    /// \brief Finger handlers (the widget's own listener calls them).
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    /// \brief Redraws the look from the enabled/highlighted/bright states (subclasses override).
    virtual void updateLook() {}
    /// \brief The content size changed; lay the art out again.
    virtual void onSizeChanged() {}
    /// \brief Applies `size` as the content size without touching the adapt flag.
    void applyContentSize(const Size& size);
    /// \brief The grey a widget that is not bright is tinted with.
    static Color3B dimColor() { return Color3B(128, 128, 128); }

    /// \brief Shows `name` (an image file or a loaded sheet's frame) on `sprite`; false (logged) when
    /// the art is missing, in which case the sprite is emptied.
    static bool loadSpriteArt(Sprite* sprite, const std::string& name, TextureResType type);
    /// \brief The frame for `name` (image file or sheet frame), or null (logged).
    static SpriteFrame* findArt(const std::string& name, TextureResType type);

    /// \brief Sends a touch event to the game's callbacks (the widget is kept alive meanwhile).
    void dispatchTouchEvent(TouchEventType type);
    /// \brief A tap came up on the widget: sends ENDED (check boxes toggle here too).
    virtual void releaseUpEvent();
    /// \brief True when this widget clips what its children draw and where they can be touched.
    virtual bool clipsChildren() const { return false; }
    /// \brief Passes a touch event of `sender` to the enclosing widget.
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

private:
    void registerListener();
    void unregisterListener();
    bool isVisibleInTree() const;
    bool canBeginTouch(const Vec2& worldPoint) const;
    void cancelActiveTouch();

    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    CallbackPair<SEL_TouchEvent> touchSelector_;

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    bool propagateTouches_ = true;
    bool ignoreSize_ = true;

    // The finger the listener claimed (passed on to enclosing widgets) and whether the game still
    // gets events for it.
    bool fingerDown_ = false;
    int fingerId_ = -1;
    RefPtr<Touch> finger_;
    bool touchActive_ = false;
    bool touchLost_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

/// \brief Selector type of `Widget::addTouchEventListener(target, selector)`.
using SEL_TouchEvent = Widget::SEL_TouchEvent;
/// \brief Short name for the image source of widget art.
using TextureResType = Widget::TextureResType;

}  // namespace engine::ui

/// Turns `&Class::method` (void method(Ref*, Widget::TouchEventType)) into a touch selector.
#define toucheventselector(M) ::engine::selectorOf<::engine::ui::SEL_TouchEvent>(&M)
