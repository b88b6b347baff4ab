// The loading scene against a scripted host: the stages in order, the bar's arithmetic, the retry and
// update popups, the user-id label, the intro movie, the screen's layout, and the fade into the menu.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameUtils.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/LoadingScene.h"
#include "Shell/ZundVideoPlayer.h"
#include "Shell/ZundVideoPlayerJni.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "support/ScreenLook.h"
#include "support/ScriptedBackend.h"

namespace {

using engine::testing::TestApp;
using test_support::ScriptedBackend;

// A limit in frames, 1200, for every wait on the scene. The bar needs about a hundred, so reaching
// the limit means that loading has stalled, and the test fails instead of running forever.
constexpr int kPatience = 60 * 20;

// Owns the app, the scripted host and the scene under test. A test calls start(), steps frames,
// and plays the host through the answer functions; nothing is answered unless the test does it or
// scripts it. The adapters and the player's data are shared instances that outlive a test, so they
// are cleared both before and after each one.
class LoadingSceneTest : public ::testing::Test {
protected:
    // The default frame serves the plain tests, which gtest builds without arguments; the screen
    // tests pass their own size.
    explicit LoadingSceneTest(engine::Size frame = engine::Size(768, 1136))
        : app_(test_support::optionsForFrame(frame)), backend_(app_) {
        // The host's answers and the movie's end come in as native callbacks, so these must be
        // registered before a test starts the scene.
        ParseAdapterJni::registerNativeCallbacks();
        ZundVideoPlayerJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        GameUtils::resetForTests();
        IAPHelper::getInstance()->clearForTests(false);
    }
    // The body of a destructor runs before the members are destroyed, so the app and the backend
    // still exist while the shared instances are cleared.
    ~LoadingSceneTest() override {
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        GameUtils::resetForTests();
        IAPHelper::getInstance()->clearForTests(true);
    }

    // The loading scene is the first child of the scene that createScene() returns. Keeping a
    // reference to it lets a test read the bar and the stage even once the menu is taking over.
    void start() {
        engine::Scene* scene = LoadingScene::createScene();
        ASSERT_NE(scene, nullptr);
        loading_ = dynamic_cast<LoadingScene*>(scene->getChildren().front());
        ASSERT_NE(loading_.get(), nullptr);
        app_.runScene(scene);
    }

    bool stepUntil(const std::function<bool()>& done, int limit = kPatience) {
        return app_.stepUntil(done, limit);
    }

