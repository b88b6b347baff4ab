// The desktop's start screen: the splash hands over to it, it loads through the game's own backend
// layers and the real desktop host, and it starts a round on the first world, even when tasks fail.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameplayScene.h"
#include "Shell/AppDelegate.h"
#include "Shell/SplashScene.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopStartScene.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/CaseName.h"

namespace {

using desktoptest::LogCatcher;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using Task = DesktopStartScene::Task;

// Generous: the splash takes 4.5 s and every host answer a frame; a round's drop-in a few seconds.
constexpr int kPatienceFrames = 60 * 30;

class DesktopStartSceneTest : public ::testing::Test {
protected:
    DesktopStartSceneTest() {
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        options_.setTuningDir(desktoptest::shippedTuningDir());
    }
    ~DesktopStartSceneTest() override {
        SplashScene::setNextSceneFactory({});
        if (host_) host_->uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    }

    void startHost() {
        host_ = std::make_unique<DesktopHost>(options_);
        host_->install();
    }

    // Frames until `done` holds, at most the patience; true when it came.
    template <typename Pred>
    bool stepUntil(Pred done) {
        for (int i = 0; i < kPatienceFrames; ++i) {
            if (done()) return true;
            app_.stepFrames(1);
        }
        return done();
    }

    // The running scene, unless a fade is under way.
    engine::Scene* settledScene() const {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<engine::TransitionFade*>(s) ? nullptr : s;
    }
    GameplayScene* runningRound() const { return dynamic_cast<GameplayScene*>(settledScene()); }
    bool roundTakesInput() const {
        GameplayScene* round = runningRound();
        return round && round->getBoard() && round->getBoard()->isInputEnabled();
    }
    // A new player's first round opens with the touch tutorial; OK on it, as a player would, and the
    // board takes input.
    bool reachPlayableRound() {
        auto tutorialUp = [&] {
            GameplayScene* round = runningRound();
            return round && round->getBoard() && round->getBoard()->isTutorialShowing();
        };
        if (!stepUntil([&] { return roundTakesInput() || tutorialUp(); })) return false;
        if (tutorialUp()) {
            app_.stepSeconds(1);
            auto* ok = app_.findAs<engine::ui::Button>("//" + std::string(Tutorial::kOkButtonName));
            if (!ok) return false;
            const engine::Size size = ok->getContentSize();
            app_.tap(ok->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        }
        return stepUntil([&] { return roundTakesInput(); });
    }

    engine::testing::TestApp app_;
    DesktopOptions options_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopStartSceneTest, TheSplashHandsOverToLoadingWhichStartsAPlayableRoundOnTheFirstWorld) {
    startHost();
    AppDelegate delegate;
    SplashScene::setNextSceneFactory([] { return DesktopStartScene::create(); });
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());

    // The splash first: nothing of the start screen before its four seconds are up.
    app_.stepSeconds(3.5);
    EXPECT_EQ(dynamic_cast<DesktopStartScene*>(settledScene()), nullptr);

    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<DesktopStartScene*>(settledScene()) != nullptr; }));
    auto* start = dynamic_cast<DesktopStartScene*>(settledScene());
    auto* label = dynamic_cast<engine::Label*>(start->getChildByName(DesktopStartScene::kLabelName));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Loading\u2026");
    EXPECT_TRUE(label->isVisible());

    ASSERT_TRUE(reachPlayableRound());
    GameplayScene* round = runningRound();
    EXPECT_EQ(round->getLevel(), DesktopStartScene::kFirstWorld);
    EXPECT_EQ(round->getBoard()->getLevel(), DesktopStartScene::kFirstWorld);

    // Loaded through the host: a signed-in user, a game object, and a new player's record from it.
    EXPECT_FALSE(host_->parseManager().currentUserId().empty());
    EXPECT_TRUE(host_->parseManager().hasGameObject());
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), UserData::kMaxRegenLives);
    EXPECT_GE(UserData::getInstance()->getCurrentLevel(), 1);
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

TEST_F(DesktopStartSceneTest, RunsTheTasksInOrderAndRemembersTheRoundItStarted) {
    startHost();
    // Held here: once the round replaces it, the screen is gone unless someone keeps it.
    engine::RefPtr<DesktopStartScene> start = DesktopStartScene::create();
    ASSERT_NE(start.get(), nullptr);
    app_.runScene(start.get());
    std::vector<Task> seen;
    ASSERT_TRUE(stepUntil([&] {
        if (seen.empty() || seen.back() != start->getTask()) seen.push_back(start->getTask());
        return start->getRound() != nullptr;
    }));
    const std::vector<Task> order = {Task::TuningData, Task::AnonymousUser, Task::RefreshUser,
                                     Task::GameObject, Task::Done};
    // The record task is synchronous: it starts and finishes inside one frame.
    EXPECT_EQ(seen, order);
    EXPECT_TRUE(start->getFailedTasks().empty());
    EXPECT_TRUE(stepUntil([&] { return runningRound() == start->getRound(); }));
}

