/*
 * Checks a vertical scroll view from touch input to the position of its inner container. The
 * fixture puts a 1200-high container in a 400-high view, so its y runs from -800, with the top
 * edges together, to 0, with the bottom edges together. Bounce and inertia start switched off,
 * which makes plain drags exact; tests that need either one turn it on themselves. Motion after
 * release happens only as frames are stepped, so those tests advance the app and watch the
 * position change. Others cover child touches, scrolling on request, resizing, directions and
 * removal during a drag.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Size;
using engine::ui::Button;
using engine::ui::ScrollView;
using engine::ui::TextureResType;
using ui_test::TouchLog;
using ui_test::Vec2;

// The view covers x 100..400, y 100..500 of the screen; the container starts at (0, -800).
class ScrollViewTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(300.f, 400.f));
        view->setInnerContainerSize(Size(300.f, 1200.f));
        view->setPosition(100.f, 100.f);
        view->setBounceEnabled(false);
        view->setInertiaScrollEnabled(false);
        scene->addChild(view);
        app->stepFrames(1);
    }
    // Container y in the view's coordinates; a larger value means content further down is showing.
    float y() const { return view->getInnerContainerPosition().y; }
    // A button inside the container at container point `at`.
    Button* addButton(Vec2 at) {
        ui_test::addFrame("row.png", 100, 40);
        Button* b = Button::create("row.png", "", "", TextureResType::PLIST);
        b->setPosition(at);
        view->addChild(b);
        return b;
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, StartsWithTheTopEdgesTogether) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0.f, -800.f));
    // The lowest position is view height minus container height: 400 - 1200 = -800.
    EXPECT_EQ(view->getMinContainerPosition(), Vec2(0.f, -800.f));
    EXPECT_EQ(view->getInnerContainerSize(), Size(300.f, 1200.f));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    Button* b = addButton(Vec2(150.f, 1000.f));
    EXPECT_EQ(b->getParent(), view->getInnerContainer());
    b->setName("row");
    // Lookup on the view must search the container too, because children added to the view become
    // the container's.
    EXPECT_EQ(view->getChildByName("row"), b);
    EXPECT_EQ(view->getChildByName<Button*>("row"), b);
}

TEST_F(ScrollViewTest, DragMovesTheContainerAndStopsAtItsEdgesWithoutBounce) {
    app->drag(Vec2(250.f, 200.f), Vec2(250.f, 400.f));
    EXPECT_FLOAT_EQ(y(), -600.f);
    app->drag(Vec2(250.f, 400.f), Vec2(250.f, 110.f));  // would be -890: held at the top edge
    EXPECT_FLOAT_EQ(y(), -800.f);
    // Coming back after pushing against the edge moves at once: no dead zone.
    app->touchDown(Vec2(250.f, 300.f));
    app->touchMove(Vec2(250.f, 150.f));
    app->touchMove(Vec2(250.f, 200.f));
    // Moves are applied one by one to the clamped position: the first stays at -800 and the second
    // adds 50. Measured from the touch's start, the finger would still be 100 below it and nothing
    // would move.
    EXPECT_FLOAT_EQ(y(), -750.f);
    app->touchUp(Vec2(250.f, 200.f));
    // Three drags of 380 are more than the 750 left, so the container must stop at 0.
    for (int i = 0; i < 3; ++i) app->drag(Vec2(250.f, 110.f), Vec2(250.f, 490.f));
    EXPECT_FLOAT_EQ(y(), 0.f);
    app->stepFrames(30);
    EXPECT_FLOAT_EQ(y(), 0.f);
}

TEST_F(ScrollViewTest, BounceOvershootsUpToTheLimitAndEasesBack) {
    view->setBounceEnabled(true);
    app->touchDown(Vec2(250.f, 400.f));
    app->touchMove(Vec2(250.f, 280.f));  // pulled 120 past the top: half of it shows
    // Beyond the edge the finger's travel counts half: -800 - 120 / 2 = -860.
    EXPECT_FLOAT_EQ(y(), -860.f);
    app->touchUp(Vec2(250.f, 280.f));
    float last = y();
    const int frames = static_cast<int>(std::ceil(ScrollView::BOUNCE_BACK_TIME * 60.f));
    // Stops one frame short of the full time, so the position must still be strictly between the
    // overshoot and the edge, rising on each frame.
    for (int i = 0; i < frames - 1; ++i) {
        app->stepFrames(1);
        EXPECT_GT(y(), last) << "frame " << i;
        EXPECT_LT(y(), -800.f) << "frame " << i;
        last = y();
    }
    app->stepFrames(2);
    EXPECT_FLOAT_EQ(y(), -800.f);
    EXPECT_FALSE(view->isAutoScrolling());

    // However far the finger goes, the overshoot stops at a quarter of the view (100 points).
    app->touchDown(Vec2(250.f, 490.f));
    // Many small moves rather than one jump, so the limit has to hold while the pull builds up.
    for (float fy = 480.f; fy >= -1500.f; fy -= 100.f) app->touchMove(Vec2(250.f, fy));
    EXPECT_FLOAT_EQ(y(), -900.f);
    app->touchUp(Vec2(250.f, -1500.f));
    app->stepFrames(frames + 1);
    EXPECT_FLOAT_EQ(y(), -800.f);
}

TEST_F(ScrollViewTest, InertiaCarriesOnAfterAFlickAndSlowsDown) {
    view->setInnerContainerSize(Size(300.f, 6000.f));  // room to glide: the container starts at -5600
    view->setInertiaScrollEnabled(true);
    app->drag(Vec2(250.f, 150.f), Vec2(250.f, 450.f), 4);  // 75 points a frame
    const float released = y();
    // The drag itself is followed one to one, so the 300 points of finger travel are all there
    // before the glide adds anything.
    EXPECT_FLOAT_EQ(released, -5600.f + 300.f);
    EXPECT_TRUE(view->isAutoScrolling());
    // The huge first step lets the first comparison pass; after that each step is held against the
    // one before.
    float last = released, lastStep = 1e9f;
    int frames = 0;
    // The frame cap keeps a glide that never ends from hanging the test; the check after the loop
    // then fails instead.
    while (view->isAutoScrolling() && frames < 600) {
        app->stepFrames(1);
        const float step = y() - last;
        EXPECT_GE(step, 0.f);
        // The small allowance covers float rounding at positions in the thousands.
        EXPECT_LE(step, lastStep + 1e-3f) << "frame " << frames;
        lastStep = step;
        last = y();
        ++frames;
    }
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_GT(y(), released + 200.f);
    EXPECT_GT(frames, 10);
    app->stepFrames(10);
    // Exact equality on purpose: once the glide is over, the container must not drift at all.
    EXPECT_EQ(y(), last);
}

TEST_F(ScrollViewTest, NoInertiaAfterHoldingStill) {
    view->setInertiaScrollEnabled(true);
    app->touchDown(Vec2(250.f, 150.f));
    // Stepping a frame between moves gives the finger a real speed, 50 points a frame, that would
    // cause a glide if it were lifted straight away.
    for (int i = 1; i <= 4; ++i) {
        app->stepFrames(1);
        app->touchMove(Vec2(250.f, 150.f + 50.f * float(i)));
    }
    app->stepFrames(20);  // the finger rests before lifting
    app->touchUp(Vec2(250.f, 350.f));
    const float released = y();
    app->stepFrames(30);
    EXPECT_FLOAT_EQ(y(), released);
}

TEST_F(ScrollViewTest, InertiaStopsAtTheEdgeWithoutBounceAndComesBackWithIt) {
    view->setInertiaScrollEnabled(true);
    app->drag(Vec2(250.f, 150.f), Vec2(250.f, 450.f), 2);  // 150 points a frame from -800 towards 0
    float highest = y();
    for (int i = 0; i < 200; ++i) {
        app->stepFrames(1);
        highest = std::max(highest, y());
    }
    // The highest point is tracked on every frame, because the final position alone would hide an
    // overshoot that had already been corrected.
    EXPECT_FLOAT_EQ(highest, 0.f);
    EXPECT_FLOAT_EQ(y(), 0.f);

    view->setBounceEnabled(true);
    view->jumpToTop();
    app->drag(Vec2(250.f, 150.f), Vec2(250.f, 490.f), 2);
    highest = y();
    for (int i = 0; i < 200; ++i) {
        app->stepFrames(1);
        highest = std::max(highest, y());
    }
    EXPECT_GT(highest, 0.f);
    // The same limit as for a pull by hand: a quarter of the 400-high view.
    EXPECT_LE(highest, 100.f);
    EXPECT_FLOAT_EQ(y(), 0.f);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, ChildrenGetTapsButNotDrags) {
    // Screen y is the view's 100, plus the container's -800, plus the button's 1000.
    Button* b = addButton(Vec2(150.f, 1000.f));  // on screen at (250, 300)
    TouchLog log;
    log.attach(b);

    app->tap(Vec2(250.f, 300.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));
    EXPECT_FLOAT_EQ(y(), -800.f);

    // A small wobble within the slop is still a tap and does not scroll.
    log.events.clear();
    app->touchDown(Vec2(250.f, 300.f));
    app->touchMove(Vec2(252.f, 305.f));
    app->touchUp(Vec2(252.f, 305.f));
    EXPECT_EQ(log.withoutMoves(), (std::vector<std::string>{"BEGAN", "ENDED"}));
    EXPECT_FLOAT_EQ(y(), -800.f);

    // A drag that starts on the button scrolls, and the button hears CANCELED.
    log.events.clear();
    app->drag(Vec2(250.f, 300.f), Vec2(250.f, 400.f));
    EXPECT_EQ(log.withoutMoves(), (std::vector<std::string>{"BEGAN", "CANCELED"}));
    // The full 100 points count, so the distance used to tell a drag from a tap is not lost from
    // the scroll.
    EXPECT_FLOAT_EQ(y(), -700.f);
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ScrollViewTest, ChildrenOutsideTheViewportCannotBeTouched) {
    // By the same sum, 100 - 800 + 760 = 60, while the view begins at y 100.
    Button* below = addButton(Vec2(150.f, 760.f));  // on screen at (250, 60), under the view's bottom edge
    TouchLog log;
    log.attach(below);
    app->tap(Vec2(250.f, 60.f));
    EXPECT_TRUE(log.events.empty());
    // Scrolled into view it works.
    app->drag(Vec2(250.f, 150.f), Vec2(250.f, 350.f));
    ASSERT_FLOAT_EQ(y(), -600.f);
    // The drag raised the container by 200, which carries the button from 60 to 260.
    app->tap(Vec2(250.f, 260.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));
}

TEST_F(ScrollViewTest, ScrollsAndJumpsOnRequest) {
    int ended = 0;
    view->addEventListener([&](engine::Ref*, ScrollView::EventType t) {
        if (t == ScrollView::EventType::AUTOSCROLL_ENDED) ++ended;
    });
    view->scrollToBottom(0.5f, true);
    // Half of the 0.5 seconds, which is 30 frames at 60 a second; the 16 frames that follow pass
    // the end by one.
    app->stepFrames(15);
    EXPECT_GT(y(), -800.f);
    EXPECT_LT(y(), 0.f);
    EXPECT_EQ(ended, 0);
    app->stepFrames(16);
    EXPECT_FLOAT_EQ(y(), 0.f);
    EXPECT_EQ(ended, 1);

    view->jumpToTop();
    EXPECT_FLOAT_EQ(y(), -800.f);
    view->jumpToPercentVertical(50.f);
    // Percentages run from the top, so 50 lies half way between -800 and 0.
    EXPECT_FLOAT_EQ(y(), -400.f);
    view->scrollToTop(0.2f, false);  // linear: half way after half the time
    app->stepFrames(6);
    // Six of twelve frames take it half way from -400 to -800.
    EXPECT_NEAR(y(), -600.f, 1.f);
    app->stepFrames(7);
    EXPECT_FLOAT_EQ(y(), -800.f);
}

TEST_F(ScrollViewTest, InnerSizeKeepsTheTopEdgeAndNeverShrinksBelowTheView) {
    view->setInnerContainerSize(Size(300.f, 1600.f));
    // The container's top stays at the view's top, 400: the new y is 400 - 1600 = -1200.
    EXPECT_FLOAT_EQ(y(), -1200.f);
    view->setInnerContainerSize(Size(100.f, 100.f));
    // Each side is raised to the view's own size, so no gap can appear around the container.
    EXPECT_EQ(view->getInnerContainerSize(), Size(300.f, 400.f));
    EXPECT_FLOAT_EQ(y(), 0.f);
}

TEST_F(ScrollViewTest, MovesOnlyAlongItsDirection) {
    // Wider than the view as well, so x has room to move, from -600 to 0, and an unchanged x can't
    // be put down to a lack of space.
    view->setInnerContainerSize(Size(900.f, 1200.f));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    app->drag(Vec2(300.f, 200.f), Vec2(300.f, 400.f));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0.f, -800.f));
    app->drag(Vec2(300.f, 200.f), Vec2(150.f, 200.f));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-150.f, -800.f));

    view->setDirection(ScrollView::Direction::BOTH);
    app->drag(Vec2(300.f, 200.f), Vec2(250.f, 300.f));
    // Both parts of a slanted drag apply: x goes from -150 to -200 and y from -800 to -700.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-200.f, -700.f));
}

TEST_F(ScrollViewTest, ChildRemovedMidDragLeavesTheViewUsable) {
    Button* b = addButton(Vec2(150.f, 1000.f));
    app->touchDown(Vec2(250.f, 300.f));
    app->touchMove(Vec2(250.f, 350.f));
    EXPECT_TRUE(view->isDragging());
    // The touch began on this button, so the view has to finish the drag without the child that
    // first received it.
    b->removeFromParent();
    app->touchMove(Vec2(250.f, 400.f));
    app->touchUp(Vec2(250.f, 400.f));
    app->stepFrames(2);
    EXPECT_FALSE(view->isDragging());
    // Compared with the current position, since where the interrupted drag ends is not fixed here;
    // only the next drag must follow the finger fully.
    const float before = y();
    app->drag(Vec2(250.f, 200.f), Vec2(250.f, 300.f));
    EXPECT_FLOAT_EQ(y(), before + 100.f);
}

TEST_F(ScrollViewTest, DisabledViewDoesNotScroll) {
    view->setEnabled(false);
    app->drag(Vec2(250.f, 200.f), Vec2(250.f, 400.f));
    EXPECT_FLOAT_EQ(y(), -800.f);
}

}  // namespace
