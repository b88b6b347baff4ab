// The common popup: the five kinds' texts, the body override, the buttons and their completions, and
// nothing beneath hearing a touch while it is up.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Menus/CommonPopup.h"
#include "Menus/MenuTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/TouchFloor.h"

namespace {

using engine::testing::TestApp;
using menutest::Recorder;
using test_support::TouchFloor;

// Runs a popup in a scene above a touch-recording floor and checks its texts, its buttons and what
// they leave behind. A test opens the popup through the fixture, which fills it before adding it
// to the scene and then steps a frame. It then taps a button by its place on screen and steps
// another frame, so that the completion and the removal have both happened before the checks. What
// is left in the scene, what the recorder heard and what reached the floor tell whether the tap
// was handled by the right button and by nothing else.
struct KindCase {
    const char* name;
    int kind;
    const char* header;
    const char* body;
    const char* action;
    bool closeButton;
};

// Printed by name, in test listings and failures.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class CommonPopupTest : public ::testing::Test {
protected:
    // The floor goes in first and at the default order, so a popup added later at order 10 is
    // above it. A touch that the popup lets through would therefore show in the floor's count.
    void SetUp() override {
        scene = engine::Scene::create();
        floor = TouchFloor::create();
        scene->addChild(floor);
        app.runScene(scene.get());
        app.stepFrames(1);
    }

    // The content is set before the popup joins the scene. The returned pointer is not an owning
    // one: the scene holds the popup, so after a button has taken it away the pointer must not be
    // followed.
    CommonPopup* open(int kind, const std::string& text = "") {
        CommonPopup* popup = CommonPopup::create();
        popup->initPopupContentFor(kind, text);
        scene->addChild(popup, 10);
        app.stepFrames(1);
        return popup;
    }

    TestApp app;
    engine::RefPtr<engine::Scene> scene;
    // Not an owning pointer; the floor lives as long as the scene above, which has it as a child.
    TouchFloor* floor = nullptr;
};

class CommonPopupKindTest : public CommonPopupTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CommonPopupKindTest, ShowsTheKindsHeaderBodyAndActionAndOnlyTheUpdateBoxCanBeClosed) {
    const KindCase& c = GetParam();
    CommonPopup* popup = open(c.kind);
    ASSERT_NE(popup->getHeader(), nullptr);
    ASSERT_NE(popup->getBody(), nullptr);
    ASSERT_NE(popup->getOkButton(), nullptr);
    ASSERT_NE(popup->getCloseButton(), nullptr);
    EXPECT_EQ(popup->getKind(), c.kind);
    EXPECT_EQ(popup->getHeader()->getString(), c.header);
    EXPECT_EQ(popup->getBody()->getString(), c.body);
    EXPECT_EQ(popup->getOkButton()->getTitleText(), c.action);
    EXPECT_EQ(popup->getCloseButton()->isVisible(), c.closeButton);
    EXPECT_TRUE(popup->getOkButton()->isVisible());
    // These three widgets must exist in the layout and be hidden, so a missing one fails
    // separately from a visible one.
    for (const char* hidden : {"text1", "text2", "text3"}) {
        auto* text = dynamic_cast<engine::Node*>(engine::ui::Helper::seekWidgetByName(popup, hidden));
        ASSERT_NE(text, nullptr) << hidden;
        EXPECT_FALSE(text->isVisible()) << hidden;
    }
    // The body sits in the panel, its top centre at (329, 315), wrapping in a 550 x 300 box.
    EXPECT_EQ(popup->getBody()->getParent(), popup->getPopupBG());
    EXPECT_FLOAT_EQ(popup->getBody()->getPositionX(), 329.f);
    EXPECT_FLOAT_EQ(popup->getBody()->getPositionY(), 315.f);
    EXPECT_FLOAT_EQ(popup->getBody()->getDimensions().width, 550.f);
    EXPECT_FLOAT_EQ(popup->getBody()->getDimensions().height, 300.f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

// The last argument turns the case's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores. The kinds are not consecutive: 7 follows 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CommonPopupKindTest,
    ::testing::Values(
        KindCase{"Welcome", 1, "WELCOME",
                 "The Kingdom of Duvovo is in dire trouble - begin your quest to free the land! Here's "
                 "something to get you started!",
                 "BEGIN", false},
        KindCase{"PurchaseSuccess", 2, "PURCHASE SUCCESS", "Hurrah! Your purchase was successful!", "GREAT!",
                 false},
        KindCase{"PurchaseFailed", 3, "PURCHASE FAILED",
                 "Uh-oh! It appears your purchase has failed. Please try again.", "OK", false},
        KindCase{"ConnectionLost", 4, "CONNECTION LOST", "Uh-oh! It seems you\u2019ve lost connectivity!",
                 "RETRY", false},
        KindCase{"NewUpdate", 7, "NEW UPDATE", "Please update the game to the latest version.", "UPDATE",
                 true}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(CommonPopupTest, AGivenTextReplacesTheDefaultBody) {
    CommonPopup* popup = open(CommonPopup::kPurchaseSuccess, "You bought 140 coins!");
    EXPECT_EQ(popup->getBody()->getString(), "You bought 140 coins!");
    EXPECT_EQ(popup->getHeader()->getString(), "PURCHASE SUCCESS");
    // Filling it again keeps one body, not two.
    popup->initPopupContentFor(CommonPopup::kPurchaseFailed, "");
    int bodies = 0;
    for (engine::Node* child : popup->getPopupBG()->getChildren())
        bodies += child->getName() == CommonPopup::kBodyName;
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(popup->getBody()->getString(), "Uh-oh! It appears your purchase has failed. Please try again.");
}

TEST_F(CommonPopupTest, TheActionButtonRunsTheDismissCompletionWithThePopupThenTakesItAway) {
    engine::RefPtr<Recorder> recorder(new Recorder());
    // The smart pointer holds a reference of its own, so the one that came with new is given back
    // here and the recorder goes when the test ends.
    recorder->release();
    CommonPopup* popup = open(CommonPopup::kConnectionLost);
    popup->ondismissCallbackFunc(recorder.get(), callfuncN_selector(Recorder::dismissed));
    popup->onCloseBtnCallbackFunc(recorder.get(), callfuncN_selector(Recorder::closed));
    engine::WeakPtr<CommonPopup> alive(popup);
    // Taken while the popup lives. After the tap it serves only as an address to compare with the
    // recorded node and is not followed.
    engine::Node* asNode = popup;

    // Forgets earlier sounds, so the list compared below holds just what the tap played.
    app.audio().clear();
    menutest::tapNode(app, popup->getOkButton());
    app.stepFrames(1);
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].what, "dismissed");
    EXPECT_EQ(recorder->calls[0].node, asNode);
    EXPECT_EQ(alive.get(), nullptr) << "the popup is gone once its button acted";
    EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{"SFX/buttonPress.wav"});
    EXPECT_EQ(floor->began, 0) << "the tap was the popup's";
}

