// A locked world bought from the main menu, against the desktop host's every answer: from the start of
// the program to the menu, a swipe to the fourth island, its unlock popup, and either the world bought
// at once, or the out-of-coins offer, its coin pack bought through the billing service (or not), and back
// on the popup; the menu then shows the island open, and the stored record holds what was spent and
// bought whatever the cloud save answered.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/ModalPopup.h"
#include "Player/UserData.h"
#include "Player/WorldUnlockPopup.h"
#include "PrimaryRound/HUD.h"
#include "desktop/DesktopValue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "support/CaseName.h"
#include "support/HostScenario.h"
#include "support/ScreenLook.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using test_support::centreOf;

constexpr int kSlowFrames = 120;
// World index 3 (the fourth island) opens for 5,000 coins in the shipped tuning; the out-of-coins offer
// for that sells the 6,000-coin pack.
constexpr int kWorld = 3;
constexpr int kPrice = 5000;
constexpr int kPackCoins = 6000;

struct UnlockCase {
    const char* name;
    int coins;        // the player's coins at the start
    Service service;  // the host service the case plans
    Outcome outcome;
    int delayFrames;
    bool answered;  // the billing service answers at all
    bool bought;    // the world ends up bought
};

// Printed by name, in test listings and failures.
void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << c.name;
}

const UnlockCase kCases[] = {
    {"EnoughCoins", 6000, Service::Save, Outcome::Success, 1, true, true},
    {"EnoughCoinsSaveFails", 6000, Service::Save, Outcome::Failure, 1, true, true},
    {"EnoughCoinsSaveOffline", 6000, Service::Save, Outcome::Offline, 1, true, true},
    {"ShortThenCoinsBought", 4000, Service::Billing, Outcome::Success, 1, true, true},
    {"ShortThenCoinsBoughtSlowly", 4000, Service::Billing, Outcome::Success, kSlowFrames, true, true},
    {"ShortAndThePurchaseFails", 4000, Service::Billing, Outcome::Failure, 1, true, false},
    {"ShortAndBillingOffline", 4000, Service::Billing, Outcome::Offline, 1, true, false},
    {"ShortAndBillingSilent", 4000, Service::Billing, Outcome::Silent, 1, false, false},
};

class WorldUnlockScenarioTest : public test_support::HostScenarioTest<UnlockCase> {
protected:
    // The program's start with the case's plan, up to the main menu.
    MenuScene* startToMenu() {
        const UnlockCase& c = GetParam();
        if (!launch(c.service, c.outcome, c.delayFrames, {{"CoinCount", DesktopValue::ofInt(c.coins)}}))
            return nullptr;
        MenuScene* menu = waitForScreen<MenuScene>([](MenuScene* m) { return m->getIslandButton(0); });
        if (menu) app_.stepSeconds(1.0);
        return menu;
    }

    // A finger's swipe to the next page, as a player turns the islands.
    void swipeToNextPage(MenuScene* menu) {
        const engine::Vec2 middle = centreOf(menu->getPageView());
        app_.drag(engine::Vec2(middle.x + 250.f, middle.y), engine::Vec2(middle.x - 250.f, middle.y), 12);
        app_.stepSeconds(1.0);
    }

    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        app_.tap(centreOf(node));
        app_.stepFrames(1);
    }

    static CoinSaleScene* offerOn(engine::Node* popup) {
        return test_support::childOfType<CoinSaleScene>(popup);
    }
};

