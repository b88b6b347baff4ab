/*
 * Shows equally sized pages side by side and slides them with one horizontal offset: 0 shows the
 * first page, minus one width the second. A finger drags that offset, and letting go picks a page
 * and starts a slide that update advances frame by frame. The target index is set when a slide
 * starts, while the reported index follows on arrival and decides whether listeners are told. The
 * page list and its owning references run in parallel and are pruned of pages that have left this
 * parent before they are used.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::ui {

namespace {
constexpr float kResistance = 0.5f;
constexpr float kEps = 1e-3f;

float easeOut(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u;
}
}  // namespace

PageView* PageView::create() {
    return createAutoreleased<PageView>([](PageView* p) { return p->init(); });
}

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---- pages --------------------------------------------------------------------------------------

void PageView::prunePages() const {
    // Runs backwards so that erasing an entry does not shift those still to be visited. The
    // matching reference in held_ keeps a page alive after it was detached elsewhere, which makes
    // the getParent call valid; both vectors must lose the same index.
    for (size_t i = pages_.size(); i-- > 0;) {
        if (pages_[i]->getParent() != this) {
            pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

const std::vector<Widget*>& PageView::getItems() const {
    prunePages();
    return pages_;
}

Widget* PageView::getItem(ssize_t index) const {
    prunePages();
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(index)];
}

void PageView::addPage(Widget* page) {
    prunePages();
    insertPage(page, static_cast<ssize_t>(pages_.size()));
}

void PageView::insertPage(Widget* page, ssize_t index) {
    if (!page) {
        ENGINE_LOG_ERROR("PageView '%s': null page refused", getName().c_str());
        return;
    }
    if (page->getParent()) {
        ENGINE_LOG_ERROR("PageView '%s': page '%s' already has a parent", getName().c_str(),
                         page->getName().c_str());
        return;
    }
    prunePages();
    // Out-of-range indices are clamped: with three pages, -5 inserts at the front and 99 appends.
    const size_t at = static_cast<size_t>(std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size())));
    // Must come before layoutPages, whose pruning would drop a page that does not have this view
    // as parent.
    Node::addChild(page);
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), page);
    held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(at), RefPtr<Widget>(page));
    layoutPages();
}

void PageView::removePage(Widget* page) {
    if (page && page->getParent() == this) removeChild(page, true);
}

void PageView::removePageAtIndex(ssize_t index) {
    // An index out of range yields null, which removePage ignores.
    removePage(getItem(index));
}

void PageView::removeAllPages() {
    prunePages();
    std::vector<RefPtr<Widget>> doomed = held_;
    pages_.clear();
    held_.clear();
    // Calls the base version on a copy of the list, so forgetPage does not lay out the remaining
    // pages after each removal.
    for (const RefPtr<Widget>& page : doomed) Layout::removeChild(page.get(), true);
    animating_ = false;
    current_ = reported_ = 0;
    setOffset(0.f);
}

void PageView::removeChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);
    Layout::removeChild(child, cleanup);
    forgetPage(child);
}

void PageView::removeAllChildren() {
    Layout::removeAllChildren();
    prunePages();
    animating_ = false;
    current_ = reported_ = 0;
    offset_ = 0.f;
}

void PageView::forgetPage(Node* child) {
    if (!child) return;
    prunePages();
    const ssize_t count = static_cast<ssize_t>(pages_.size());
    const ssize_t last = std::max<ssize_t>(0, count - 1);
    // Keeps both indices on an existing page: removing one of three pages while the last is
    // current moves current_ from 2 to 1. Lowering reported_ as well means the shift raises no
    // event.
    current_ = std::min(current_, last);
    reported_ = std::min(reported_, last);
    if (!isTracking()) {
        animating_ = false;
        offset_ = offsetOf(current_);
    }
    layoutPages();
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // Offsets are multiples of the width, so a resting view must recompute its own: the third page
    // moves from -600 to -800 when the width grows from 300 to 400.
    if (!isTracking() && !animating_) offset_ = offsetOf(current_);
    layoutPages();
}

float PageView::offsetOf(ssize_t index) const {
    return -static_cast<float>(index) * getContentSize().width;
}

void PageView::setOffset(float offset) {
    offset_ = offset;
    layoutPages();
}

void PageView::layoutPages() {
    prunePages();
    const Size& size = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Widget* page = pages_[i];
        if (!(page->getContentSize() == size)) page->setContentSize(size);
        const Vec2& ap = page->getAnchorPoint();
        // Adding the anchor share puts the page's left edge at offset_ + i * width whatever its
        // anchor. For width 300, offset -300, page 1 and anchor 0.5, x is 150.
        page->setPosition(offset_ + static_cast<float>(i) * size.width + ap.x * size.width,
                          ap.y * size.height);
    }
}

// ---- turning ------------------------------------------------------------------------------------

float PageView::getScrollThreshold() const {
    if (useCustomThreshold_ && customThreshold_ > 0.f) return customThreshold_;
    return getContentSize().width * 0.5f;
}

void PageView::setCustomScrollThreshold(float points) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(points > 0.f) || !std::isfinite(points)) {
        ENGINE_LOG_ERROR("PageView '%s': scroll threshold %g refused", getName().c_str(),
                         static_cast<double>(points));
        return;
    }
    customThreshold_ = points;
    useCustomThreshold_ = true;
}

void PageView::addEventListener(Ref* target, SEL_PageViewEvent selector) {
    selector_ = CallbackPair<SEL_PageViewEvent>(target, selector);
}

void PageView::setCurrentPageIndex(ssize_t index) {
    prunePages();
    if (pages_.empty()) return;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size()) - 1);
    animating_ = false;
    // Setting reported_ together with current_ makes this jump silent, unlike scrollToPage, which
    // reports on arrival.
    current_ = reported_ = index;
    setOffset(offsetOf(index));
}

void PageView::scrollToPage(ssize_t index) {
    prunePages();
    if (pages_.empty()) return;
    slideTo(std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size()) - 1));
}

void PageView::slideTo(ssize_t index) {
    current_ = index;
    from_ = offset_;
    to_ = offsetOf(index);
    elapsed_ = 0.f;
    // Already in place, so the slide finishes at once, yet still goes through arrive because the
    // page may not have been reported.
    if (std::fabs(to_ - from_) < kEps) {
        animating_ = false;
        setOffset(to_);
        arrive();
        return;
    }
    animating_ = true;
}

void PageView::arrive() {
    if (current_ == reported_) return;
    // Updated before the handlers run, so a nested call for the same page returns early. The view
    // is retained and each handler copied because a handler may release the view or replace the
    // handler being run.
    reported_ = current_;
    RefPtr<PageView> keep(this);
    if (callback_) {
        PageCallback callback = callback_;
        callback(this, EventType::TURNING);
    }
    CallbackPair<SEL_PageViewEvent> selector = selector_;
    selector.run(static_cast<Ref*>(this), EventType::TURNING);
}

void PageView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::update(float dt) {
    RefPtr<PageView> keep(this);
    releaseOrphanedFinger();
    if (!animating_) return;
    elapsed_ += dt;
    const float t = std::min(1.f, elapsed_ / TURN_TIME);
    if (t >= 1.f) {
        // Cleared before arrive because a handler may start another slide, whose flag must
        // survive.
        animating_ = false;
        setOffset(to_);
        arrive();
        return;
    }
    // The easing is fast at first: halfway through the time, 87.5 % of the distance is covered.
    setOffset(from_ + (to_ - from_) * easeOut(t));
}

// ---- fingers ------------------------------------------------------------------------------------

void PageView::fingerDown() {
    animating_ = false;  // grabbing sliding pages stops them where they are
    prunePages();
    const float lo = offsetOf(std::max<ssize_t>(0, static_cast<ssize_t>(pages_.size()) - 1));
    const float edge = std::clamp(offset_, lo, 0.f);
    // Undoes the resistance that fingerMoved applies, so a grab beyond the edge does not make the
    // pages jump: a shown offset of 50 past the first page becomes a raw 100, which maps back to
    // 50.
    rawOffset_ = edge + (offset_ - edge) / kResistance;
}

float PageView::dragDistance(const Vec2& moved) const {
    return std::fabs(moved.x);
}

void PageView::fingerMoved(const Vec2& delta) {
    prunePages();
    const float width = getContentSize().width;
    const float lo = offsetOf(std::max<ssize_t>(0, static_cast<ssize_t>(pages_.size()) - 1));
    const float limit = width * BOUNCE_LIMIT;
    // The raw offset is limited as well, so after a long overpull the pages respond as soon as the
    // finger turns back. Dividing by the resistance makes the shown overshoot stop at limit.
    rawOffset_ = std::clamp(rawOffset_ + delta.x, lo - limit / kResistance, limit / kResistance);
    const float edge = std::clamp(rawOffset_, lo, 0.f);
    setOffset(edge + (rawOffset_ - edge) * kResistance);
}

void PageView::fingerUp(bool wasDragging) {
    prunePages();
    if (pages_.empty()) return;
    ssize_t target = current_;
    if (wasDragging) {
        const float pulled = offset_ - offsetOf(current_);  // > 0: pulled right, towards earlier pages
        const float threshold = getScrollThreshold();
        // The threshold must be exceeded, and one drag turns at most one page. At width 300 with
        // the default threshold of 150, dragging the second page from -300 to -460 gives -160 and
        // selects the third.
        if (pulled < -threshold && current_ + 1 < static_cast<ssize_t>(pages_.size()))
            ++target;
        else if (pulled > threshold && current_ > 0)
            --target;
    }
    // Runs without a drag too: a touch that stopped a slide left current_ at its target, so the
    // slide resumes towards it.
    slideTo(target);
}

}  // namespace engine::ui
