/*
 * Moves an inner container, at least as large as the view, behind a clipping view: by finger, by
 * timed animation or by flick. The finger handlers and the scroll-to calls set the mode with its
 * targets or speed, and update then carries the movement on from frame to frame. Positions are the
 * container's bottom-left corner, so on an axis they run from min(0, view - inner) up to 0. Drags
 * and scrolls end in moveContainer, which sends SCROLLING; a resize places the container directly
 * and sends nothing.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::ui {

namespace {
// fingerDown and fingerMoved also divide by this, so it must stay above zero.
constexpr float kResistance = 0.5f;      // past an edge the container follows the finger at half speed
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement a flick's speed is taken from
constexpr double kSampleKeep = 0.25;
constexpr float kMinFlickSpeed = 60.f;  // points per second; slower releases just stop
constexpr float kStopSpeed = 10.f;
constexpr float kInertiaDecay = 0.95f;   // speed kept per 60th of a second
constexpr float kOvershootDecay = 0.5f;  // much stronger braking once past an edge
constexpr float kMaxInnerSize = 1.0e6f;
constexpr float kEps = 1e-3f;

// Fast at first, slow at the end: half the time (0.5) already covers 0.875 of the way.
float easeOut(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u;
}
}  // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>([](ScrollView* s) { return s->init(); });
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    // Goes through Node because this class's own addChild would forward the container into itself.
    Node::addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---- container ----------------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// The position is not held within the edges, and a scroll cut short here sends no
// AUTOSCROLL_ENDED.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    stopAutoScroll();
    moveContainer(position);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!inner_) return;
    Size wanted = size;
    // isfinite is needed because a NaN would pass both size comparisons. A refused size falls back
    // to the current one, which is still fitted to the view below.
    if (!(std::isfinite(wanted.width) && std::isfinite(wanted.height)) || wanted.width > kMaxInnerSize ||
        wanted.height > kMaxInnerSize) {
        ENGINE_LOG_ERROR("ScrollView '%s': inner size %gx%g refused", getName().c_str(),
                         static_cast<double>(size.width), static_cast<double>(size.height));
        wanted = inner_->getContentSize();
    }
    const Size& view = getContentSize();
    const Size fitted(std::max(wanted.width, view.width), std::max(wanted.height, view.height));
    // Keep the top-left corner where it was: lists grow downwards.
    const Vec2 pos = inner_->getPosition();
    // With a view 100 high and a container 300 high at y -200, the top is at 100. Growing to 500
    // gives y = 100 - 500 = -400, so the top stays at 100 and the new space opens below.
    const float top = pos.y + inner_->getContentSize().height;
    inner_->setContentSize(fitted);
    inner_->setPosition(clampToEdges(Vec2(pos.x, top - fitted.height)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Setting the container's own size again refits it to the new view. The check covers a size
    // change that comes before init has made the container.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

// A view of 100 over a container of 300 gives -200. The result is never above 0, which
// clampToEdges needs since std::clamp requires its low bound not to exceed its high one.
Vec2 ScrollView::getMinContainerPosition() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height));
}

Vec2 ScrollView::clampToEdges(const Vec2& p) const {
    const Vec2 lo = getMinContainerPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f));
}

Vec2 ScrollView::bounceLimit() const {
    const Size& view = getContentSize();
    return Vec2(view.width * BOUNCE_LIMIT, view.height * BOUNCE_LIMIT);
}

// The outer bounds while bouncing: with a view of 100 and a container of 300, positions from -225
// to 25.
Vec2 ScrollView::limitOvershoot(const Vec2& p) const {
    const Vec2 lo = getMinContainerPosition();
    const Vec2 limit = bounceLimit();
    return Vec2(std::clamp(p.x, lo.x - limit.x, limit.x), std::clamp(p.y, lo.y - limit.y, limit.y));
}

// The tolerance keeps rounding errors from setting off a bounce back.
bool ScrollView::outsideEdges(const Vec2& p) const {
    const Vec2 c = clampToEdges(p);
    return std::fabs(c.x - p.x) > kEps || std::fabs(c.y - p.y) > kEps;
}

Vec2 ScrollView::axisMask(const Vec2& v) const {
    switch (direction_) {
        case Direction::VERTICAL:
            return Vec2(0.f, v.y);
        case Direction::HORIZONTAL:
            return Vec2(v.x, 0.f);
        case Direction::BOTH:
            return v;
        case Direction::NONE:
            break;
    }
    return Vec2::ZERO;
}

void ScrollView::moveContainer(const Vec2& p) {
    // An unchanged position returns here, so dragging against a hard edge sends no SCROLLING.
    if (inner_->getPosition() == p) return;
    inner_->setPosition(p);
    report(EventType::SCROLLING);
}

void ScrollView::report(EventType type) {
    if (!callback_) return;
    // The listener may drop the last reference to this view or replace callback_ while it runs, so
    // both the view and a copy of the callback are held until it returns.
    RefPtr<ScrollView> keep(this);
    ScrollCallback callback = callback_;
    callback(this, type);
}

// ---- scrolling on its own -----------------------------------------------------------------------

void ScrollView::stopAutoScroll() {
    // Sends no event, so an interrupted scroll ends without AUTOSCROLL_ENDED.
    mode_ = Mode::Idle;
    velocity_ = Vec2::ZERO;
}

// Starts from wherever the container is now, so a new scroll can take over from a running one. The
// target is used as given; callers pass positions inside the edges.
void ScrollView::startAnimation(const Vec2& target, float time, bool attenuated) {
    // Written as a negation so that a NaN time jumps too. A jump may send SCROLLING but not
    // AUTOSCROLL_ENDED.
    if (!(time > 0.f)) {
        stopAutoScroll();
        moveContainer(target);
        return;
    }
    mode_ = Mode::Animate;
    from_ = inner_->getPosition();
    to_ = target;
    duration_ = time;
    elapsed_ = 0.f;
    attenuated_ = attenuated;
    velocity_ = Vec2::ZERO;
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    // The top shows at the lowest y, because the container must move down to bring its upper edge
    // into view. The other axis keeps its position, and direction_ is not consulted.
    startAnimation(Vec2(inner_->getPositionX(), getMinContainerPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAnimation(Vec2(inner_->getPositionX(), 0.f), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAnimation(Vec2(0.f, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAnimation(Vec2(getMinContainerPosition().x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // std::clamp would let a NaN through, so it is turned into 0 first.
    const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    // Percent counts from the top while y grows upwards, hence 1 - p / 100: with a minimum of
    // -200, 25 percent gives -150.
    startAnimation(Vec2(inner_->getPositionX(), getMinContainerPosition().y * (1.f - p / 100.f)), time,
                   attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    // Left is already position 0, so nothing is inverted: with a minimum of -200, 25 percent gives
    // -50.
    startAnimation(Vec2(getMinContainerPosition().x * p / 100.f, inner_->getPositionY()), time, attenuated);
}

void ScrollView::jumpToTop() {
    // A time of 0 takes the immediate branch of startAnimation, where the attenuated flag plays no
    // part.
    scrollToTop(0.f, false);
}
void ScrollView::jumpToBottom() {
    scrollToBottom(0.f, false);
}
void ScrollView::jumpToLeft() {
    scrollToLeft(0.f, false);
}
void ScrollView::jumpToRight() {
    scrollToRight(0.f, false);
}
void ScrollView::jumpToPercentVertical(float percent) {
    scrollToPercentVertical(percent, 0.f, false);
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    scrollToPercentHorizontal(percent, 0.f, false);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    // Listeners run from inside this method and may release the view, while members are still used
    // afterwards.
    RefPtr<ScrollView> keep(this);
    clock_ += dt;
    releaseOrphanedFinger();  // after the clock moved: a flick's speed is read from it

    if (mode_ == Mode::Animate) {
        elapsed_ += dt;
        const float t = duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f;
        const float e = attenuated_ ? easeOut(t) : t;
        // The last step uses to_ itself, so rounding in the interpolation cannot leave the
        // container slightly off target.
        moveContainer(t >= 1.f ? to_ : from_ + (to_ - from_) * e);
        if (t >= 1.f) {
            // Idle is set before the report, so a listener sees isAutoScrolling() as false and a
            // new scroll it starts is not overwritten.
            mode_ = Mode::Idle;
            report(EventType::AUTOSCROLL_ENDED);
        }
    } else if (mode_ == Mode::Inertia) {
        Vec2 pos = inner_->getPosition() + velocity_ * dt;
        const Vec2 edge = clampToEdges(pos);
        // Decay is raised to the number of 60ths passed, so speed falls alike at other frame
        // rates: a 1/30 second frame keeps 0.95 * 0.95 = 0.9025.
        const float frames = dt * 60.f;
        if (!bounce_) {
            // Axes stop separately, so a diagonal flick that hits one edge goes on along the
            // other.
            if (edge.x != pos.x) velocity_.x = 0.f;
            if (edge.y != pos.y) velocity_.y = 0.f;
            pos = edge;
        } else {
            // This comes on top of the general decay below, so a 60th of a second past an edge
            // keeps 0.5 * 0.95 = 0.475 of the speed.
            if (edge.x != pos.x) velocity_.x *= std::pow(kOvershootDecay, frames);
            if (edge.y != pos.y) velocity_.y *= std::pow(kOvershootDecay, frames);
            const Vec2 limited = limitOvershoot(pos);
            if (limited.x != pos.x) velocity_.x = 0.f;
            if (limited.y != pos.y) velocity_.y = 0.f;
            pos = limited;
        }
        velocity_ = velocity_ * std::pow(kInertiaDecay, frames);
        moveContainer(pos);
        if (velocity_.length() < kStopSpeed) {
            velocity_ = Vec2::ZERO;
            mode_ = Mode::Idle;
            // A container at rest past an edge eases back first; AUTOSCROLL_ENDED then comes from
            // the end of that animation.
            if (bounce_ && outsideEdges(pos))
                startAnimation(clampToEdges(pos), BOUNCE_BACK_TIME, true);
            else
                report(EventType::AUTOSCROLL_ENDED);
        }
    }
}

// ---- fingers ------------------------------------------------------------------------------------

void ScrollView::fingerDown() {
    // Grabbing a moving container stops it where it is.
    stopAutoScroll();
    const Vec2 pos = inner_->getPosition();
    const Vec2 edge = clampToEdges(pos);
    // Undoes the resistance so that the first move does not make the container jump: 20 points
    // past an edge is stored as 40, which fingerMoved halves to 20 again.
    rawPosition_ = edge + (pos - edge) / kResistance;
    samples_.clear();
    downTime_ = clock_;
}

float ScrollView::dragDistance(const Vec2& moved) const {
    // Movement across the scrolling direction counts as 0, so a sideways move on a vertical view
    // adds nothing to the drag.
    return axisMask(moved).length();
}

void ScrollView::fingerMoved(const Vec2& fingerDelta) {
    if (direction_ == Direction::NONE) return;
    stopAutoScroll();
    const Vec2 delta = axisMask(fingerDelta);
    // clock_ advances in update, so moves that arrive between two frames share one time.
    samples_.push_back({clock_, delta});
    while (!samples_.empty() && samples_.front().time < clock_ - kSampleKeep) samples_.pop_front();

    if (!bounce_) {
        // The stored position is clamped as well, so a finger that turns back moves the container
        // at once instead of first taking up the excess.
        rawPosition_ = clampToEdges(rawPosition_ + delta);
        moveContainer(rawPosition_);
        return;
    }
    // Past an edge the finger pulls against resistance, up to the limit.
    const Vec2 lo = getMinContainerPosition();
    // The limit in finger travel: a view 100 high allows 25 points of overshoot, which at half
    // speed takes 50 points of finger.
    const Vec2 limit = bounceLimit() / kResistance;
    rawPosition_ = rawPosition_ + delta;
    rawPosition_ = Vec2(std::clamp(rawPosition_.x, lo.x - limit.x, limit.x),
                        std::clamp(rawPosition_.y, lo.y - limit.y, limit.y));
    const Vec2 edge = clampToEdges(rawPosition_);
    moveContainer(limitOvershoot(edge + (rawPosition_ - edge) * kResistance));
}

void ScrollView::fingerUp(bool wasDragging) {
    const Vec2 pos = inner_->getPosition();
    // Tested before wasDragging, because fingerDown may have stopped a bounce halfway and even a
    // plain tap must let it finish.
    if (bounce_ && outsideEdges(pos)) {
        startAnimation(clampToEdges(pos), BOUNCE_BACK_TIME, true);
        return;
    }
    if (!wasDragging || !inertia_) return;

    // The flick speed: the finger's movement over the last tenth of a second.
    const double windowStart = std::max(clock_ - kVelocityWindow, downTime_);
    Vec2 moved;
    for (const Sample& s : samples_) {
        // Movement stamped at the window's start is left out; the small margin absorbs rounding. A
        // touch that begins and ends between two updates therefore gives no flick.
        if (s.time > windowStart + 1e-6) moved += s.delta;
    }
    // The floor of one 60th avoids division by zero. Over a full window, 30 points give 300 points
    // per second and start inertia; 5 points give 50 and do not.
    const double span = std::max(clock_ - windowStart, 1.0 / 60.0);
    const Vec2 speed = moved / static_cast<float>(span);
    if (speed.length() >= kMinFlickSpeed) {
        mode_ = Mode::Inertia;
        velocity_ = speed;
    }
}

// ---- children -----------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Other methods use inner_ without a null check, so the container has to stay for the life of
    // the view.
    if (child && child == inner_) {
        ENGINE_LOG_ERROR("ScrollView '%s': the inner container cannot be removed", getName().c_str());
        return;
    }
    // Callers hand in children they added to the view, but those live one level down; other nodes
    // go to the base class.
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    // Empties the container and keeps the container itself.
    inner_->removeAllChildren();
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

}  // namespace engine::ui
