/*
 * Follows a tutorial overlay through its life on screen: its entrance, its dismissal by the OK
 * button, the call to whoever opened it, and its removal. Most tests open it through the fixture's
 * helper, which asks the manager for the overlay, registers the callback and adds it to a running
 * scene. They then step frames by hand, at sixty to the second, and read positions, opacity and
 * sprite frames at chosen moments, so the frame counts depend on the animation lengths. A second
 * fixture runs at two frame sizes and measures each line of text against the box and the button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "support/ScreenLook.h"

namespace {

using engine::Vec2;
using engine::testing::TestApp;

// Whoever opened the overlay and waits to hear it has gone.
class Opener : public engine::Ref {
public:
    Opener() = default;
    void onDismissed(engine::Node* overlay) {
        ++calls;
        last = overlay;
        // Noted during the call itself, because the overlay has no parent any more by the time a
        // test can look. The null check comes first so that a null overlay is recorded rather than
        // followed.
        stillOnScreen = overlay && overlay->getParent() != nullptr;
    }
    int calls = 0;
    engine::Node* last = nullptr;
    bool stillOnScreen = false;
};

bool shows(engine::Sprite* sprite, const std::string& frame) {
    return sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
}

// Counts one sound among whatever else was played, so a test can demand a single button press
// without fixing the whole list.
int count(const std::vector<std::string>& list, const std::string& item) {
    int n = 0;
    for (const auto& s : list) n += s == item ? 1 : 0;
    return n;
}

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        // One frame is stepped so that the scene is running before an overlay is added to it.
        app.stepFrames(1);
        opener = new Opener();
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so the opener is released while the app still
        // exists. A test that releases it early must set the pointer to null, or it would be
        // released twice here.
        if (opener) opener->release();
    }

    // Returns a pointer that the scene keeps alive only while the overlay is its child. A test
    // that looks at the overlay after its dismissal must take a RefPtr first. The null case uses
    // EXPECT and a return, since ASSERT only works in functions returning void; callers make their
    // own check.
    Tutorial* show(TutorialID id) {
        Tutorial* overlay = TutorialManager::getInstance()->getTutorialForID(id);
        EXPECT_NE(overlay, nullptr);
        if (!overlay) return nullptr;
        overlay->tutorialCallbackFunc(opener, callfuncN_selector(Opener::onDismissed));
        scene->addChild(overlay);
        return overlay;
    }

    Vec2 okButtonOnScreen(Tutorial* overlay) {
        // Gives where the button is at this moment. The button rides on the box, so call this once
        // the box has stopped, or the tap may land beside it.
        return overlay->getOkButton()->convertToWorldSpaceAR(Vec2::ZERO);
    }

    TestApp app;
    engine::Scene* scene = nullptr;
    Opener* opener = nullptr;
};

TEST_F(TutorialTest, AStoryOverlayRisesWithVezedComingOutOfABlast) {
    Tutorial* overlay = show(kTutorialStoryIntro);
    ASSERT_NE(overlay, nullptr);
    engine::Sprite* box = overlay->getMessageBox();
    const engine::Size boxSize = box->getContentSize();
    ASSERT_GT(boxSize.height, 0.f);
    EXPECT_TRUE(shows(box, "Tutorials/VezedBox.png"));
    // Just below the window, horizontally centred.
    EXPECT_EQ(box->getPosition(), Vec2(384.f, -boxSize.height / 2));

    // A story too long for the text's place in the box rises above the OK button instead
    // (TutorialLookTest), as wide on screen as 85 % of the box at 0.8.
    const std::string story = TutorialManager::getInstance()->getTutorialText(kTutorialStoryIntro);
    engine::RefPtr<Tutorial> wordy(Tutorial::create());
    wordy->InitWithCharacter(story + " " + story, kTutorialStoryIntro);
    engine::Label* text = wordy->getTextLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getParent(), static_cast<engine::Node*>(wordy->getMessageBox()));
    // The wrap width is set before scaling, so it must grow as the text shrinks to keep the same
    // width on screen: 0.85 * 0.8 is 0.68 of the box, and at a scale of 0.4 the label would have
    // to be 1.7 boxes wide.
    EXPECT_FLOAT_EQ(text->getDimensions().width * text->getScale(), boxSize.width * 0.85f * 0.8f);
    EXPECT_LT(text->getScale(), 0.8f);
    EXPECT_GT(text->getPositionY(), boxSize.height * 0.6f);
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(text->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    // A story that fits keeps the box's own place for it: 85 % by 70 % of the box, at (50 %, 60 %),
    // scaled 0.8.
    engine::RefPtr<Tutorial> brief(Tutorial::create());
    brief->InitWithCharacter("Chin up!", kTutorialStoryEncourage);
    engine::Label* fits = brief->getTextLabel();
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->getDimensions(), engine::Size(boxSize.width * 0.85f, boxSize.height * 0.7f));
    EXPECT_EQ(fits->getPosition(), Vec2(boxSize.width * 0.5f, boxSize.height * 0.6f));
    EXPECT_FLOAT_EQ(fits->getScale(), 0.8f);

    engine::ui::Button* ok = overlay->getOkButton();
    EXPECT_EQ(ok->getPosition(), Vec2(boxSize.width * 0.5f, boxSize.height * 0.3f));
    EXPECT_FLOAT_EQ(ok->getScale(), 0.71f);

    engine::Sprite* dragon = overlay->getDragon();
    engine::Sprite* eye = overlay->getEye();
    engine::Sprite* blast = overlay->getBlast();
    // This comes to (614.4, 568). Dragon, eye and blast share the point, so the blast covers the
    // spot where the character fades in.
    const Vec2 dragonAt(768.f * 0.8f, 1136.f * 0.5f);
    EXPECT_EQ(dragon->getPosition(), dragonAt);
    EXPECT_EQ(eye->getPosition(), dragonAt);
    EXPECT_EQ(blast->getPosition(), dragonAt);
    EXPECT_FLOAT_EQ(blast->getScale(), 3.f);
    EXPECT_EQ(dragon->getOpacity(), 0);
    EXPECT_EQ(eye->getOpacity(), 0);

    // The steps add up: 20 frames, then 27, 33, 60 and 62. Changing one of them shifts every later
    // moment in this test.
    app.stepFrames(20);  // 0.33 s: still hidden, the blast under way
    EXPECT_EQ(dragon->getOpacity(), 0);
    EXPECT_EQ(eye->getOpacity(), 0);
    EXPECT_FALSE(shows(blast, "Tutorials/BlastAnim/BlastAnim0001.png"));
    app.stepFrames(7);  // 0.45 s: fading in
    EXPECT_GT(dragon->getOpacity(), 0);
    EXPECT_LT(dragon->getOpacity(), 255);
    app.stepFrames(6);  // 0.55 s
    EXPECT_EQ(dragon->getOpacity(), 255);
    EXPECT_EQ(eye->getOpacity(), 255);

    app.stepFrames(27);  // 1 s: the box has arrived 220 points above the bottom edge
    // The centre goes from -h/2 to h/2 + 220, a climb of h + 220 for a box of height h. Half a
    // unit is allowed here because summed frame times can fall just short of one second; two
    // frames later the position must be exact.
    EXPECT_NEAR(box->getPositionY(), boxSize.height / 2 + 220.f, 0.5f);
    app.stepFrames(2);
    EXPECT_FLOAT_EQ(box->getPositionY(), boxSize.height / 2 + 220.f);
    EXPECT_FLOAT_EQ(box->getPositionX(), 384.f);
    // The blast played once and stays on its last frame; Vezed keeps flying.
    EXPECT_TRUE(shows(blast, "Tutorials/BlastAnim/BlastAnim0024.png"));
    EXPECT_GT(dragon->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

// Twenty frames of 0.04 s make a loop of 0.8 s. After 25 steps 0.417 s have passed, which is ten
// whole frames, so the eleventh is showing. After 49 steps 0.817 s have passed, 0.017 s into the
// second round, so the first is back.
TEST_F(TutorialTest, VezedsLoopsRunTwentyFramesAtFourHundredthsOfASecond) {
    Tutorial* overlay = show(kTutorialCraftWeapon);
    ASSERT_NE(overlay, nullptr);
    app.stepFrames(1);
    EXPECT_TRUE(shows(overlay->getDragon(), "Tutorials/VezedFlyAnim/VezedDragonAnim0001.png"));
    EXPECT_TRUE(shows(overlay->getEye(), "Tutorials/VezedEyeAnim/VezedDragonEyeAnim0001.png"));
    app.stepFrames(24);  // 0.42 s: frame 11 of 20
    EXPECT_TRUE(shows(overlay->getDragon(), "Tutorials/VezedFlyAnim/VezedDragonAnim0011.png"));
    EXPECT_TRUE(shows(overlay->getEye(), "Tutorials/VezedEyeAnim/VezedDragonEyeAnim0011.png"));
    app.stepFrames(24);  // 0.82 s: round again
    EXPECT_TRUE(shows(overlay->getDragon(), "Tutorials/VezedFlyAnim/VezedDragonAnim0001.png"));
}

TEST_F(TutorialTest, OkSendsTheBoxAwayAndCallsTheOpenerOnce) {
    Tutorial* overlay = show(kTutorialStoryIntro);
    ASSERT_NE(overlay, nullptr);
    // Longer than the one-second rise, so the positions read below are those of a box at rest.
    app.stepFrames(70);
    engine::Sprite* box = overlay->getMessageBox();
    engine::Sprite* dragon = overlay->getDragon();
    engine::Sprite* blast = overlay->getBlast();
    const float risen = box->getPositionY();
    // The way down is as long as the way up: from h/2 + 220, a drop of h + 220 ends at -h/2, where
    // the box began.
    const float drop = box->getContentSize().height + 220.f;
    app.audio().clear();

    // The finger's down and up both reach the button: one dismissal all the same.
    app.tap(okButtonOnScreen(overlay));
    EXPECT_TRUE(overlay->isDismissing());
    EXPECT_EQ(count(app.audio().effectsPlayed(), "SFX/buttonPress.wav"), 1);
    EXPECT_TRUE(shows(blast, "Tutorials/BlastAnim/BlastAnim0001.png"));  // the blast goes off again
    EXPECT_EQ(dragon->getOpacity(), 255);

    app.stepFrames(8);  // 0.15 s after the press
    EXPECT_EQ(dragon->getOpacity(), 255);
    EXPECT_LT(box->getPositionY(), risen);
    app.stepFrames(12);  // 0.35 s: Vezed has gone, the box nearly
    EXPECT_EQ(dragon->getOpacity(), 0);
    EXPECT_EQ(overlay->getEye()->getOpacity(), 0);
    EXPECT_EQ(opener->calls, 0);
    // The slide takes 0.4 s, or 24 frames. The tap uses about one and 20 are stepped, so 21/24 of
    // the drop, 0.875, should be done. The margin is one frame's travel plus half a unit.
    EXPECT_NEAR(box->getPositionY(), risen - drop * 21.f / 24.f, drop / 24.f + 0.5f);

    // Removal from the scene could otherwise free the overlay, and with it the box whose position
    // is read further down.
    engine::RefPtr<Tutorial> keep(overlay);  // to look at it once it is off the scene
    app.stepFrames(5);                       // 0.43 s
    EXPECT_EQ(opener->calls, 1);
    EXPECT_EQ(opener->last, static_cast<engine::Node*>(overlay));
    EXPECT_TRUE(opener->stillOnScreen);  // told first, removed after
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(app.find("//tutorialBox"), nullptr);
    // Slid away once, not twice as far.
    EXPECT_FLOAT_EQ(box->getPositionY(), risen - drop);

    // Waits longer than a whole slide, so a second, delayed call to the opener would have come by
    // now.
    app.stepFrames(30);
    EXPECT_EQ(opener->calls, 1);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TutorialTest, TheOverlayOnScreenIsKnownFromEntryUntilItLeaves) {
    EXPECT_EQ(Tutorial::getShown(), nullptr);
    // Built but not added: not on screen.
    engine::RefPtr<Tutorial> waiting = TutorialManager::getInstance()->getTutorialForID(kTutorialCoins);
    EXPECT_EQ(Tutorial::getShown(), nullptr);

    Tutorial* first = show(kTutorialStoryIntro);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Tutorial::getShown(), first);
    // Deeper in the tree counts as well, and the latest to enter is the one on top.
    engine::Node* panel = engine::Node::create();
    scene->addChild(panel);
    panel->addChild(waiting.get());
    EXPECT_EQ(Tutorial::getShown(), waiting.get());
    // Taking out the panel takes the later overlay with it, and the earlier one must be reported
    // again. Remembering only the latest to enter would not be enough.
    panel->removeFromParent();
    EXPECT_EQ(Tutorial::getShown(), first);

    app.stepFrames(70);
    first->DismissTutorial();
    app.stepFrames(40);
    EXPECT_EQ(Tutorial::getShown(), nullptr);
}

// After ten of the slide's 24 frames the box is still moving when the second dismissal and a
// button release arrive. Neither may start another slide or lead to another call, and a direct
// call to the callback after removal must do nothing either.
TEST_F(TutorialTest, ARepeatedDismissalIsIgnored) {
    engine::RefPtr<Tutorial> overlay = show(kTutorialQuestTap);
    ASSERT_TRUE(overlay);
    app.stepFrames(40);
    overlay->DismissTutorial();
    app.stepFrames(10);
    overlay->DismissTutorial();
    overlay->touchEvent(overlay->getOkButton(), engine::ui::Widget::TouchEventType::ENDED);
    app.stepFrames(40);
    EXPECT_EQ(opener->calls, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
    // Called straight, the callback does not run a second time either.
    overlay->callDismissedCallback();
    EXPECT_EQ(opener->calls, 1);
}

TEST_F(TutorialTest, BoardBoxesSlideUpOrMoveToTheCentre) {
    engine::RefPtr<Tutorial> sliding = show(kTutorialQuestTap);
    // Added last, so this overlay lies on top of the sliding one and is the one to receive the tap
    // further down.
    engine::RefPtr<Tutorial> centred = show(kTutorialSmashClump);
    ASSERT_TRUE(sliding && centred);
    for (Tutorial* overlay : {sliding.get(), centred.get()}) {
        engine::Sprite* box = overlay->getMessageBox();
        const engine::Size size = box->getContentSize();
        EXPECT_TRUE(shows(box, "Tutorials/GameplayBox.png"));
        // Both kinds start from the same place with the same layout and differ only in where they
        // go. The text is 1.1 boxes wide before scaling, which at 0.8 gives 0.88 of the box on
        // screen.
        EXPECT_EQ(box->getPosition(), Vec2(384.f, -size.height / 2));
        EXPECT_EQ(overlay->getTextLabel()->getDimensions(),
                  engine::Size(size.width * 1.1f, size.height * 0.7f));
        EXPECT_EQ(overlay->getTextLabel()->getPosition(), Vec2(size.width * 0.5f, size.height * 0.7f));
        EXPECT_FLOAT_EQ(overlay->getTextLabel()->getScale(), 0.8f);
        EXPECT_EQ(overlay->getOkButton()->getPosition(), Vec2(size.width * 0.5f, size.height * 0.3f));
        EXPECT_EQ(overlay->getDragon(), nullptr);
    }
    const float slideHeight = sliding->getMessageBox()->getContentSize().height;
    app.stepFrames(13);  // 0.22 s: the centred box is there
    EXPECT_EQ(centred->getMessageBox()->getPosition(), Vec2(384.f, 568.f));
    EXPECT_LT(sliding->getMessageBox()->getPositionY(), -slideHeight / 2 + slideHeight * 1.5f);
    app.stepFrames(19);  // 0.53 s: the sliding one has risen by one and a half heights
    // From -h/2, a rise of 1.5h puts the centre at h, so the box rests with its lower edge half
    // its height above the window's bottom.
    EXPECT_FLOAT_EQ(sliding->getMessageBox()->getPositionY(), -slideHeight / 2 + slideHeight * 1.5f);
    EXPECT_EQ(centred->getMessageBox()->getPosition(), Vec2(384.f, 568.f));

    // Dismissed, a board box goes down by its height and 220 points like the story box.
    app.tap(okButtonOnScreen(centred.get()));
    app.stepFrames(30);
    EXPECT_EQ(opener->calls, 1);
    // The drop is measured from where the box stands, so from the centre it ends at 348 - h, not
    // at the starting point of -h/2.
    EXPECT_FLOAT_EQ(centred->getMessageBox()->getPositionY(),
                    568.f - centred->getMessageBox()->getContentSize().height - 220.f);
    EXPECT_NE(sliding->getParent(), nullptr);
}

TEST_F(TutorialTest, NothingBeneathHearsAFingerUntilTheOverlayIsGone) {
    engine::ui::Widget* beneath = engine::ui::Widget::create();
    ASSERT_NE(beneath, nullptr);
    beneath->setContentSize(engine::Size(200.f, 200.f));
    beneath->setPosition(Vec2(120.f, 1000.f));
    beneath->setTouchEnabled(true);
    int taps = 0;
    beneath->addClickEventListener([&](engine::Ref*) { ++taps; });
    scene->addChild(beneath);
    // Shows first that the widget does hear a tap at this point. Without that, the silence under
    // the overlay would prove nothing.
    app.tap(120.f, 1000.f);
    ASSERT_EQ(taps, 1);

    engine::RefPtr<Tutorial> overlay = show(kTutorialStoryIntro);
    app.stepFrames(70);
    app.tap(120.f, 1000.f);  // outside the box
    // A risen story box has its lower edge at 220, so a tap at height 20 passes below it.
    app.tap(384.f, 20.f);    // below the box
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(overlay->isDismissing());
    EXPECT_EQ(opener->calls, 0);

    app.tap(okButtonOnScreen(overlay.get()));
    app.stepFrames(30);
    ASSERT_EQ(overlay->getParent(), nullptr);
    app.tap(120.f, 1000.f);
    EXPECT_EQ(taps, 2);
}

TEST_F(TutorialTest, TheArrowPointsFromWhicheverHalfThePointIsIn) {
    engine::RefPtr<Tutorial> overlay = show(kTutorialSmashClump);
    overlay->PointArrowAt(200.f, 900.f);
    engine::Sprite* arrow = overlay->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(shows(arrow, "Tutorials/Arrow.png"));
    EXPECT_EQ(arrow->getParent(), static_cast<engine::Node*>(overlay.get()));
    // The anchor at the middle of the left edge puts that edge on the given point, not the
    // sprite's centre.
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(0.f, 0.5f));
    EXPECT_EQ(arrow->getPosition(), Vec2(200.f, 900.f));
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->getRotation(), 270.f);
    EXPECT_FLOAT_EQ(arrow->getScale(), 1.f);

    app.stepFrames(30);  // half a pulse: small
    // A whole pulse lasts 60 frames, from 1 down to 0.7 and back. The third check, at 90 frames,
    // is what tells an endless pulse from one that plays once.
    EXPECT_NEAR(arrow->getScale(), 0.7f, 0.02f);
    app.stepFrames(30);  // and back
    EXPECT_NEAR(arrow->getScale(), 1.f, 0.02f);
    app.stepFrames(30);  // forever
    EXPECT_NEAR(arrow->getScale(), 0.7f, 0.02f);

    // The window's middle height is 568, and only a point strictly above it gets 270 degrees. The
    // arrow is fetched anew after each call, so the test holds whether the sprite is reused or
    // replaced.
    overlay->PointArrowAt(300.f, 568.f);  // the middle is not above it
    EXPECT_FLOAT_EQ(overlay->getArrow()->getRotation(), 90.f);
    overlay->PointArrowAt(300.f, 100.f);
    EXPECT_FLOAT_EQ(overlay->getArrow()->getRotation(), 90.f);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST_F(TutorialTest, NewTextReplacesTheOldAndTheOkButtonStays) {
    engine::RefPtr<Tutorial> overlay = show(kTutorialMateria);
    engine::Sprite* box = overlay->getMessageBox();
    overlay->UpdateTutorialText("Second thoughts!");
    // Read after the update, since a label pointer taken earlier might belong to the text that was
    // replaced.
    engine::Label* text = overlay->getTextLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Second thoughts!");
    EXPECT_EQ(text->getParent(), static_cast<engine::Node*>(box));
    const engine::Size size = box->getContentSize();
    EXPECT_EQ(text->getPosition(), Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(text->getDimensions(), engine::Size(size.width * 0.9f, size.height * 0.9f));
    // An old label left in the box would make this three.
    ASSERT_EQ(box->getChildrenCount(), 2u);  // the new text and the OK button
    EXPECT_EQ(overlay->getOkButton()->getParent(), static_cast<engine::Node*>(box));

    app.stepFrames(20);
    app.tap(okButtonOnScreen(overlay.get()));
    app.stepFrames(30);
    EXPECT_EQ(opener->calls, 1);
}

TEST_F(TutorialTest, AnOpenerThatHasGoneIsNotCalled) {
    engine::RefPtr<Tutorial> overlay = show(kTutorialCoins);
    opener->release();
    // Set to null so that TearDown does not release the opener again. The overlay still has its
    // callback registered, and its dismissal must get by without the target.
    opener = nullptr;
    app.stepFrames(20);
    app.tap(okButtonOnScreen(overlay.get()));
    app.stepFrames(30);
    EXPECT_EQ(overlay->getParent(), nullptr);  // removed all the same
}

TEST_F(TutorialTest, AnOverlayWithoutACallbackStillRemovesItself) {
    engine::RefPtr<Tutorial> overlay =
        TutorialManager::getInstance()->getTutorialForID(kTutorialStoryEncourage);
    ASSERT_TRUE(overlay);
    // Added directly and not through show(), which would register a callback. The dismissal also
    // comes after only five frames, before the box has finished its entrance.
    scene->addChild(overlay.get());
    app.stepFrames(5);
    overlay->DismissTutorial();
    app.stepFrames(30);
    EXPECT_EQ(overlay->getParent(), nullptr);
}

// ---- what it looks like ---------------------------------------------------------------------------

// Where a node's content lies on the screen.
engine::Rect onScreen(const engine::Node* node, const engine::Rect& local) {
    const Vec2 low = node->convertToWorldSpace(Vec2(local.getMinX(), local.getMinY()));
    const Vec2 high = node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

class TutorialLookTest : public ::testing::TestWithParam<engine::Size> {
protected:
    // GetParam() can be used here because the parameter is set before the fixture is constructed.
    // The app therefore starts with the frame size under test.
    TestApp app{test_support::optionsForFrame(GetParam())};
};

TEST_P(TutorialLookTest, NoTextRunsUnderTheOkButtonAndAllOfItStaysInTheBox) {
    for (int id = 0; id < kTutorialCount; ++id) {
        SCOPED_TRACE(TutorialManager::getInstance()->getTutorialText(static_cast<TutorialID>(id)));
        engine::Scene* scene = engine::Scene::create();
        app.runScene(scene);
        app.stepFrames(1);
        engine::RefPtr<Tutorial> overlay(
            TutorialManager::getInstance()->getTutorialForID(static_cast<TutorialID>(id)));
        ASSERT_TRUE(overlay);
        scene->addChild(overlay.get());
        // A story box needs 60 frames to arrive, so 90 leave every kind of box at rest before
        // anything is measured.
        app.stepFrames(90);  // the box in its place, Vezed out of the blast
        engine::ui::Button* ok = overlay->getOkButton();
        engine::Label* text = overlay->getTextLabel();
        ASSERT_NE(text, nullptr);
        if (!ok) continue;
        const engine::Size okSize = ok->getContentSize();
        const engine::Rect button = onScreen(ok, engine::Rect(0, 0, okSize.width, okSize.height));
        const engine::Size boxSize = overlay->getMessageBox()->getContentSize();
        const engine::Rect box =
            onScreen(overlay->getMessageBox(), engine::Rect(0, 0, boxSize.width, boxSize.height));
        // With no lines the loop below would check nothing and still pass.
        ASSERT_GT(text->getStringNumLines(), 0);
        for (int line = 0; line < text->getStringNumLines(); ++line) {
            // Each line is measured, not the label's whole area, which is larger than its text. In
            // a story box that area is 0.7 * 0.8 = 0.56 of the height around 0.6, so it reaches
            // down to 0.32, close to the button's centre at 0.3, even when the text is short.
            const engine::Rect shown = onScreen(text, text->getLineRect(static_cast<size_t>(line)));
            // Heights grow upwards, so the bottom of a line must be at or above the top of the
            // button.
            EXPECT_GE(shown.getMinY(), button.getMaxY()) << "line " << line << " runs under the OK button";
            EXPECT_LE(shown.getMaxY(), box.getMaxY()) << "line " << line << " sticks out of the box";
            EXPECT_GE(shown.getMinX(), box.getMinX()) << "line " << line;
            EXPECT_LE(shown.getMaxX(), box.getMaxX()) << "line " << line;
        }
        // One picture per frame size is compared; the other texts rely on the measurements alone.
        if (id == kTutorialStoryIntro)
            test_support::expectScreenshot(app,
                                           "tutorial_story_" + test_support::frameName(GetParam()) + ".png");
        overlay->removeFromParent();
    }
}

// Runs the whole id loop once for each of the two frame sizes.
INSTANTIATE_TEST_SUITE_P(Frames, TutorialLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame),
                         test_support::frameParamName);

}  // namespace