    // The popup on the loading screen, if any.
    CommonPopup* popup() const {
        // Only direct children are searched, and the first popup found is returned. A popup
        // parented deeper in the tree would be missed.
        for (engine::Node* child : loading_->getChildren())
            if (auto* p = dynamic_cast<CommonPopup*>(child)) return p;
        return nullptr;
    }
    // Returns nothing because ASSERT_NE leaves the function it stands in with a bare return.
    void press(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        const engine::Size size = button->getContentSize();
        // The tap is sent to the middle of the button in world coordinates, so the press goes
        // through the app's touch input and not straight to the button's handler.
        app_.tap(button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    // The fade into the main menu, once it is under way.
    static engine::TransitionFade* fadeToMenu() {
        // While the fade runs, the running scene is the transition itself, and the menu is the
        // first child of its incoming scene. The result is null before the fade and null again
        // once it has finished, so callers have to look on every frame.
        auto* fade =
            dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
        if (!fade || !fade->getInScene() || fade->getInScene()->getChildren().empty()) return nullptr;
        return dynamic_cast<MenuScene*>(fade->getInScene()->getChildren().front()) ? fade : nullptr;
    }

    // The host's answers, counted so that every request is answered once.
    void answerData(bool ok) {
        // Slots of answered_ are fixed: 0 for the tuning data, 1 for the anonymous user, 2 for the
        // refresh and 3 for the game object. A test that calls the backend directly bypasses this
        // count.
        ++answered_[0];
        backend_.answerGameData(ok);
    }
    void answerUser(bool ok) {
        ++answered_[1];
        backend_.answerAnonymousUser(ok);
    }
    void answerRefresh(bool ok) {
        ++answered_[2];
        backend_.answerRefreshUser(ok);
    }
    // Takes a status and not a flag: the tests send 1 for success and 0 for a failure that brings
    // up the retry popup.
    void answerObject(int status) {
        ++answered_[3];
        backend_.answerGameObject(status);
    }

    // Every task answered with success, a frame after it was asked, until the menu is on its way.
    bool answerEverythingUntilTheMenu() {
        // A request is open while it has been asked more often than answered. Because answers
        // given earlier in the test are counted too, this can take over halfway: with four data
        // requests and three failures behind it, it answers just the fourth.
        return stepUntil([&] {
            if (backend_.asked("getGameDataFromParse") > answered_[0]) answerData(true);
            if (backend_.asked("enableAutomaticAnonymousUser") > answered_[1]) answerUser(true);
            if (backend_.asked("refreshUser") > answered_[2]) answerRefresh(true);
            if (backend_.asked("initGameObject") > answered_[3]) answerObject(1);
            return fadeToMenu() != nullptr;
        });
    }

    // The order of these members matters: the backend is constructed from the app, so the app has
    // to be declared first, and it is then also destroyed after the backend and the scene
    // reference.
    TestApp app_;
    ScriptedBackend backend_;
    engine::RefPtr<LoadingScene> loading_;
    size_t answered_[4] = {0, 0, 0, 0};
};

// Walks the whole path by hand, one answer and one frame at a time. Each check after an answer
// shows that the next request went out, and the checks before it show that the request had not
// gone out early. The bar's target rises by 20 with each new task.
TEST_F(LoadingSceneTest, RunsTheStagesInOrderEachOnlyOnceThePreviousSucceeded) {
    start();
    app_.stepFrames(1);
    EXPECT_TRUE(loading_->isStarted());
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 1u);
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 0u);
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 20.f);
    app_.stepFrames(5);
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 0u) << "nothing moves without an answer";

    answerData(true);
    app_.stepFrames(1);
    // The stage is -1 until the tuning data has been accepted and 0 from then on; later tests use
    // -1 to show that loading has not moved past its first task.
    EXPECT_EQ(loading_->getLoadingStage(), 0);
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 1u);
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 40.f);

    answerUser(true);
    app_.stepFrames(1);
    EXPECT_EQ(backend_.asked("refreshUser"), 1u);
    ASSERT_NE(loading_->getUserIdLabel(), nullptr);
    EXPECT_EQ(loading_->getUserIdLabel()->getString(), "") << "no id before the refresh";

    answerRefresh(true);
    // The label changes within the answer itself, with no frame in between, while the next request
    // waits for the following frame.
    EXPECT_EQ(loading_->getUserIdLabel()->getString(), ScriptedBackend::kUserId);
    app_.stepFrames(1);
    // An ASSERT, since the next line reads the first recorded call and there must be one.
    ASSERT_EQ(backend_.asked("initGameObject"), 1u);
    EXPECT_EQ(backend_.parse().calls("initGameObject")[0].args[0].asString(), "Lumerith");
    EXPECT_EQ(backend_.asked("getIntValueInUserGameObject"), 0u) << "the record waits for its object";

    answerObject(1);
    app_.stepFrames(1);
    EXPECT_GT(backend_.asked("getIntValueInUserGameObject"), 0u) << "the record is read from the object";
    EXPECT_TRUE(IAPHelper::getInstance()->isPlayerRecordLoaded()) << "purchases that waited may be settled";
    EXPECT_EQ(loading_->getLoadingStage(), LoadingScene::kStageWaitingForBar);
    app_.stepFrames(1);
    // The target passes 100 once the last task is done, yet the bar is still expected to stop at
    // 100 when the menu comes.
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 120.f);
    EXPECT_EQ(loading_->getTasksStarted(), 5);

    ASSERT_TRUE(stepUntil([&] { return fadeToMenu() != nullptr; }));
    EXPECT_FLOAT_EQ(fadeToMenu()->getDuration(), 1.f);
    EXPECT_FLOAT_EQ(loading_->getBarPercent(), 100.f);
    EXPECT_EQ(loading_->getLoadingStage(), LoadingScene::kStageLeaving);
    // Every request was made once.
    for (const char* method :
         {"getGameDataFromParse", "enableAutomaticAnonymousUser", "refreshUser", "initGameObject"})
        EXPECT_EQ(backend_.asked(method), 1u) << method;
    // The text after the macro is evaluated only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