struct FailureCase {
    const char* name;
    std::vector<std::pair<Service, Outcome>> plans;
    bool offline;
    std::vector<std::string> failed;
    bool gameObject;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopStartSceneFailureTest : public DesktopStartSceneTest,
                                     public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DesktopStartSceneFailureTest, AFailedTaskIsLoggedAndTheRoundStillPlays) {
    const FailureCase& c = GetParam();
    for (const auto& [service, outcome] : c.plans) {
        DesktopOptions::Plan plan = options_.plan(service);
        plan.outcome = outcome;
        options_.setPlan(service, plan);
    }
    options_.setOffline(c.offline);
    startHost();
    LogCatcher log;
    // Held here: once the round replaces it, the screen is gone unless someone keeps it.
    engine::RefPtr<DesktopStartScene> start = DesktopStartScene::create();
    app_.runScene(start.get());
    ASSERT_TRUE(reachPlayableRound()) << c.name;

    EXPECT_EQ(start->getFailedTasks(), c.failed) << c.name;
    for (const std::string& task : c.failed)
        EXPECT_TRUE(log.anyErrorContains("start: the " + task + " task failed")) << c.name << ": " << task;
    EXPECT_EQ(host_->parseManager().hasGameObject(), c.gameObject) << c.name;
    // Without a game object the record is a new player's, not an empty one.
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), UserData::kMaxRegenLives) << c.name;
    EXPECT_GE(UserData::getInstance()->getCurrentLevel(), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DesktopStartSceneFailureTest,
    ::testing::Values(
        FailureCase{
            "tuning data refused", {{Service::GameData, Outcome::Failure}}, false, {"tuning data"}, true},
        FailureCase{"game object unreachable",
                    {{Service::GameObject, Outcome::Offline}},
                    false,
                    {"game object"},
                    false},
        FailureCase{"no network at all", {}, true, {"tuning data", "game object"}, false}),
    test_support::NamedBy<&FailureCase::name>());

TEST_F(DesktopStartSceneTest, AReturningPlayerStartsFromTheStoredRecord) {
    startHost();
    // A first run: sign in, load, change the record and save it.
    {
        // Held here: once the round replaces it, the screen is gone unless someone keeps it.
        engine::RefPtr<DesktopStartScene> first = DesktopStartScene::create();
        app_.runScene(first.get());
        ASSERT_TRUE(stepUntil([&] { return first->getTask() == Task::Done; }));
    }
    ParseHelper::getInstance()->saveIntValueInUserGameObject("LivesCount", 7);
    ParseHelper::getInstance()->saveIntValueInUserGameObject("grandTotalScore", 4321);
    ParseHelper::getInstance()->saveUserGameObjectEventually();
    app_.stepFrames(2);

    // The next start of the program reads them back.
    host_->uninstall();
    startHost();
    UserData::getInstance()->setLivesCount(0);
    UserData::getInstance()->setGrandTotalScore(0);
    // Held here: once the round replaces it, the screen is gone unless someone keeps it.
    engine::RefPtr<DesktopStartScene> second = DesktopStartScene::create();
    app_.runScene(second.get());
    ASSERT_TRUE(stepUntil([&] { return second->getTask() == Task::Done; }));
    EXPECT_TRUE(second->getFailedTasks().empty());
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 7);
    EXPECT_EQ(UserData::getInstance()->getGrandTotalScore(), 4321);
}

TEST_F(DesktopStartSceneTest, AnAnswerWithNoTaskOutMovesNothing) {
    startHost();
    LogCatcher log;
    // Held here: once the round replaces it, the screen is gone unless someone keeps it.
    engine::RefPtr<DesktopStartScene> start = DesktopStartScene::create();
    app_.runScene(start.get());
    // Before the first frame nothing has been asked for.
    start->taskSucceeded();
    start->taskFailed();
    EXPECT_EQ(start->getTask(), Task::TuningData);
    EXPECT_TRUE(start->getFailedTasks().empty());
    ASSERT_TRUE(stepUntil([&] { return start->getTask() == Task::Done; }));
    EXPECT_TRUE(start->getFailedTasks().empty());
}

}  // namespace
