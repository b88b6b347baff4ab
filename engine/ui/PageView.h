#pragma once
#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/ui/DragPanel.h"

namespace engine::ui {

/// \brief A row of full-size pages shown one at a time; a sideways drag turns them.
///
/// Pages are children of the page view (so name paths reach into them), sized to the view and laid
/// out left to right. A drag further than the threshold (half the view's width, or the custom
/// threshold when that is in use) turns one page that way when there is one; a shorter drag eases back.
/// `scrollToPage` turns by animation, `setCurrentPageIndex` jumps. Each page turn reports exactly one
/// TURNING, when the page has arrived; a jump, or a drag that eases back, reports nothing. Everything
/// moves by frames (scheduled update). A finger that goes down on a widget inside a page and moves
/// less than `TAP_SLOP` sideways is still that widget's tap.
class PageView : public DragPanel {
public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref* sender, EventType type)>;
    using SEL_PageViewEvent = void (Ref::*)(Ref* sender, EventType type);

    /// \brief Seconds a page takes to slide into place.
    static constexpr float TURN_TIME = 0.25f;
    /// \brief How far past the first or last page a drag may pull, as a part of the view's width.
    static constexpr float BOUNCE_LIMIT = 0.25f;

    static PageView* create();
    bool init() override;

    /// \brief Appends a page (null or a widget that already has a parent is refused with a log line).
    void addPage(Widget* page);
    /// \brief Inserts a page before `index` (clamped to the page count).
    void insertPage(Widget* page, ssize_t index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    /// \brief The pages in order.
    const std::vector<Widget*>& getItems() const;
    const std::vector<Widget*>& getPages() const { return getItems(); }
    /// \brief The page at `index`, or null.
    Widget* getItem(ssize_t index) const;

    /// \brief The page shown, or being turned to.
    ssize_t getCurrentPageIndex() const { return current_; }
    ssize_t getCurPageIndex() const { return current_; }
    /// \brief Shows a page at once (clamped to the pages there are); reports nothing.
    void setCurrentPageIndex(ssize_t index);
    /// \brief Slides to a page (clamped); reports TURNING on arrival if the page changed.
    void scrollToPage(ssize_t index);
    void scrollToItem(ssize_t index) { scrollToPage(index); }

    /// \brief A drag turns a page once it is longer than this (points), when the custom threshold is in use.
    void setCustomScrollThreshold(float points);
    float getCustomScrollThreshold() const { return customThreshold_; }
    void setUsingCustomScrollThreshold(bool on) { useCustomThreshold_ = on; }
    bool isUsingCustomScrollThreshold() const { return useCustomThreshold_; }
    /// \brief The drag length that turns a page now.
    float getScrollThreshold() const;

    /// \brief Called once per page turn (replaces an earlier callback).
    void addEventListener(PageCallback callback) { callback_ = std::move(callback); }
    /// \brief Target/selector form; the target is held weakly.
    void addEventListener(Ref* target, SEL_PageViewEvent selector);
    void addEventListenerPageView(Ref* target, SEL_PageViewEvent selector) {
        addEventListener(target, selector);
    }

    /// \brief True while the pages slide on their own.
    bool isAutoScrolling() const { return animating_; }
    /// \brief Where the first page's left edge is now, relative to the view (0 on the first page).
    float getPagesOffset() const { return offset_; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    void onEnter() override;
    void update(float dt) override;

protected:
    PageView() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;

private:
    void forgetPage(Node* child);
    void prunePages() const;
    void layoutPages();
    void setOffset(float offset);
    float offsetOf(ssize_t index) const;
    void slideTo(ssize_t index);
    void arrive();

    void fingerDown() override;
    float dragDistance(const Vec2& moved) const override;
    void fingerMoved(const Vec2& delta) override;
    void fingerUp(bool wasDragging) override;

    // Pages are children too; the references keep the list safe if one is taken out behind our back.
    mutable std::vector<Widget*> pages_;
    mutable std::vector<RefPtr<Widget>> held_;
    ssize_t current_ = 0;
    ssize_t reported_ = 0;  // the page the game was last told about (or jumped to)
    float offset_ = 0.f;
    float customThreshold_ = 0.f;
    bool useCustomThreshold_ = false;
    PageCallback callback_;
    CallbackPair<SEL_PageViewEvent> selector_;

    bool animating_ = false;
    float from_ = 0.f, to_ = 0.f, elapsed_ = 0.f;

    float rawOffset_ = 0.f;  // where the finger would put the pages before resistance
};

using SEL_PageViewEvent = PageView::SEL_PageViewEvent;

}  // namespace engine::ui

/// Turns `&Class::method` (void method(Ref*, PageView::EventType)) into a page view selector.
#define pagevieweventselector(M) ::engine::selectorOf<::engine::ui::SEL_PageViewEvent>(&M)