TEST_F(LoadingSceneTest, TheBarNeedsAHundredFramesEvenWhenEveryTaskAnswersAtOnce) {
    // Scripts a host method to answer from inside the request, before the call returns. This is
    // the fastest host possible, and it also shows that an answer may arrive while the scene is
    // still making its request. The method and its JNI signature both name the call; all four
    // return void, hence the empty HostValue.
    auto at = [this](const char* method, const char* signature, std::function<void()> answer) {
        backend_.parse().setAnswer(method, signature, [answer](const std::vector<engine::HostValue>&) {
            answer();
            return engine::HostValue();
        });
    };
    at("getGameDataFromParse", "(I)V", [this] { backend_.answerGameData(true); });
    at("enableAutomaticAnonymousUser", "()V", [this] { backend_.answerAnonymousUser(true); });
    at("refreshUser", "()V", [this] { backend_.answerRefreshUser(true); });
    at("initGameObject", "(Ljava/lang/String;)V", [this] { backend_.answerGameObject(1); });
    start();
    int frames = 0;
    // Counts the frames itself, because stepUntil() tells only whether the condition was met.
    while (!fadeToMenu() && frames < kPatience) {
        app_.stepFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 100) << "one percent a frame, however fast the answers";
    EXPECT_EQ(loading_->getTasksStarted(), 5);
}

TEST_F(LoadingSceneTest, WithNoNetworkEachRetryAsksForTheTuningDataAgainAndTheBarWaitsAtTwentyPercent) {
    start();
    app_.stepFrames(1);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The first request comes from the start and each later one from a RETRY press, so attempt
        // n must find exactly n requests.
        ASSERT_EQ(backend_.asked("getGameDataFromParse"), static_cast<size_t>(attempt));
        answerData(false);
        // At one percent a frame the bar reaches 20 in 20 frames; the other 20 show that it stays
        // there.
        app_.stepFrames(40);
        CommonPopup* lost = popup();
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->getKind(), CommonPopup::kConnectionLost);
        EXPECT_EQ(lost->getOkButton()->getTitleText(), "RETRY");
        EXPECT_EQ(lost->getBody()->getString(), "Uh-oh! It seems you\u2019ve lost connectivity!");
        EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 20.f);
        EXPECT_FLOAT_EQ(loading_->getBarPercent(), 20.f);
        EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 0u);
        press(lost->getOkButton());
        app_.stepFrames(1);
        EXPECT_EQ(popup(), nullptr);
    }
    // Three failures and three retries leave a fourth request open, which the helper below then
    // answers with success.
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 4u);
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 20.f) << "a retry does not move the bar's target";
    ASSERT_TRUE(answerEverythingUntilTheMenu());
    // With retries behind it the target ends at 100, where the run without failures reaches 120.
    // Both let the bar fill and the menu open.
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 100.f);
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 4u);
}