TEST_F(CommonPopupTest, TheUpdateBoxsCloseButtonRunsTheCloseCompletion) {
    engine::RefPtr<Recorder> recorder(new Recorder());
    recorder->release();
    CommonPopup* popup = open(CommonPopup::kNewUpdate);
    popup->ondismissCallbackFunc(recorder.get(), callfuncN_selector(Recorder::dismissed));
    popup->onCloseBtnCallbackFunc(recorder.get(), callfuncN_selector(Recorder::closed));
    engine::Node* asNode = popup;
    menutest::tapNode(app, popup->getCloseButton());
    app.stepFrames(1);
    // Both completions are set, so a single call named closed also proves that the dismiss one did
    // not run.
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].what, "closed");
    EXPECT_EQ(recorder->calls[0].node, asNode);
    EXPECT_EQ(scene->getChildren().size(), 1u) << "only the floor is left";
}

TEST_F(CommonPopupTest, ButtonsWithNoCompletionOnlyTakeThePopupAway) {
    CommonPopup* popup = open(CommonPopup::kNewUpdate);
    menutest::tapNode(app, popup->getCloseButton());
    app.stepFrames(1);
    EXPECT_EQ(scene->getChildren().size(), 1u);

    // The first popup has gone by now, so the variable is pointed at a new one before it is used
    // again.
    popup = open(CommonPopup::kWelcome);
    menutest::tapNode(app, popup->getOkButton());
    app.stepFrames(1);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

TEST_F(CommonPopupTest, NothingBeneathHearsATouchAndAHiddenCloseButtonDoesNothing) {
    engine::RefPtr<Recorder> recorder(new Recorder());
    recorder->release();
    CommonPopup* popup = open(CommonPopup::kWelcome);
    popup->onCloseBtnCallbackFunc(recorder.get(), callfuncN_selector(Recorder::closed));
    // A corner of the screen, outside the panel; then where the (hidden) close button is.
    app.tap(10, 10);
    menutest::tapNode(app, popup->getCloseButton());
    app.stepFrames(1);
    EXPECT_EQ(floor->began, 0);
    EXPECT_TRUE(recorder->calls.empty());
    // Still in the scene: neither tap closed it, so a touch outside the panel is swallowed without
    // dismissing the popup.
    EXPECT_EQ(popup->getParent(), scene.get());
    EXPECT_EQ(popup->getShade()->getOpacity(), 200);
}

TEST_F(CommonPopupTest, AnUnknownKindStillGivesAWayOut) {
    // 5 is none of the kinds listed above. The popup falls back to the connection text with no
    // close button, so its action button has to be the one that removes it.
    CommonPopup* popup = open(5);
    EXPECT_EQ(popup->getHeader()->getString(), "CONNECTION LOST");
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    menutest::tapNode(app, popup->getOkButton());
    app.stepFrames(1);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

}  // namespace
