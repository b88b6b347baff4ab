/*
 * Drives real touches through a running test app and checks how Button and CheckBox react. Each
 * fixture registers small named frames first, because the widgets look their art up by frame name.
 * A test then places a widget around one fixed point, sends touches there or off to the side, and
 * compares the recorded event names, click counts and visible renderers with what it expects. The
 * widgets hang under the fixture's scene and are reached through raw pointers, so a test that
 * takes one out of the tree and uses it again holds its own reference.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTestSupport.h"
#include "support/LogCapture.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Layout;
using engine::ui::TextureResType;
using ui_test::TouchLog;
using ui_test::TouchType;
using ui_test::Vec2;

constexpr Vec2 kCentre{200.f, 300.f};  // a 100 x 50 button there covers x 150..250, y 275..325
// Lies 150 units to the right of the button's right edge at the same height, so a move here leaves
// the widget sideways only.
constexpr Vec2 kOutside{400.f, 300.f};

// The members are public because the setup lambdas in the case table reach them through a plain
// ButtonTest&. Protected access from the class that TEST_F derives would not allow that.
class ButtonTest : public ui_test::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        ui_test::addFrame("btn_normal.png", 100, 50);
        ui_test::addFrame("btn_pressed.png", 100, 50);
        ui_test::addFrame("btn_disabled.png", 100, 50);
    }
    // Gives the button all three images and centres it on kCentre in the parent's coordinates.
    // That matches the screen only while the parent itself sits at the origin, as the holders and
    // panels used here do. Register the frames before calling this.
    Button* makeButton(Node* parent) {
        Button* b =
            Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png", TextureResType::PLIST);
        b->setPosition(kCentre);
        parent->addChild(b);
        return b;
    }
    // No parent holds this tree, so the fixture must. Otherwise the button handed back by the
    // setup could be gone before the gesture runs.
    RefPtr<Node> keep;  // a tree that is not in the scene
};

enum class Gesture { Tap, ReleaseOutside, OutAndBackIn, BeginOutside, SystemCancel };

// Plays one whole gesture from first contact to release or cancel, then steps a frame so that work
// put off until the next frame is done before the caller checks results. All points are relative
// to a widget centred on kCentre.
void perform(engine::testing::TestApp& app, Gesture g) {
    switch (g) {
        case Gesture::Tap:
            app.tap(kCentre);
            break;
        case Gesture::ReleaseOutside:
            app.touchDown(kCentre);
            app.stepFrames(1);
            app.touchMove(kOutside);
            app.touchUp(kOutside);
            break;
        case Gesture::OutAndBackIn:
            app.touchDown(kCentre);
            app.touchMove(kOutside);
            // Comes back at x 210, still within 150..250 but not at the starting point. The touch
            // has to count as inside again by the button's area, not by returning to the exact
            // spot.
            app.touchMove(kCentre + Vec2(10.f, 0.f));
            app.touchUp(kCentre + Vec2(10.f, 0.f));
            break;
        case Gesture::BeginOutside:
            // The touch goes down off the button and only later slides onto it. The expected list
            // for this gesture is empty: a touch belongs to a widget only if it began there.
            app.touchDown(kOutside);
            app.touchMove(kCentre);
            app.touchUp(kCentre);
            break;
        case Gesture::SystemCancel:
            app.touchDown(kCentre);
            app.touchCancel(kCentre);
            break;
    }
    app.stepFrames(1);
}

TEST_F(ButtonTest, ReportsTouchesByTheRules) {
    // One row of the table. The setup builds a fresh button, the expected list must match event
    // for event including order, and the click count is checked separately because a click is
    // reported only when the touch ends inside.
    struct Case {
        const char* name;
        std::function<Button*(ButtonTest&)> setup;
        Gesture gesture;
        std::vector<std::string> expected;
        int clicks;
    };
    auto plain = [](ButtonTest& t) { return t.makeButton(t.scene.get()); };
    const Case cases[] = {
        {"tap inside", plain, Gesture::Tap, {"BEGAN", "ENDED"}, 1},
        {"released off the button", plain, Gesture::ReleaseOutside, {"BEGAN", "MOVED", "CANCELED"}, 0},
        {"moved off and back on", plain, Gesture::OutAndBackIn, {"BEGAN", "MOVED", "MOVED", "ENDED"}, 1},
        {"began off the button", plain, Gesture::BeginOutside, {}, 0},
        {"cancelled by the system", plain, Gesture::SystemCancel, {"BEGAN", "CANCELED"}, 0},
        {"disabled",
         [](ButtonTest& t) {
             Button* b = t.makeButton(t.scene.get());
             // Disabling goes further than refusing new touches, since it also changes the look;
             // here only the silence is checked. The next case gets the same silence from the
             // touch flag alone.
             b->setEnabled(false);
             return b;
         },
         Gesture::Tap,
         {},
         0},
        {"not touch-enabled",
         [](ButtonTest& t) {
             Button* b = t.makeButton(t.scene.get());
             b->setTouchEnabled(false);
             return b;
         },
         Gesture::Tap,
         {},
         0},
        {"touch turned off and on again",
         [](ButtonTest& t) {
             Button* b = t.makeButton(t.scene.get());
             // Switching off and on must leave exactly one working registration. A leftover or
             // doubled one would show up as repeated BEGAN and ENDED entries, or a click count of
             // 2.
             b->setTouchEnabled(false);
             b->setTouchEnabled(true);
             return b;
         },
         Gesture::Tap,
         {"BEGAN", "ENDED"},
         1},
        {"hidden parent",
         [](ButtonTest& t) {
             Node* holder = Node::create();
             t.scene->addChild(holder);
             // Only the parent is hidden; the button's own visible flag is left alone. The touch
             // test therefore has to look at the ancestors too.
             holder->setVisible(false);
             return t.makeButton(holder);
         },
         Gesture::Tap,
         {},
         0},
        {"never added to the scene",
         [](ButtonTest& t) {
             t.keep = Node::create();
             return t.makeButton(t.keep.get());
         },
         Gesture::Tap,
         {},
         0},
        {"paused",
         [](ButtonTest& t) {
             Button* b = t.makeButton(t.scene.get());
             b->pause();
             return b;
         },
         Gesture::Tap,
         {},
         0},
        {"under a swallowing widget",
         [](ButtonTest& t) {
             Button* back = t.makeButton(t.scene.get());
             Layout* cover = Layout::create();
             // The cover spans x 0..400 and y 0..400, which includes kCentre at (200, 300). It is
             // added after the button with the same z-order, so it lies on top and is offered the
             // touch first.
             cover->setContentSize(Size(400.f, 400.f));
             cover->setTouchEnabled(true);
             t.scene->addChild(cover);
             return back;
         },
         Gesture::Tap,
         {},
         0},
        {"under a widget that lets touches through",
         [](ButtonTest& t) {
             Button* back = t.makeButton(t.scene.get());
             Layout* cover = Layout::create();
             cover->setContentSize(Size(400.f, 400.f));
             cover->setTouchEnabled(true);
             // Same cover as in the case before, but it no longer keeps the touch to itself, so
             // the button below still sees the full BEGAN and ENDED pair.
             cover->setSwallowTouches(false);
             t.scene->addChild(cover);
             return back;
         },
         Gesture::Tap,
         {"BEGAN", "ENDED"},
         1},
        {"in a clipping panel, touched where the panel cuts it off",
         [](ButtonTest& t) {
             Layout* panel = Layout::create();
             panel->setContentSize(
                 Size(40.f, 40.f));  // covers x 0..40 of the screen; the button is at 150..250
             panel->setClippingEnabled(true);
             t.scene->addChild(panel);
             return t.makeButton(panel);
         },
         Gesture::Tap,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the button of the previous case first; two buttons on the same spot would compete
        // for the touch and the row would measure the wrong one.
        scene->removeAllChildren();
        Button* button = c.setup(*this);
        TouchLog log;
        log.attach(button);
        int clicks = 0;
        button->addClickEventListener([&](engine::Ref*) { ++clicks; });
        // Gives the new tree one frame in the running scene before any touch arrives.
        app->stepFrames(1);
        perform(*app, c.gesture);
        EXPECT_EQ(log.events, c.expected);
        EXPECT_EQ(clicks, c.clicks);
        // Holds for every row, including the cancelled and released-outside ones: no way of ending
        // a touch may leave the button looking pressed.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ButtonTest, HearsTouchesAgainAfterBeingTakenOutAndPutBack) {
    // The RefPtr keeps the button alive between removal and re-adding, when the scene no longer
    // holds it.
    RefPtr<Button> b = makeButton(scene.get());
    b->removeFromParent();  // cleans up: its listener goes with it
    app->stepFrames(1);
    scene->addChild(b.get());
    TouchLog log;
    log.attach(b.get());
    app->tap(kCentre);
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));
}

// The three positions are kept apart. The touch ends at (207, 303), yet the move position must
// still read (205, 305), so a release must not overwrite the last move.
TEST_F(ButtonTest, RemembersWhereTheTouchWent) {
    Button* b = makeButton(scene.get());
    app->touchDown(kCentre);
    app->touchMove(kCentre + Vec2(5.f, 5.f));
    app->touchUp(kCentre + Vec2(7.f, 3.f));
    EXPECT_EQ(b->getTouchBeganPosition(), kCentre);
    EXPECT_EQ(b->getTouchMovePosition(), kCentre + Vec2(5.f, 5.f));
    EXPECT_EQ(b->getTouchEndPosition(), kCentre + Vec2(7.f, 3.f));
}

TEST_F(ButtonTest, ShowsPressedLookOnlyWhileHeldInside) {
    Button* b = makeButton(scene.get());
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());

    // No frame is stepped between the touches and the checks, so the look has to change while the
    // touch itself is being handled.
    app->touchDown(kCentre);
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());

    app->touchMove(kOutside);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererNormal()->isVisible());

    app->touchMove(kCentre);
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    app->touchUp(kCentre);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
}

TEST_F(ButtonTest, PressedActionZoomsWhileHeld) {
    Button* b = Button::create("btn_normal.png", "", "", TextureResType::PLIST);
    b->setPosition(kCentre);
    scene->addChild(b);
    b->setPressedActionEnabled(true);
    app->touchDown(kCentre);
    // No pressed art: the normal image stays and zooms instead.
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    // The zoom is applied to the picture inside the button and is 1.1 as soon as the touch goes
    // down, with no frame stepped in between; the release brings it back to exactly 1.
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.1f);
    app->touchUp(kCentre);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);
}

TEST_F(ButtonTest, DisabledAndDimLooks) {
    Button* b = makeButton(scene.get());
    b->setEnabled(false);
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    b->setEnabled(true);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());

    // Dimming is separate from disabling: the button stays enabled and its normal picture is
    // tinted, even though this button has disabled art. Turning it bright again must restore plain
    // white.
    b->setBright(false);
    EXPECT_NE(b->getRendererNormal()->getColor(), engine::Color3B::WHITE);
    b->setBright(true);
    EXPECT_EQ(b->getRendererNormal()->getColor(), engine::Color3B::WHITE);

    // Without disabled art the normal image is shown greyed.
    Button* bare = Button::create("btn_normal.png", "", "", TextureResType::PLIST);
    scene->addChild(bare);
    bare->setEnabled(false);
    EXPECT_TRUE(bare->getRendererNormal()->isVisible());
    EXPECT_NE(bare->getRendererNormal()->getColor(), engine::Color3B::WHITE);
}

TEST_F(ButtonTest, SizeFollowsArtUntilSetByHand) {
    Button* b = makeButton(scene.get());
    EXPECT_EQ(b->getContentSize(), Size(100.f, 50.f));
    // Setting a size by hand stops the button from following its art and stretches the picture
    // instead: 200 / 100 gives a scale of 2 across, 25 / 50 gives 0.5 down.
    b->setContentSize(Size(200.f, 25.f));
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleY(), 0.5f);
    // The bigger area is touchable: x 100..300.
    TouchLog log;
    log.attach(b);
    // x 290 is inside the stretched 100..300 but outside the 150..250 of the unstretched art, so
    // the tap lands only if hit testing uses the new size.
    app->tap(Vec2(290.f, 300.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));
    b->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(b->getContentSize(), Size(100.f, 50.f));
}

// Disabling during a touch must close it with a single CANCELED. The move and release that follow
// add nothing, so a listener never sees BEGAN without an end.
TEST_F(ButtonTest, DisablingMidTouchCancelsIt) {
    Button* b = makeButton(scene.get());
    TouchLog log;
    log.attach(b);
    app->touchDown(kCentre);
    b->setEnabled(false);
    app->touchMove(kCentre);
    app->touchUp(kCentre);
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "CANCELED"}));
}

struct SelectorTarget : engine::Ref {
    std::vector<std::string> seen;
    void onTouch(engine::Ref*, TouchType t) { seen.push_back(ui_test::name(t)); }
};

TEST_F(ButtonTest, TargetSelectorFormHoldsTheTargetWeakly) {
    Button* b = makeButton(scene.get());
    // Starts with one reference, owned by the test. The release further down drops it to zero and
    // destroys the target, provided the button has not taken a reference of its own.
    auto* target = new SelectorTarget;
    b->addTouchEventListener(target, toucheventselector(SelectorTarget::onTouch));
    app->tap(kCentre);
    EXPECT_EQ(target->seen, (std::vector<std::string>{"BEGAN", "ENDED"}));
    target->release();  // gone: the button must not call it any more (ASan catches a late call)
    int clicks = 0;
    b->addClickEventListener([&](engine::Ref*) { ++clicks; });
    // The click count proves the button still handles touches after its target is gone, so the
    // silence towards the target is not just a dead button.
    app->tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, CallbackMayRemoveTheButton) {
    Button* b = makeButton(scene.get());
    // The button is removed from inside its own event callback, so the dispatch code must cope
    // with the scene letting go of the sender before the callback returns.
    b->addTouchEventListener([](engine::Ref* sender, TouchType t) {
        if (t == TouchType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    app->tap(kCentre);
    app->stepFrames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    app->tap(kCentre);  // nothing there any more
}

TEST_F(ButtonTest, TitleTextFontAndColour) {
    Button* b = makeButton(scene.get());
    // The title label is created on demand: a button without a title has none, and callers must be
    // ready for null while getTitleText still gives an empty string.
    EXPECT_EQ(b->getTitleRenderer(), nullptr);
    EXPECT_EQ(b->getTitleText(), "");
    b->setTitleFontName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    b->setTitleFontSize(18.f);
    b->setTitleText("Play");
    ASSERT_NE(b->getTitleRenderer(), nullptr);
    EXPECT_EQ(b->getTitleText(), "Play");
    EXPECT_TRUE(b->getTitleRenderer()->hasFont());
    // Any width above zero shows that glyphs were really laid out; the exact figure depends on the
    // font file.
    EXPECT_GT(b->getTitleRenderer()->getContentSize().width, 0.f);
    b->setTitleColor(engine::Color3B::RED);
    EXPECT_EQ(b->getTitleRenderer()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    // A new size rebuilds the title, keeping text and colour.
    b->setTitleFontSize(30.f);
    EXPECT_EQ(b->getTitleText(), "Play");
    EXPECT_EQ(b->getTitleRenderer()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    // The title sits in the middle and the button keeps the size of its art.
    EXPECT_EQ(b->getTitleRenderer()->getPosition(), Vec2(50.f, 25.f));
    EXPECT_EQ(b->getContentSize(), Size(100.f, 50.f));
}

TEST_F(ButtonTest, MissingArtIsLoggedAndHarmless) {
    // The capture has to start before create, since the complaint about the missing frame is
    // already expected by the time the button joins the scene.
    test_support::LogCapture logs;
    Button* b = Button::create("no_such_frame.png", "", "", TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    EXPECT_TRUE(logs.contains("no_such_frame.png")) << logs.all();
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    app->tap(Vec2(0.f, 0.f));
    app->stepFrames(1);
}

// ---- check box -----------------------------------------------------------------------------------

class CheckBoxTest : public ui_test::UiTest {
protected:
    // The box is 60 wide, so it covers x 170..230 and kOutside is well clear of it. Changes are
    // stored as words, so a failed comparison prints readable names.
    void SetUp() override {
        UiTest::SetUp();
        ui_test::addFrame("box.png", 60, 60);
        ui_test::addFrame("tick.png", 40, 40);
        box = CheckBox::create("box.png", "tick.png", TextureResType::PLIST);
        box->setPosition(kCentre);
        scene->addChild(box);
        box->addEventListener([this](engine::Ref*, CheckBox::EventType t) {
            events.push_back(t == CheckBox::EventType::SELECTED ? "SELECTED" : "UNSELECTED");
        });
    }
    // Owned by the scene, not by the fixture.
    CheckBox* box = nullptr;
    std::vector<std::string> events;
};

TEST_F(CheckBoxTest, TapsToggleAndReport) {
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
    app->tap(kCentre);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    app->tap(kCentre);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"SELECTED", "UNSELECTED"}));
}

// The choice changes on release inside, not on press, so leaving the box before letting go changes
// nothing and reports nothing.
TEST_F(CheckBoxTest, ReleasedOffTheBoxDoesNotToggle) {
    app->touchDown(kCentre);
    app->touchMove(kOutside);
    app->touchUp(kOutside);
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(events.empty());
}

// Setting the state from code updates the tick but does not call the listener, which hears only
// about taps. With touch off, a tap can neither toggle nor report.
TEST_F(CheckBoxTest, SetSelectedAndDisabledAreSilent) {
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    box->setTouchEnabled(false);
    app->tap(kCentre);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(events.empty());
}

struct CheckTarget : engine::Ref {
    int selected = 0;
    void onSelect(engine::Ref*, CheckBox::EventType t) {
        if (t == CheckBox::EventType::SELECTED) ++selected;
    }
};

TEST_F(CheckBoxTest, TargetSelectorForm) {
    RefPtr<CheckTarget> target;
    {
        auto* t = new CheckTarget;
        // The RefPtr adds its own reference to the one from new, and the release drops that first
        // one. The RefPtr is then the sole owner and keeps the target alive through the tap.
        target = t;
        t->release();
    }
    box->addEventListener(target.get(), checkboxselectedeventselector(CheckTarget::onSelect));
    app->tap(kCentre);
    EXPECT_EQ(target->selected, 1);
}

}  // namespace