TEST_F(LoadingSceneTest, ALaterFailureRetriesOnlyItsOwnStage) {
    start();
    app_.stepFrames(1);
    answerData(true);
    app_.stepFrames(1);
    answerUser(true);
    app_.stepFrames(1);
    answerRefresh(true);
    app_.stepFrames(1);
    // Fails the fourth task after three successes, so a retry that began again from the first
    // would show in the counts below.
    answerObject(0);
    app_.stepFrames(2);
    ASSERT_NE(popup(), nullptr);
    press(popup()->getOkButton());
    app_.stepFrames(1);
    EXPECT_EQ(backend_.asked("initGameObject"), 2u);
    // 80 is four tasks at 20 each; asking for the object a second time adds nothing.
    EXPECT_FLOAT_EQ(loading_->getTargetPercent(), 80.f);
    ASSERT_TRUE(answerEverythingUntilTheMenu());
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 1u);
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 1u);
    EXPECT_EQ(backend_.asked("refreshUser"), 1u);
}

// The parameter names the button to press, so one test body covers both ways out of the update
// popup.
class LoadingSceneUpdateTest : public LoadingSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoadingSceneUpdateTest, AForcedUpdateHoldsLoadingAtTwentyPercentUntilEitherButton) {
    // Set before the data request is answered: it is that successful answer which brings up the
    // update popup in place of the next task.
    backend_.setTuning(6, "GameUtils", "updateEnabledAndroidVersion", 1000);
    start();
    app_.stepFrames(1);
    answerData(true);
    app_.stepFrames(60);
    CommonPopup* update = popup();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->getKind(), CommonPopup::kNewUpdate);
    EXPECT_TRUE(update->getCloseButton()->isVisible());
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 0u);
    EXPECT_FLOAT_EQ(loading_->getBarPercent(), 20.f);
    EXPECT_EQ(loading_->getLoadingStage(), -1);

    // The parameter is a C string; without the std::string the comparison would be between
    // pointers and not text.
    press(std::string(GetParam()) == "okButton" ? update->getOkButton() : update->getCloseButton());
    app_.stepFrames(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(backend_.asked("enableAutomaticAnonymousUser"), 1u);
    ASSERT_TRUE(answerEverythingUntilTheMenu());
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 1u) << "the update popup is not a retry";
}

INSTANTIATE_TEST_SUITE_P(Buttons, LoadingSceneUpdateTest, ::testing::Values("okButton", "closeButton"));

TEST_F(LoadingSceneTest, PlaysTheIntroMovieAndOnlyNotesItsEnd) {
    start();
    // No frame has been stepped yet, so the movie must be opened while the scene is being set up
    // and shown.
    ASSERT_EQ(backend_.activity().callCount("openVideo"), 1u);
    EXPECT_EQ(backend_.activity().calls("openVideo")[0].args[0].asString(), "introMovie");
    EXPECT_FALSE(loading_->hasVideoFinished());
    app_.stepFrames(1);
    // Plays the host's part when the movie ends, through the callback that the fixture registered.
    engine::HostBridge::getInstance()->invokeNative(ZundVideoPlayerJni::kVideoCallbackNative, {});
    EXPECT_TRUE(loading_->hasVideoFinished());
    EXPECT_EQ(loading_->getLoadingStage(), -1) << "loading never waits for the movie";
    EXPECT_EQ(backend_.asked("getGameDataFromParse"), 1u);
}

TEST_F(LoadingSceneTest, GoneItHearsNoMoreNotificationsNorAnswers) {
    start();
    app_.stepFrames(1);
    // A weak pointer does not keep the scene alive, so it can show afterwards that the scene was
    // really destroyed.
    engine::WeakPtr<LoadingScene> weak(loading_.get());
    engine::Ref* key = loading_.get();
    EXPECT_TRUE(engine::NotificationCenter::getInstance()->hasObserver(
        key, ZundVideoPlayer::kVideoFinishedNotification));
    // Two owners have to let go: the director, by running another scene, and the fixture, through
    // reset(). With either one left, the weak pointer would never become null.
    app_.runScene(engine::Scene::create());
    loading_.reset();
    app_.stepFrames(2);
    ASSERT_EQ(weak.get(), nullptr);
    EXPECT_EQ(engine::NotificationCenter::getInstance()->getObserverCount(
                  ZundVideoPlayer::kVideoFinishedNotification),
              0u);
    // A late answer and a late movie end reach nobody.
    answerData(true);
    // Nothing is checked after this. The test passes if both calls and the frame that follows run
    // through without reaching for the destroyed scene.
    engine::HostBridge::getInstance()->invokeNative(ZundVideoPlayerJni::kVideoCallbackNative, {});
    app_.stepFrames(1);
}

