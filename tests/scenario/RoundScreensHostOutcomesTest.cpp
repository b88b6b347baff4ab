// The round's own screens against the desktop host's every answer: a returning player's round opens
// with the power-up screen, whose video pays meteors only when one was watched; in the round the pause
// panel links Facebook and pays its reward only when the link worked, and keeps the player's coins in
// the saved record.

#include <gtest/gtest.h>

#include <string>

#include "Menus/MenuScene.h"
#include "Menus/PauseScreen.h"
#include "Menus/PowerupPurchase.h"
#include "Online/FacebookHelper.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "desktop/DesktopParseManager.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/CaseName.h"
#include "support/HostScenario.h"
#include "support/ScreenLook.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using test_support::centreOf;
using test_support::HostCase;

constexpr int kSlowFrames = 120;

const HostCase kCases[] = {
    {"Success", Outcome::Success, 1, true, true},        {"Failure", Outcome::Failure, 1, true, false},
    {"Offline", Outcome::Offline, 1, true, false},       {"Silent", Outcome::Silent, 1, false, false},
    {"Slow", Outcome::Success, kSlowFrames, true, true},
};

class RoundScreensHostOutcomesTest : public test_support::HostScenarioTest<HostCase> {
protected:
    // The program's start with `service` answering as the case says: splash, loading, the main menu,
    // and the first island's round, which opens with the power-up screen.
    GameplayScene* startRound(Service service) {
        if (!launch(service, GetParam().outcome, GetParam().delayFrames)) return nullptr;
        MenuScene* menu = waitForScreen<MenuScene>([](MenuScene* m) { return m->getIslandButton(0); });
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

INSTANTIATE_TEST_SUITE_P(Outcomes, ShopVideoOutcomeTest, ::testing::ValuesIn(kCases),
                         test_support::NamedBy<&HostCase::name>());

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

INSTANTIATE_TEST_SUITE_P(Outcomes, PauseFacebookOutcomeTest, ::testing::ValuesIn(kCases),
                         test_support::NamedBy<&HostCase::name>());

}  // namespace
