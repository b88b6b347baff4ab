// The pause panel on its own: the stored switches and their volumes, the statistics, the Facebook
// button and its reward, the touch rule, closing by sliding out, and home.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Menus/MenuScene.h"
#include "Menus/PauseScreen.h"
#include "Online/FacebookHelper.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/HUD.h"
#include "Shell/GlobalUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/OverlayTest.h"
#include "support/ScreenLook.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using engine::testing::TestAppOptions;

// The reward the tests hand to FacebookHelper. With it the button must read "Earn 250", and a
// record that starts at 40 coins must end at 40 + 250 = 290 once the link succeeds.
constexpr int kFacebookReward = 250;

using test_support::centreOf;

// Counts the completions the panel runs.
struct Owner : engine::Ref {
    // One owner lives through a whole test, so a test that closes more than one panel sets this
    // back to 0 before each.
    int resumed = 0;
    void resume() { ++resumed; }
};

// Opens the panel over a scene that counts the touches it receives, with a fake host standing in
// for the cloud side. A test sets up the record, the switches and the host's answers first, then
// calls openPanel(), because the panel takes what it shows from them as it opens. The host's
// answer to a link request comes only when a test calls answerLink().
class PauseScreenTest : public test_support::OverlayTest {
protected:
    // The options go through to the base so that the look tests can pick a frame size. The two
    // host methods take nothing and return nothing; the tests only count the calls to them.
    explicit PauseScreenTest(TestAppOptions options = {}) : OverlayTest(options) {
        cloud.host().addMethod("linkCurrentUserWithFacebook", "()V");
        cloud.host().addMethod("saveUserEventually", "()V");
    }

    void SetUp() override {
        // The HUD and the pending cloud calls belong to singletons, which outlive a test. They are
        // cleared here and again in TearDown(), so neither an earlier test nor a later one shares
        // them.
        HUD::destroyInstanceForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        // answerLink() calls into the native side by name, so the callbacks have to be registered
        // before any test answers a link request.
        ParseAdapterJni::registerNativeCallbacks();
        setConnected(false);
        FacebookHelper::getInstance()->setFBLoginCoinReward(kFacebookReward);
        user->setCoinCount(40);
        user->setHighScore(12'345);
        user->setGrandTotalScore(0);
        user->setGrandTotalScore(2'500'000);
        user->setPlayerSince("5/3/2016");
        setSwitches(true, true, true);
        owner = engine::RefPtr<Owner>(new Owner);
        // The RefPtr holds a reference of its own by now, so this gives back the one that came
        // with new and leaves the fixture as the only owner. Released before the RefPtr took hold,
        // the object would be gone.
        owner->release();

        showFloor();
    }
    void TearDown() override {
        OverlayTest::TearDown();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // Sets what the host answers from now on. A panel that is already open is not told: a test
    // either sets this before openPanel() or follows it with answerLink().
    void setConnected(bool connected) {
        cloud.host().setAnswer("hasLoggedIntoFacebook", "()Z", HostValue(connected));
    }
    // The switches as the device keeps them, and the volumes somewhere else, so that opening shows
    // whether it applies them.
    void setSwitches(bool sfx, bool bgm, bool hints) {
        user->setSfxStatus(sfx);
        user->setBgmStatus(bgm);
        user->setHintsStatus(hints);
        // Written through to the store, because the tests read the switches back from there with
        // stored() as well as from the record.
        user->WriteDataToLocalStore();
        // Half volume is neither 0 nor 1, the two values an applied switch gives, so a panel that
        // left the volumes alone would fail for on and off alike.
        engine::AudioEngine::getInstance()->setEffectsVolume(0.5f);
        engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
    }

    // Puts a panel with its resume callback above the floor and lets one frame pass. Sounds and
    // host calls recorded up to then are dropped, so the counts in a test start at zero after
    // opening. Returns null if creation failed, which callers check with ASSERT_NE.
    PauseScreen* openPanel() {
        PauseScreen* panel = PauseScreen::create();
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns a pointer.
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        panel->setOnDismissCallback(owner.get(), callfunc_selector(Owner::resume));
        scene->addChild(panel, 20);
        app.stepFrames(1);
        app.audio().clear();
        cloud.host().clearCalls();
        return panel;
    }

    // Both pictures are checked, so a button that shows both or neither is neither on nor off.
    // That is why showsOff() is written out and is not simply the opposite of this.
    static bool showsOn(engine::ui::Button* button) {
        return button->getChildByName("switchOn")->isVisible() &&
               !button->getChildByName("switchOff")->isVisible();
    }
    static bool showsOff(engine::ui::Button* button) {
        return !button->getChildByName("switchOn")->isVisible() &&
               button->getChildByName("switchOff")->isVisible();
    }
    // A key that was never written reads as true here. An expected false therefore proves that the
    // switch really was stored.
    static bool stored(const char* key) {
        return engine::StoredSettings::getInstance()->getBoolForKey(key, true);
    }

    // Position of the first recorded call of `method`, or -1 if there is none. With a `key`, the
    // call's first argument must equal it too. Comparing two positions tells which call came
    // first.
    int callIndex(const std::string& method, const std::string& key = "") {
        const auto& calls = cloud.host().calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].method != method) continue;
            // The test for empty arguments has to come before args[0] is read, as a call may have
            // been made without any.
            if (!key.empty() && (calls[i].args.empty() || calls[i].args[0].asString() != key)) continue;
            return static_cast<int>(i);
        }
        return -1;
    }
    // Plays the host's answer to the link request. The assertion is fatal only inside this helper:
    // the calling test is marked as failed but runs on.
    void answerLink(bool ok) {
        ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative(
            "ParseManager.linkCurrentUserWithFacebookCallBack", {HostValue(ok)}));
    }

    // The panel is handed the bare pointer for its callback, so the fixture keeps the object alive
    // for as long as a panel may call it.
    engine::RefPtr<Owner> owner;
};