// logoY is the expected height of the logo and of the light behind it; it is zero or below, and
// further below on shorter screens.
struct ScreenCase {
    const char* name;
    engine::Size frame;
    float logoY;
};

// Printed by name, in test listings and failures.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingSceneScreenTest : public LoadingSceneTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GetParam() is static and gtest sets the parameter before it builds the fixture, so it can be
    // used here although the WithParamInterface base is constructed after LoadingSceneTest.
    LoadingSceneScreenTest() : LoadingSceneTest(GetParam().frame) {}
};

TEST_P(LoadingSceneScreenTest, TheLogoAndTheLightSitLowerOnShorterScreensAndTheStarsStartDark) {
    const ScreenCase& c = GetParam();
    start();
    // The height ratio compares the visible height with 1364: 1136 / 1364 is about 0.833 on the
    // first screen, and nearly 1 on the second.
    EXPECT_NEAR(loading_->getHeightRatio(), engine::Director::getInstance()->getVisibleSize().height / 1364.f,
                1e-4);
    engine::Sprite* logo = loading_->getLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->getPositionY(), c.logoY, 0.6f);
    auto* light = dynamic_cast<engine::Sprite*>(loading_->getChildByName(LoadingScene::kLightName));
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->getPositionY(), c.logoY, 0.6f);
    EXPECT_FLOAT_EQ(light->getScale(), 4.f);
    ASSERT_EQ(logo->getChildrenCount(), 6u);
    for (engine::Node* star : logo->getChildren()) EXPECT_EQ(star->getOpacity(), 0);
    // The first star lights up after its 1.67 s wait; the last one is still dark then.
    app_.stepSeconds(2.3);
    // At 2.3 s the first star has had about 0.63 s to light up, enough to pass an opacity of 100.
    // The stars are read in child order, so the first and last children must be the first and last
    // to light.
    EXPECT_GT(logo->getChildren().front()->getOpacity(), 100);
    EXPECT_EQ(logo->getChildren().back()->getOpacity(), 0);

    engine::ui::LoadingBar* bar = loading_->getLoadingBar();
    ASSERT_NE(bar, nullptr);
    // 384 is half of the 768 wide layout that both frames are scaled to, so one position fits both
    // cases.
    EXPECT_TRUE(bar->getPosition().fuzzyEquals(engine::Vec2(384, 160), 0.01f));
    EXPECT_EQ(loading_->getVersionLabel()->getPositionY(), 20.f);
    EXPECT_EQ(loading_->getUserIdLabel()->getPositionY(), 0.f);
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

// The expected height is −880 × (1 − visible height / 1364). The first screen gives about −147.1.
// The second is 640 wide and is scaled up to 768, which makes it 1136 × 768 / 640 = 1363.2 high
// and leaves the logo only about 0.5 below zero.
INSTANTIATE_TEST_SUITE_P(
    Screens, LoadingSceneScreenTest,
    ::testing::Values(ScreenCase{"Tall", engine::Size(768, 1136), -(880.f - 880.f * 1136.f / 1364.f)},
                      ScreenCase{"SixteenByNine", engine::Size(640, 1136),
                                 -(880.f - 880.f * (768.f * 1136.f / 640.f) / 1364.f)}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
