// The round's own screens against the desktop host's every answer: a returning player's round opens
// with the power-up screen, whose video pays meteors only when one was watched; in the round the pause
// panel links Facebook and pays its reward only when the link worked, and keeps the player's coins in
// the saved record.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Menus/MenuScene.h"
#include "Menus/PauseScreen.h"
#include "Menus/PowerupPurchase.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/FacebookHelper.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/DesktopValue.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/ScreenLook.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using test_support::centreOf;

constexpr int kPatienceFrames = 60 * 30;
constexpr int kSlowFrames = 120;

struct HostCase {
    const char* name;
    Outcome outcome;
    int delayFrames;
    bool answered;  // the host answers at all
    bool paid;      // and the answer pays
};

// Printed by name, in test listings and failures.
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const ::testing::TestParamInfo<HostCase>& info) {
    return info.param.name;
}

const HostCase kCases[] = {
    {"Success", Outcome::Success, 1, true, true},        {"Failure", Outcome::Failure, 1, true, false},
    {"Offline", Outcome::Offline, 1, true, false},       {"Silent", Outcome::Silent, 1, false, false},
    {"Slow", Outcome::Success, kSlowFrames, true, true},
};

class RoundScreensHostOutcomesTest : public ::testing::TestWithParam<HostCase> {
protected:
    RoundScreensHostOutcomesTest() {
        HUD::destroyInstanceForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        options_.setTuningDir(desktoptest::shippedTuningDir());
        // A player who has played before: welcomed once, every tutorial seen, so the round opens with
        // the power-up screen and nothing else comes in the way.
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        for (int id = 0; id < kTutorialCount; ++id)
            TutorialManager::getInstance()->setTutorialAsShown(static_cast<TutorialID>(id));
    }
    ~RoundScreensHostOutcomesTest() override {
        if (host_) host_->uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // The program's start with `service` answering as the case says: splash, loading, the main menu,
    // and the first island's round, which opens with the power-up screen.
    GameplayScene* startRound(Service service) {
        DesktopOptions::Plan plan;
        plan.outcome = GetParam().outcome;
        plan.delayFrames = GetParam().delayFrames;
        options_.setPlan(service, plan);
        host_ = std::make_unique<DesktopHost>(options_);
        host_->install();
        if (!delegate_.applicationDidFinishLaunching()) return nullptr;
        MenuScene* menu = nullptr;
        stepUntil([&] {
            engine::Scene* shown = settledScene();
            menu = shown && !shown->getChildren().empty()
                       ? dynamic_cast<MenuScene*>(shown->getChildren().front())
                       : nullptr;
            return menu && menu->getIslandButton(0);
        });
        if (!menu) return nullptr;
        app_.stepSeconds(1.0);
        app_.tap(centreOf(menu->getIslandButton(0)));
        GameplayScene* round = nullptr;
        stepUntil([&] {
            round = dynamic_cast<GameplayScene*>(settledScene());
            return round && round->getPowerupPurchase();
        });
        return round;
    }

    engine::Scene* settledScene() const {
        engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<engine::TransitionFade*>(shown) ? nullptr : shown;
    }

    template <typename Pred>
    bool stepUntil(Pred done) {
        for (int i = 0; i < kPatienceFrames; ++i) {
            if (done()) return true;
            app_.stepFrames(1);
        }
        return done();
    }

    int storedInt(const std::string& key) const {
        int32_t value = -1;
        const auto& fields = host_->parseManager().gameObjectFields();
        if (auto it = fields.find(key); it != fields.end()) it->second.toInt(value);
        return value;
    }

    engine::testing::TestApp app_;
    DesktopOptions options_;
    std::unique_ptr<DesktopHost> host_;
    AppDelegate delegate_;
};

// ---- the power-up screen's video ----------------------------------------------------------------

class ShopVideoOutcomeTest : public RoundScreensHostOutcomesTest {};

TEST_P(ShopVideoOutcomeTest, TheVideoPaysMeteorsOnlyWhenOneWasWatched) {
    const HostCase& c = GetParam();
    engine::testing::RecordingAlerts alerts;
    GameplayScene* round = startRound(Service::Video);
    ASSERT_NE(round, nullptr);
    PowerupPurchase* shop = round->getPowerupPurchase();
    app_.stepFrames(10);
    const int bombs = UserData::getInstance()->getNumBombPowerUps();
    auto* count = dynamic_cast<engine::ui::Text*>(
        shop->getBuyButton(kPowerupMeteorStrike)->getChildByName("powerupCount"));
    ASSERT_NE(count, nullptr);

    app_.tap(centreOf(shop->getVideoButton()));
    app_.stepFrames(c.delayFrames / 2);
    if (c.delayFrames > 1) {
        EXPECT_EQ(UserData::getInstance()->getNumBombPowerUps(), bombs) << "not before the end";
    }
    app_.stepFrames(c.delayFrames + 10);

    const int paid = c.paid ? 2 : 0;
    EXPECT_EQ(UserData::getInstance()->getNumBombPowerUps(), bombs + paid);
    EXPECT_EQ(count->getString(), std::to_string(bombs + paid)) << "the screen shows what the player has";
    // A video that could not be shown says so; one that never answers says nothing.
    const bool sorry = c.answered && !c.paid;
    EXPECT_EQ(!alerts.alerts().empty(), sorry);
    if (sorry) {
        EXPECT_TRUE(alerts.sawMessageContaining(ChartboostHelper::kSorryMessage));
    }

    // The round starts whatever the video did, and the record the shop saved holds the meteors.
    app_.tap(centreOf(shop->getSkipButton()));
    ASSERT_TRUE(stepUntil([&] { return round->getBoard() && round->getBoard()->isGoOver(); }));
    app_.stepFrames(5);
    EXPECT_EQ(storedInt("NumBombPowerUps"), bombs + paid);
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ShopVideoOutcomeTest, ::testing::ValuesIn(kCases), caseName);

// ---- the pause panel's Facebook link ------------------------------------------------------------

class PauseFacebookOutcomeTest : public RoundScreensHostOutcomesTest {};

TEST_P(PauseFacebookOutcomeTest, TheRewardIsPaidAndSavedOnlyWhenTheLinkWorked) {
    const HostCase& c = GetParam();
    GameplayScene* round = startRound(Service::Facebook);
    ASSERT_NE(round, nullptr);
    app_.stepFrames(10);
    app_.tap(centreOf(round->getPowerupPurchase()->getSkipButton()));
    ASSERT_TRUE(stepUntil([&] { return round->getBoard() && round->getBoard()->isInputEnabled(); }));

    app_.tap(centreOf(HUD::getInstance()->getPauseButton()));
    PauseScreen* panel = round->getPauseScreen();
    ASSERT_NE(panel, nullptr);
    engine::ui::Button* fb = panel->getButton("fbButton");
    ASSERT_TRUE(fb && fb->isVisible());
    const int coins = UserData::getInstance()->getCoinCount();
    const int reward = FacebookHelper::getInstance()->getFBLoginCoinReward();
    ASSERT_GT(reward, 0);

    app_.tap(centreOf(fb));
    EXPECT_TRUE(panel->isTouchLocked());
    app_.stepFrames(c.delayFrames / 2);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins) << "nothing before the answer";
    app_.stepFrames(c.delayFrames + 10);

    EXPECT_EQ(panel->isTouchLocked(), !c.answered);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins + (c.paid ? reward : 0));
    EXPECT_EQ(fb->isVisible(), !c.paid);
    if (c.paid) {
        // In the cloud object and saved.
        EXPECT_EQ(storedInt("CoinCount"), coins + reward);
        EXPECT_EQ(host_->parseManager().unsavedKeys().count("CoinCount"), 0u);
    } else if (host_->parseManager().gameObjectFields().count("CoinCount")) {
        EXPECT_EQ(storedInt("CoinCount"), coins);
    }
    if (!c.answered) return;  // the panel waits for an answer that never comes

    // Back to the round: the play button (in the Facebook button's place once linked) slides the
    // panel out and the clock runs again.
    const int left = round->getCountdown()->getTimeRemaining();
    app_.tap(centreOf(panel->getButton("playButton")));
    app_.stepSeconds(0.6);
    EXPECT_EQ(round->getPauseScreen(), nullptr);
    EXPECT_FALSE(round->areElementsPaused());
    app_.stepSeconds(2.0);
    EXPECT_LT(round->getCountdown()->getTimeRemaining(), left);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PauseFacebookOutcomeTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