TEST_P(WorldUnlockScenarioTest, ALockedIslandsWorldIsBoughtOrLeftLockedAndTheMenuShowsWhich) {
    const UnlockCase& c = GetParam();
    MenuScene* menu = startToMenu();
    ASSERT_NE(menu, nullptr);
    UserData* user = UserData::getInstance();
    ASSERT_EQ(user->getCoinCount(), c.coins);
    ASSERT_FALSE(user->getIsworldUnlocked(static_cast<QuestStage>(kWorld)));

    for (int page = 0; page < kWorld; ++page) swipeToNextPage(menu);
    ASSERT_EQ(menu->getCurrentPage(), kWorld);
    engine::ui::Button* locked = menu->getIslandButton(kWorld);
    ASSERT_NE(locked, nullptr);
    engine::WeakPtr<engine::ui::Button> lockedAlive(locked);
    press(locked);
    WorldUnlockPopup* popup = WorldUnlockPopup::getShown();
    ASSERT_NE(popup, nullptr);
    engine::WeakPtr<WorldUnlockPopup> popupAlive(popup);
    EXPECT_EQ(static_cast<int>(popup->getWorld()), kWorld);
    app_.stepSeconds(1.2);
    ASSERT_NE(popup->getBuyButton(), nullptr);
    EXPECT_EQ(popup->getBuyButton()->getTitleText(), std::to_string(kPrice));
    press(popup->getBuyButton());

    if (c.coins < kPrice) {
        // Too few coins: the offer over the popup, nothing spent.
        ASSERT_NE(popupAlive.get(), nullptr);
        CoinSaleScene* offer = offerOn(popup);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getCoinsOffered(), kPackCoins);
        EXPECT_EQ(user->getCoinCount(), c.coins);
        engine::WeakPtr<CoinSaleScene> offerAlive(offer);
        app_.tap(centreOf(offer->getBuyButton()));
        EXPECT_TRUE(offer->isBusy()) << "waiting for the billing service";
        app_.stepFrames(c.delayFrames + 5);
        if (!c.answered) {
            // The service never answers: the offer waits and grants nothing; every button is ignored.
            app_.stepSeconds(5.0);
            ASSERT_NE(offerAlive.get(), nullptr);
            EXPECT_TRUE(offer->isBusy());
            // Neither a touch above the message box nor the popup's own coin button is heard.
            app_.tap(engine::Vec2(200.f, engine::Director::getInstance()->getVisibleSize().height - 150.f));
            app_.stepFrames(1);
            press(popup->getBuyButton());
            app_.stepSeconds(1.0);
            ASSERT_NE(popupAlive.get(), nullptr);
            ASSERT_NE(offerAlive.get(), nullptr);
            EXPECT_TRUE(offer->isBusy());
            EXPECT_EQ(WorldUnlockPopup::getShown(), popup);
            EXPECT_EQ(user->getCoinCount(), c.coins);
            EXPECT_EQ(menu->getIslandButton(kWorld), locked);
            return;
        }
        // The purchase's result on the popup, then back to it.
        CommonPopup* result = dynamic_cast<CommonPopup*>(ModalPopup::getShown());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getKind(), c.bought ? CommonPopup::kPurchaseSuccess : CommonPopup::kPurchaseFailed);
        press(result->getOkButton());
        ASSERT_NE(popupAlive.get(), nullptr) << "the unlock popup is still there to buy from";
        EXPECT_EQ(offerAlive.get(), nullptr);
        EXPECT_EQ(offerOn(popup), nullptr);
        EXPECT_EQ(user->getCoinCount(), c.coins + (c.bought ? kPackCoins : 0));
        if (c.bought) {
            press(popup->getBuyButton());
        } else {
            // Left without buying: a touch above the message box.
            app_.tap(engine::Vec2(200.f, engine::Director::getInstance()->getVisibleSize().height - 150.f));
            app_.stepFrames(1);
        }
    }

    EXPECT_EQ(popupAlive.get(), nullptr);
    EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
    app_.stepSeconds(0.6);
    const int coinsLeft = c.coins + (c.coins < kPrice && c.bought ? kPackCoins : 0) - (c.bought ? kPrice : 0);
    EXPECT_EQ(user->getCoinCount(), coinsLeft);
    EXPECT_EQ(user->getIsworldUnlocked(static_cast<QuestStage>(kWorld)), c.bought);
    engine::Node* page = menu->getPageView()->getPages()[kWorld];
    EXPECT_EQ(page->getChildByName(MenuScene::kLockIconName)->isVisible(), !c.bought);
    if (c.bought) {
        EXPECT_EQ(lockedAlive.get(), nullptr);
        ASSERT_NE(menu->getIslandButton(kWorld), nullptr);
        EXPECT_EQ(menu->getRays()->getColor(), MenuScene::worldColour(kWorld));
    } else {
        EXPECT_EQ(menu->getIslandButton(kWorld), locked);
    }
    // What the player spent and bought is in the stored record, however the cloud save answered.
    EXPECT_EQ(storedInt("CoinCount"), coinsLeft);
    const std::string worlds = storedText("PurchaseUnlockWorlds");
    EXPECT_EQ(worlds.size() >= 2 && worlds.compare(worlds.size() - 2, 2, ",3") == 0, c.bought) << worlds;

    // The island now plays its world, or still opens the popup.
    const int lives = user->getLivesCount();
    ASSERT_GT(lives, 0);
    press(menu->getIslandButton(kWorld));
    if (c.bought) {
        EXPECT_EQ(user->getLivesCount(), lives - 1);
        EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
    } else {
        EXPECT_EQ(user->getLivesCount(), lives);
        EXPECT_NE(WorldUnlockPopup::getShown(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WorldUnlockScenarioTest, ::testing::ValuesIn(kCases),
                         test_support::NamedBy<&UnlockCase::name>());

}  // namespace