// ---- switches -----------------------------------------------------------------------------------------

TEST_F(PauseScreenTest, OpeningAppliesTheStoredSwitchesWithTheirVolumesAndShowsTheStatistics) {
    struct Case {
        bool sfx, bgm, hints;
    };
    // Sound and music go through all four combinations. Where they differ, as in the second and
    // third case, a volume applied to the wrong one of the two would show.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true},
                          Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "sfx " << c.sfx << " bgm " << c.bgm << " hints " << c.hints);
        setSwitches(c.sfx, c.bgm, c.hints);
        PauseScreen* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.sfx ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.bgm ? 1.f : 0.f);
        // The same value read from the recording backend, which shows that the volume went further
        // than the engine's own copy.
        EXPECT_FLOAT_EQ(app.audio().getEffectsVolume(), c.sfx ? 1.f : 0.f);
        EXPECT_EQ(c.sfx ? showsOn(panel->getButton("sfxButton")) : showsOff(panel->getButton("sfxButton")),
                  true);
        EXPECT_EQ(c.bgm ? showsOn(panel->getButton("bgmButton")) : showsOff(panel->getButton("bgmButton")),
                  true);
        EXPECT_EQ(
            c.hints ? showsOn(panel->getButton("hintsButton")) : showsOff(panel->getButton("hintsButton")),
            true);
        // Applying them changes nothing stored.
        EXPECT_EQ(stored("sfxStatus"), c.sfx);
        EXPECT_EQ(stored("bgmStatus"), c.bgm);
        EXPECT_EQ(stored("hintsStatus"), c.hints);

        EXPECT_EQ(panel->getPlayerSinceText()->getString(), "5/3/2016");
        // The thousands separator is spelled out here, while the total below is compared with
        // whatever GlobalUtils makes of the number, so its format is not fixed by this test.
        EXPECT_EQ(panel->getHighScoreText()->getString(), "12,345");
        EXPECT_EQ(panel->getTotalScoreText()->getString(), GlobalUtils::getFormatedNumberText(2'500'000));
        // Each case opens a panel of its own; the old one goes first, so that two never lie on top
        // of each other.
        panel->removeFromParent();
        app.stepFrames(1);
    }
}

