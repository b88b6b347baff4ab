/*
 * Checks how a paged view lays out its pages, turns between them by drag or by call, and reports
 * the turns. The fixture builds a view of three pages and records the current page index whenever
 * the listener fires, so a test can compare the whole history of turns with what it expects. Input
 * goes through the simulated app, and a settle step then runs enough frames for a turn to finish.
 * Offsets count leftwards in whole view widths: page 1 rests at -400 and page 2 at -800.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Size;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::TextureResType;
using ui_test::TouchLog;
using ui_test::Vec2;

// Turn time converted to frames at 60 a second, rounded up, plus one spare so that the arrival
// itself has been processed. A turn of 0.25 seconds would give 15 + 1 = 16.
const int kTurnFrames = static_cast<int>(std::ceil(PageView::TURN_TIME * 60.f)) + 1;

// The view covers x 100..500, y 100..400 of the screen and holds three pages.
class PageViewTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = PageView::create();
        view->setName("pages");
        view->setContentSize(Size(400.f, 300.f));
        view->setPosition(100.f, 100.f);
        for (int i = 0; i < 3; ++i) {
            Layout* page = Layout::create();
            page->setName("page" + std::to_string(i));
            view->addPage(page);
        }
        scene->addChild(view);
        // The index is read inside the callback, so what is stored is the page the view reports at
        // that moment, not the one current when the test looks.
        view->addEventListener(
            [this](engine::Ref*, PageView::EventType) { turns.push_back(view->getCurrentPageIndex()); });
        app->stepFrames(1);
    }
    void settle() { app->stepFrames(kTurnFrames); }

    PageView* view = nullptr;
    std::vector<ssize_t> turns;  // the page index at each TURNING
};

TEST_F(PageViewTest, PagesAreSizedToTheViewAndLaidOutInARow) {
    ASSERT_EQ(view->getItems().size(), 3u);
    EXPECT_EQ(view->getPages().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        Layout* page = static_cast<Layout*>(view->getItem(static_cast<ssize_t>(i)));
        EXPECT_EQ(page->getContentSize(), Size(400.f, 300.f));
        EXPECT_FLOAT_EQ(page->getPositionX(), 400.f * float(i));
    }
    // An index past either end gives null instead of the nearest page, unlike the scrolling calls,
    // which clamp.
    EXPECT_EQ(view->getItem(3), nullptr);
    EXPECT_EQ(view->getItem(-1), nullptr);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, DragPastTheThresholdTurnsOnePageWithOneEvent) {
    app->drag(Vec2(450.f, 250.f), Vec2(200.f, 250.f));  // 250 left; the threshold is half the width (200)
    EXPECT_TRUE(turns.empty());                         // reported when the page has arrived
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(turns, (std::vector<ssize_t>{1}));
    EXPECT_FLOAT_EQ(view->getPagesOffset(), -400.f);
    // The pages themselves move: a page's x is its place in the row plus the offset, here 400 -
    // 400 = 0.
    EXPECT_FLOAT_EQ(view->getItem(1)->getPositionX(), 0.f);
    // Idle frames after arrival must not report the same turn again.
    app->stepFrames(30);
    EXPECT_EQ(turns.size(), 1u);

    app->drag(Vec2(150.f, 250.f), Vec2(480.f, 250.f));  // and back to the right
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns, (std::vector<ssize_t>{1, 0}));
}

TEST_F(PageViewTest, ShortDragSnapsBackWithoutAnEvent) {
    app->drag(Vec2(450.f, 250.f), Vec2(300.f, 250.f));  // 150 < 200
    // The page follows the finger while dragging, even when the drag proves too short to turn it.
    EXPECT_LT(view->getPagesOffset(), 0.f);
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view->getPagesOffset(), 0.f);
    EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, CustomThresholdDecidesTheTurn) {
    // Setting a custom threshold also switches it on; no separate call is needed.
    view->setCustomScrollThreshold(50.f);
    EXPECT_TRUE(view->isUsingCustomScrollThreshold());
    EXPECT_FLOAT_EQ(view->getScrollThreshold(), 50.f);
    app->drag(Vec2(450.f, 250.f), Vec2(410.f, 250.f));  // 40: not enough
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    app->drag(Vec2(450.f, 250.f), Vec2(380.f, 250.f));  // 70: turns
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, (std::vector<ssize_t>{1}));

    // Switching the custom threshold off brings back half the width but keeps the stored 50, which
    // the refused negative value must also leave alone.
    view->setUsingCustomScrollThreshold(false);
    EXPECT_FLOAT_EQ(view->getScrollThreshold(), 200.f);
    view->setCustomScrollThreshold(-5.f);  // refused
    EXPECT_FLOAT_EQ(view->getCustomScrollThreshold(), 50.f);
}

TEST_F(PageViewTest, ScrollToPageAnimatesAndReportsOnceOnArrival) {
    view->scrollToPage(2);
    // The index names the destination at once, while the offset is still on its way and the
    // listener has heard nothing.
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    app->stepFrames(kTurnFrames / 2);
    EXPECT_LT(view->getPagesOffset(), 0.f);
    EXPECT_GT(view->getPagesOffset(), -800.f);
    EXPECT_TRUE(turns.empty());
    settle();
    EXPECT_FLOAT_EQ(view->getPagesOffset(), -800.f);
    EXPECT_EQ(turns, (std::vector<ssize_t>{2}));

    view->scrollToPage(2);   // already there
    view->scrollToPage(99);  // clamped to the last page: still there
    settle();
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViewTest, ScrollToPageRetargetedMidWayReportsOnlyTheFinalTurn) {
    view->scrollToPage(1);
    app->stepFrames(3);
    view->scrollToPage(2);
    settle();
    // Page 1 was never reached, so only the final destination is reported.
    EXPECT_EQ(turns, (std::vector<ssize_t>{2}));
    view->scrollToPage(0);
    app->stepFrames(3);
    view->scrollToPage(2);  // changed its mind: back where the game was last told
    settle();
    // A turn is compared with the last page reported, not with the last one asked for. That was 2,
    // so going towards 0 and returning adds nothing.
    EXPECT_EQ(turns, (std::vector<ssize_t>{2}));
}

TEST_F(PageViewTest, SetCurrentPageIndexJumpsSilently) {
    view->setCurrentPageIndex(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(view->getPagesOffset(), -800.f);
    // Negative indices clamp to the first page.
    view->setCurrentPageIndex(-4);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    settle();
    EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, DraggingPastTheEndsDoesNotTurn) {
    app->drag(Vec2(150.f, 250.f), Vec2(490.f, 250.f));  // right of the first page: nothing there
    EXPECT_GT(view->getPagesOffset(), 0.f);
    // The pull beyond the first page is capped at a fixed share of the view's width, however far
    // the finger travels.
    EXPECT_LE(view->getPagesOffset(), 400.f * PageView::BOUNCE_LIMIT);
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view->getPagesOffset(), 0.f);

    view->setCurrentPageIndex(2);
    // This moves 380 to the left, well over the threshold of 200, so only the lack of a next page
    // prevents a turn.
    app->drag(Vec2(490.f, 250.f), Vec2(110.f, 250.f));
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, ButtonsOnAPageTapButDragsTurnThePage) {
    ui_test::addFrame("page_button.png", 120, 60);
    Button* b = Button::create("page_button.png", "", "", TextureResType::PLIST);
    b->setName("go");
    b->setPosition(200.f, 150.f);  // on screen at (300, 250)
    view->getItem(0)->addChild(b);
    TouchLog log;
    log.attach(b);

    app->tap(Vec2(300.f, 250.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));

    log.events.clear();
    app->drag(Vec2(300.f, 250.f), Vec2(50.f, 250.f));
    settle();
    // The button takes the touch first and is told CANCELED once the view claims the drag, so it
    // never sees a completed tap.
    EXPECT_EQ(log.withoutMoves(), (std::vector<std::string>{"BEGAN", "CANCELED"}));
    EXPECT_EQ(turns, (std::vector<ssize_t>{1}));

    // Pages are children of the view, so name paths reach into them.
    EXPECT_EQ(app->find("pages/page0/go"), b);
    // Turned away, the button sits at x -100, outside the view: clipped, so a tap there does nothing.
    log.events.clear();
    app->tap(Vec2(-100.f, 250.f));
    EXPECT_TRUE(log.events.empty());
}

// Counts calls made through the older target-and-selector form; it derives from Ref because the
// test creates and releases it by hand.
struct PageTarget : engine::Ref {
    int turns = 0;
    void onTurn(engine::Ref*, PageView::EventType) { ++turns; }
};

TEST_F(PageViewTest, TargetSelectorForm) {
    auto* target = new PageTarget;
    view->addEventListenerPageView(target, pagevieweventselector(PageTarget::onTurn));
    view->scrollToPage(1);
    settle();
    // The count is read before the release, as the test must not touch the object once it has
    // given up its reference.
    EXPECT_EQ(target->turns, 1);
    target->release();
    view->scrollToPage(2);
    settle();
    // The selector does not replace the function listener from the fixture: both turns arrive
    // there too.
    EXPECT_EQ(turns, (std::vector<ssize_t>{1, 2}));
}

TEST_F(PageViewTest, PagesComeAndGo) {
    Layout* first = Layout::create();
    first->setName("new0");
    view->insertPage(first, 0);
    ASSERT_EQ(view->getItems().size(), 4u);
    EXPECT_EQ(view->getItem(0), first);
    // Inserting at the front shifts the existing pages up by one.
    EXPECT_EQ(view->getItem(1)->getName(), "page0");

    view->setCurrentPageIndex(3);
    view->removePageAtIndex(3);  // the page shown goes: the view falls back to the new last page
    EXPECT_EQ(view->getItems().size(), 3u);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(view->getPagesOffset(), -800.f);

    view->getItem(0)->removeFromParent();  // taken out behind the view's back
    // Removal through the node tree must reach the page list as well, or the view would keep an
    // entry for a page it no longer holds.
    EXPECT_EQ(view->getItems().size(), 2u);

    view->addPage(nullptr);
    view->addPage(static_cast<engine::ui::Widget*>(view->getItem(0)));  // has a parent: refused
    EXPECT_EQ(view->getItems().size(), 2u);

    view->removeAllPages();
    EXPECT_TRUE(view->getItems().empty());
    // With no pages there is nothing to clamp to, so both a call and a full-length drag have to
    // leave the index at 0.
    view->scrollToPage(1);
    app->drag(Vec2(450.f, 250.f), Vec2(150.f, 250.f));
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    // Covers the whole test: the fallback after removing the shown page was silent too.
    EXPECT_TRUE(turns.empty());
}

}  // namespace
