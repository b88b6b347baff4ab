#pragma once
#include <deque>
#include <functional>

#include "engine/ui/DragPanel.h"

namespace engine::ui {

/// \brief A clipping viewport onto a larger inner container that a finger drags about.
///
/// Children added to the scroll view go into the inner container (`getInnerContainer()`), whose
/// bottom-left corner sits at `getInnerContainerPosition()` in the view; it starts with its top edge
/// at the view's top. Without bounce a drag stops at the container's edges; with bounce it may pull
/// past them by up to a quarter of the view (with resistance) and eases back after release. With
/// inertia the container keeps moving after a flick and slows down. Everything moves by frames
/// (scheduled update). A finger that goes down on a widget inside and moves less than `TAP_SLOP` is
/// still that widget's tap; once it moves further the scroll view takes it and the widget reports
/// CANCELED when it comes up.
class ScrollView : public DragPanel {
public:
    /// \brief Which ways the container moves.
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    /// \brief What the view reports: every frame it moves, and the end of an automatic scroll.
    enum class EventType { SCROLLING, AUTOSCROLL_ENDED };
    using ScrollCallback = std::function<void(Ref* sender, EventType type)>;

    /// \brief How far past an edge the container may be pulled, as a part of the view's size.
    static constexpr float BOUNCE_LIMIT = 0.25f;
    /// \brief Seconds the container takes to ease back after being pulled past an edge.
    static constexpr float BOUNCE_BACK_TIME = 0.2f;

    static ScrollView* create();
    bool init() override;

    /// \brief The container the children live in.
    Layout* getInnerContainer() const { return inner_; }
    /// \brief Resizes the container (never smaller than the view), keeping its top-left corner
    /// where it was relative to the view (then held within the edges).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /// \brief The container's bottom-left corner in the view (0, 0: bottom edges meet).
    Vec2 getInnerContainerPosition() const;
    /// \brief Puts the container there as given (stops any automatic movement).
    void setInnerContainerPosition(const Vec2& position);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    /// \brief Moves the container over `time` seconds, easing out when `attenuated`; time <= 0 jumps.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    /// \brief Scrolls so that `percent` (0 top .. 100 bottom) of the vertical range is passed.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    /// \brief Scrolls so that `percent` (0 left .. 100 right) of the horizontal range is passed.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);

    /// \brief True while the container moves on its own (scroll-to, bounce back or inertia).
    bool isAutoScrolling() const { return mode_ != Mode::Idle; }
    /// \brief Lowest and highest container positions inside the edges.
    Vec2 getMinContainerPosition() const;
    Vec2 getMaxContainerPosition() const { return Vec2::ZERO; }

    void addEventListener(ScrollCallback callback) { callback_ = std::move(callback); }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    /// \brief A direct child of the inner container by name (the scroll view's own parts are hidden).
    Node* getChildByName(const std::string& name) const override;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }

    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;

private:
    enum class Mode { Idle, Animate, Inertia };
    struct Sample {
        double time;
        Vec2 delta;
    };

    void fingerDown() override;
    float dragDistance(const Vec2& moved) const override;
    void fingerMoved(const Vec2& delta) override;
    void fingerUp(bool wasDragging) override;
    Vec2 axisMask(const Vec2& v) const;
    Vec2 clampToEdges(const Vec2& p) const;
    Vec2 limitOvershoot(const Vec2& p) const;
    Vec2 bounceLimit() const;
    bool outsideEdges(const Vec2& p) const;
    void moveContainer(const Vec2& p);
    void startAnimation(const Vec2& target, float time, bool attenuated);
    void stopAutoScroll();
    void report(EventType type);

    Layout* inner_ = nullptr;  // a child, owned by the tree
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;
    ScrollCallback callback_;

    // Finger state.
    Vec2 rawPosition_;  // where the finger would put the container before resistance
    std::deque<Sample> samples_;
    double clock_ = 0.0;
    double downTime_ = 0.0;

    // Movement on its own.
    Mode mode_ = Mode::Idle;
    Vec2 from_, to_;
    float duration_ = 0.f, elapsed_ = 0.f;
    bool attenuated_ = false;
    Vec2 velocity_;
};

}  // namespace engine::ui