TEST_F(PauseScreenTest, EachSwitchActsAtOnceAndIsKeptForTheNextStart) {
    // One row per switch. The member pointers let the same steps run against a different getter,
    // setter and volume each time.
    struct Case {
        const char* button;
        const char* key;
        bool (UserData::*get)() const;
        void (UserData::*set)(bool);
        float (engine::AudioEngine::*volume)() const;  // null: no volume
    };
    const Case cases[] = {
        {"sfxButton", "sfxStatus", &UserData::getSfxStatus, &UserData::setSfxStatus,
         &engine::AudioEngine::getEffectsVolume},
        {"bgmButton", "bgmStatus", &UserData::getBgmStatus, &UserData::setBgmStatus,
         &engine::AudioEngine::getBackgroundMusicVolume},
        {"hintsButton", "hintsStatus", &UserData::getHintsStatus, &UserData::setHintsStatus, nullptr},
    };
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every row starts from all switches on. Opening then lifts the volumes from 0.5 to 1, so
        // the 0 expected after the tap can only come from the tap.
        setSwitches(true, true, true);
        PauseScreen* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        engine::ui::Button* button = panel->getButton(c.button);
        ASSERT_NE(button, nullptr);

        app.tap(centreOf(button));
        // Exactly one sound: openPanel() has emptied the recording, and a single tap has followed.
        EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
        EXPECT_FALSE((user->*c.get)());
        EXPECT_TRUE(showsOff(button));
        EXPECT_FALSE(stored(c.key));
        // The hints row has no volume, and calling through a null member pointer would be
        // undefined.
        if (c.volume) {
            EXPECT_FLOAT_EQ((audio->*c.volume)(), 0.f);
        }
        panel->removeFromParent();
        app.stepFrames(1);

        // A restart: the record forgets, reads the device again, and the panel shows what was kept.
        (user->*c.set)(true);
        // The volumes go up as well, so the 0 expected further down has to be set by the new panel
        // and cannot be left over from the first tap.
        audio->setEffectsVolume(1.f);
        audio->setBackgroundMusicVolume(1.f);
        // The setter above has just put the record to on, so the off that follows can only have
        // been read from the store.
        user->InitDataFromLocalStore();
        EXPECT_FALSE((user->*c.get)());
        panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(showsOff(panel->getButton(c.button)));
        if (c.volume) {
            EXPECT_FLOAT_EQ((audio->*c.volume)(), 0.f);
        }

        // And back on.
        app.tap(centreOf(panel->getButton(c.button)));
        EXPECT_TRUE((user->*c.get)());
        // The way back has to be stored too, not just changed in the record.
        EXPECT_TRUE(stored(c.key));
        if (c.volume) {
            EXPECT_FLOAT_EQ((audio->*c.volume)(), 1.f);
        }
        panel->removeFromParent();
        app.stepFrames(1);
    }
}

// ---- touches ------------------------------------------------------------------------------------------

TEST_F(PauseScreenTest, ATouchThatBeginsOnOneButtonAndEndsOnAnotherDoesNothing) {
    PauseScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The pairs cover a switch slipping to a switch, closing to playing, playing to going home,
    // and Facebook to playing. If either end acted, one of the checks after the loop would notice.
    const std::pair<const char*, const char*> slips[] = {{"sfxButton", "bgmButton"},
                                                         {"bgmButton", "hintsButton"},
                                                         {"closeButton", "playButton"},
                                                         {"playButton", "homeButton"},
                                                         {"fbButton", "playButton"}};
    for (const auto& [from, to] : slips) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        const engine::Vec2 start = centreOf(panel->getButton(from));
        const engine::Vec2 end = centreOf(panel->getButton(to));
        // Down, move and up each get a frame of their own, so the buttons see a finger that
        // travels and not a jump within one frame.
        app.touchDown(start);
        app.stepFrames(1);
        app.touchMove(end);
        app.stepFrames(1);
        app.touchUp(end);
        app.stepFrames(1);
    }
    // No press sound means that no button took any of the slips for a tap. The recording has been
    // empty since the panel opened.
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    EXPECT_TRUE(user->getSfxStatus());
    EXPECT_TRUE(user->getBgmStatus());
    EXPECT_TRUE(user->getHintsStatus());
    EXPECT_FALSE(panel->isDismissing());
    EXPECT_FALSE(panel->isTouchLocked());
    EXPECT_EQ(cloud.host().callCount("linkCurrentUserWithFacebook"), 0u);
    // Nothing under the panel heard any of it.
    app.tap(engine::Vec2(5, 5));
    // Covers the five slips as well as the corner tap, because the floor counts every touch that
    // begins on it.
    EXPECT_EQ(floor->began, 0);
}

// ---- closing ------------------------------------------------------------------------------------------

TEST_F(PauseScreenTest, CloseAndPlaySlideThePanelOutAndThenResume) {
    for (const char* name : {"closeButton", "playButton"}) {
        SCOPED_TRACE(name);
        // The loop uses the same owner twice; without the reset the second round would end at 2.
        owner->resumed = 0;
        PauseScreen* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        // Becomes null when the panel is destroyed and does not keep it alive, so both "still
        // there" and "gone" can be checked.
        engine::WeakPtr<PauseScreen> alive(panel);
        app.tap(centreOf(panel->getButton(name)));
        EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
        EXPECT_TRUE(panel->isDismissing());
        // Half of the 0.6 seconds given to the slide. At this point the panel must still exist and
        // the callback must not have run; after the second half both are the other way round.
        app.stepSeconds(0.3);
        // Fatal, because the next lines use the bare pointer again.
        ASSERT_EQ(alive.get(), panel);
        EXPECT_EQ(owner->resumed, 0) << "the round waits for the panel to be out of sight";
        // Buttons are still for nobody while it slides.
        app.tap(centreOf(panel->getButton("sfxButton")));
        EXPECT_TRUE(user->getSfxStatus());
        app.stepSeconds(0.3);
        EXPECT_EQ(owner->resumed, 1);
        EXPECT_EQ(alive.get(), nullptr);
    }
}

TEST_F(PauseScreenTest, HomeFadesThroughBlackIntoANewMainMenu) {
    PauseScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    app.tap(centreOf(panel->getButton("homeButton")));
    // The frame lets the change of scene take effect before the running scene is read.
    app.stepFrames(1);
    EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    // While a transition runs, the transition itself is the running scene, and the menu is only
    // reachable as its incoming scene.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), PauseScreen::kHomeFadeSeconds);
    engine::Scene* menu = fade->getInScene();
    ASSERT_NE(menu, nullptr);
    // front() on an empty list is undefined, so this has to be settled before the menu layer is
    // looked up.
    ASSERT_FALSE(menu->getChildren().empty());
    EXPECT_NE(dynamic_cast<MenuScene*>(menu->getChildren().front()), nullptr);
    // Long enough for the fade to end, after which the incoming scene itself must be the running
    // one.
    app.stepSeconds(1.1);
    EXPECT_EQ(app.runningScene(), menu);
    // Going home is not closing: nothing resumes.
    EXPECT_EQ(owner->resumed, 0);
}

TEST_F(PauseScreenTest, TheMenusHUDButtonOpensThePanelOverTheMenu) {
    engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
    // Hints are switched off and stored so that the panel opened from the menu has something to
    // show that differs from the default of on.
    user->setHintsStatus(false);
    user->WriteDataToLocalStore();
    engine::Scene* menuScene = MenuScene::createScene();
    ASSERT_NE(menuScene, nullptr);
    app.runScene(menuScene);
    app.stepFrames(2);
    auto* menu = dynamic_cast<MenuScene*>(menuScene->getChildren().front());
    ASSERT_NE(menu, nullptr);
    engine::ui::Button* button = HUD::getInstance()->getMainMenuButton();
    // Fatal, since the tap below needs a button that exists and can be seen.
    ASSERT_TRUE(button && button->isVisible());

    app.tap(centreOf(button));
    // Stays null if the tap opened nothing. The panel is looked for among the menu's direct
    // children, which also fixes where the menu must attach it.
    PauseScreen* panel = nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* p = dynamic_cast<PauseScreen*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getButton("hintsButton")->getChildByName("switchOn")->isVisible());

    // Closed, it slides away and leaves the menu as it was.
    engine::WeakPtr<PauseScreen> alive(panel);
    app.tap(centreOf(panel->getButton("closeButton")));
    app.stepSeconds(0.6);
    EXPECT_EQ(alive.get(), nullptr);
    // Still the same scene object, which tells closing apart from the home button, which would
    // have built a new menu.
    EXPECT_EQ(app.runningScene(), menuScene);
}

// ---- Facebook -----------------------------------------------------------------------------------------

TEST_F(PauseScreenTest, TheFacebookButtonOffersItsRewardAndALinkedPlayerHasPlayInItsPlace) {
    PauseScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    engine::ui::Button* fb = panel->getButton("fbButton");
    engine::ui::Button* play = panel->getButton("playButton");
    EXPECT_TRUE(fb->isVisible());
    auto* earn = dynamic_cast<engine::ui::Text*>(fb->getChildByName(PauseScreen::kEarnLabelName));
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->getString(), "Earn 250");
    // Anchored at the middle of its top edge and placed at height 0, the label hangs just below
    // the button, centred on it.
    EXPECT_EQ(earn->getAnchorPoint(), engine::Vec2(0.5f, 1.f));
    EXPECT_EQ(earn->getPosition(), engine::Vec2(fb->getContentSize().width / 2, 0.f));
    engine::Node* coin = fb->getChildByName(PauseScreen::kEarnCoinName);
    ASSERT_NE(coin, nullptr);
    // The label's middle plus half its width is its right edge, and the coin has to lie beyond
    // that.
    EXPECT_GT(coin->getPositionX(), earn->getPositionX() + earn->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(coin->getPositionY(), -10.f);
    // A copy, because the panel it was read from is removed before the second one is compared with
    // it.
    const engine::Vec2 fbPlace = fb->getPosition();
    // If both buttons shared one place from the start, finding Play there later would prove
    // nothing.
    EXPECT_NE(play->getPosition(), fbPlace);
    panel->removeFromParent();
    app.stepFrames(1);

    // Changed before the second panel is made, so that it opens for a player who is already
    // linked.
    setConnected(true);
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getButton("fbButton")->isVisible());
    EXPECT_EQ(panel->getButton("playButton")->getPosition(), fbPlace);
    // Play works from its new place.
    app.tap(centreOf(panel->getButton("playButton")));
    EXPECT_TRUE(panel->isDismissing());
}

TEST_F(PauseScreenTest, TheFacebookRewardIsPaidOnlyWhenTheLinkSucceedsAndReachesTheCloudBeforeTheSave) {
    // Each round puts the link state and the coins back first, so the amounts expected do not
    // depend on the round before.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "the link succeeds" : "the link fails");
        setConnected(false);
        user->setCoinCount(40);
        PauseScreen* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        app.tap(centreOf(panel->getButton("fbButton")));
        EXPECT_TRUE(panel->isTouchLocked());
        EXPECT_EQ(cloud.host().callCount("linkCurrentUserWithFacebook"), 1u);
        EXPECT_EQ(user->getCoinCount(), 40) << "nothing is paid before the answer";

        // Every button waits for the answer.
        app.tap(centreOf(panel->getButton("sfxButton")));
        app.tap(centreOf(panel->getButton("playButton")));
        app.tap(centreOf(panel->getButton("fbButton")));
        EXPECT_TRUE(user->getSfxStatus());
        EXPECT_FALSE(panel->isDismissing());
        // Still one request: the second tap on the Facebook button while the first waits must not
        // ask again.
        EXPECT_EQ(cloud.host().callCount("linkCurrentUserWithFacebook"), 1u);

        // Only calls caused by the answer should count from here, as the order of writing and
        // saving is read from this list.
        cloud.host().clearCalls();
        // The host must already report the link when the answer arrives, because the button is
        // expected to be gone straight after it.
        if (ok) setConnected(true);
        answerLink(ok);
        EXPECT_FALSE(panel->isTouchLocked());
        EXPECT_EQ(cloud.host().callCount("saveUserEventually"), 1u);
        if (ok) {
            EXPECT_EQ(user->getCoinCount(), 40 + kFacebookReward);
            const int coinWrite = callIndex("saveIntValueInUserGameObject", "CoinCount");
            const int save = callIndex("saveGameObjectEventually");
            ASSERT_GE(coinWrite, 0) << "the reward never reached the cloud object";
            ASSERT_GE(save, 0) << "the cloud object was not saved";
            // A save sends the object as it stands at that moment. Saved first, it would go out
            // with 40 coins and not 290.
            EXPECT_LT(coinWrite, save);
            EXPECT_EQ(cloud.get("CoinCount").asInt(), 40 + kFacebookReward);
            EXPECT_FALSE(panel->getButton("fbButton")->isVisible());
        } else {
            EXPECT_EQ(user->getCoinCount(), 40);
            EXPECT_EQ(callIndex("saveIntValueInUserGameObject", "CoinCount"), -1);
            EXPECT_TRUE(panel->getButton("fbButton")->isVisible());
        }
        // The buttons work again.
        app.tap(centreOf(panel->getButton("sfxButton")));
        // Sound was on until now, so a tap that is heard turns it off, which shows that the lock
        // is really lifted.
        EXPECT_FALSE(user->getSfxStatus());
        panel->removeFromParent();
        app.stepFrames(1);
        // The tap above left sound off in the record and the store, and the next round expects it
        // on while the panel is locked.
        setSwitches(true, true, true);
    }
}

// ---- what it looks like ---------------------------------------------------------------------------

class PauseScreenLookTest : public PauseScreenTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    // The test framework sets the parameter before it builds the fixture, so GetParam() can be
    // used this early.
    PauseScreenLookTest() : PauseScreenTest(test_support::optionsForFrame(GetParam())) {}
};

TEST_P(PauseScreenLookTest, ThePanelFitsTheFrameAndDraws) {
    // Music off between two switches that are on, so the picture holds both looks of a switch.
    setSwitches(true, false, true);
    PauseScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    test_support::expectOnScreen(panel->getPopupBG());
    EXPECT_FLOAT_EQ(panel->getPopupBG()->getPositionY(),
                    engine::Director::getInstance()->getVisibleSize().height / 2);

    // The frame's name is part of the file name, which gives each size its own picture to compare
    // with.
    test_support::expectScreenshot(app, "pause_" + test_support::frameName(GetParam()) + ".png");
}

// Runs the look test once for each of the three frames; the last argument makes the test's name
// from the size.
INSTANTIATE_TEST_SUITE_P(Frames, PauseScreenLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame,
                                           test_support::kWideFrame),
                         test_support::frameParamName);

}  // namespace
