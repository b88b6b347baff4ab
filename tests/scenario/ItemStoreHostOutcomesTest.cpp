// The item store against the desktop host's every answer: from the main menu into the store, a crate
// bought with coins and opened, a coin pack bought with money (granted only when the billing service
// says it was paid, the store waiting meanwhile), the video offer, and back to the menu with what was
// bought in the saved record.

#include <gtest/gtest.h>

#include <string>

#include "Menus/CommonPopup.h"
#include "Menus/CratePurchaseSuccessPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/ModalPopup.h"
#include "Menus/PurchaseScene2.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUD.h"
#include "Quest/QuestTestSupport.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopValue.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/ui/Button.h"
#include "support/CaseName.h"
#include "support/HostScenario.h"
#include "support/ScreenLook.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using test_support::centreOf;
using test_support::HostCase;

constexpr int kSlowFrames = 120;
constexpr int kStartCoins = 1000;
// The shipped tuning data's first crate and first coin pack.
constexpr int kCopperCratePrice = 400;
constexpr int kCopperCrateCopper = 10;
constexpr int kPouchCoins = 1000;

// "Unavailable" is what the desktop flags call a service that answers that it failed.
const HostCase kBillingCases[] = {
    {"Success", Outcome::Success, 1, true, true},        {"Unavailable", Outcome::Failure, 1, true, false},
    {"Offline", Outcome::Offline, 1, true, false},       {"Declined", Outcome::Canceled, 1, true, false},
    {"Slow", Outcome::Success, kSlowFrames, true, true}, {"Silent", Outcome::Silent, 1, false, false},
};
const HostCase kVideoCases[] = {
    {"Success", Outcome::Success, 1, true, true},
    {"Unavailable", Outcome::Failure, 1, true, false},
    {"Slow", Outcome::Success, kSlowFrames, true, true},
};

class ItemStoreHostOutcomesTest : public test_support::HostScenarioTest<HostCase> {
protected:
    ItemStoreHostOutcomesTest() {
        quest_test::clearQuestCatalogues();
        IAPHelper::getInstance()->clearForTests(false);
    }
    ~ItemStoreHostOutcomesTest() override { IAPHelper::getInstance()->clearForTests(true); }

    // The program's start with `service` answering as the case says, up to the main menu, and the
    // menu's store button.
    PurchaseScene2* openStore(Service service) {
        if (!launch(service, GetParam().outcome, GetParam().delayFrames,
                    {{"CoinCount", DesktopValue::ofInt(kStartCoins)},
                     {"NumCopperMateria", DesktopValue::ofInt(0)}}))
            return nullptr;
        MenuScene* menu = settledMenu();
        if (!menu) return nullptr;
        app_.stepSeconds(1.0);
        app_.tap(centreOf(menu->getPurchaseButton()));
        PurchaseScene2* store = waitForScreen<PurchaseScene2>();
        app_.stepFrames(5);
        return store;
    }

    MenuScene* settledMenu() {
        return waitForScreen<MenuScene>(
            [](MenuScene* menu) { return menu->getIslandButton(0) && !ModalPopup::getShown(); });
    }

    template <typename T>
    T* popupOn(PurchaseScene2* store) const {
        return test_support::childOfType<T>(store);
    }

    // The HUD's back button, and the menu it leads to.
    MenuScene* backToTheMenu() {
        app_.tap(centreOf(HUD::getInstance()->getBackButton()));
        return settledMenu();
    }
};

// ---- menu → store → a crate and a coin pack → back -------------------------------------------------

class ItemStoreBillingTest : public ItemStoreHostOutcomesTest {};

TEST_P(ItemStoreBillingTest, ACrateForCoinsThenACoinPackPaidOnlyWhenTheServiceSaysSo) {
    const HostCase& c = GetParam();
    PurchaseScene2* store = openStore(Service::Billing);
    ASSERT_NE(store, nullptr);
    UserData* user = UserData::getInstance();
    ASSERT_EQ(user->getCoinCount(), kStartCoins);
    ASSERT_GE(store->getItems().size(), 1u);
    ASSERT_EQ(static_cast<int>(store->getItems()[0].getPackPrice()), kCopperCratePrice);

    // A crate for coins, opened at once.
    app_.tap(centreOf(store->getBuyButton("buyItem1")));
    app_.stepFrames(2);
    CratePurchaseSuccessPopup* crate = popupOn<CratePurchaseSuccessPopup>(store);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getCrateKind(), 0);
    EXPECT_EQ(user->getCoinCount(), kStartCoins - kCopperCratePrice);
    EXPECT_EQ(user->getNumCopperMateria(), kCopperCrateCopper);
    app_.stepSeconds(0.5);
    app_.tap(centreOf(crate->getOkButton()));
    app_.stepFrames(2);
    EXPECT_EQ(popupOn<CratePurchaseSuccessPopup>(store), nullptr);

    // A coin pack for money.
    const int before = user->getCoinCount();
    app_.tap(centreOf(store->getStoreButton()));
    app_.stepFrames(2);
    app_.tap(centreOf(store->getBuyButton("buyStoreItem1")));
    app_.stepFrames(c.delayFrames / 2);
    if (c.delayFrames > 1 || !c.answered) {
        // Waiting: the indicator up, the buttons locked, nothing granted yet.
        EXPECT_TRUE(store->isBusy());
        EXPECT_NE(store->getActivityIndicator(), nullptr);
        EXPECT_EQ(user->getCoinCount(), before) << "nothing before the answer";
    }
    app_.stepFrames(c.delayFrames + 10);

    EXPECT_EQ(store->isBusy(), !c.answered);
    EXPECT_EQ(store->getActivityIndicator() != nullptr, !c.answered);
    EXPECT_EQ(user->getCoinCount(), before + (c.paid ? kPouchCoins : 0));
    CommonPopup* said = popupOn<CommonPopup>(store);
    if (!c.answered) {
        // The store waits for an answer that never comes: its back button waits too.
        EXPECT_EQ(said, nullptr);
        app_.tap(centreOf(HUD::getInstance()->getBackButton()));
        app_.stepSeconds(1.5);
        EXPECT_EQ(settledScene(), store->getScene());
        return;
    }
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->getKind(), c.paid ? CommonPopup::kPurchaseSuccess : CommonPopup::kPurchaseFailed);
    app_.tap(centreOf(said->getOkButton()));
    app_.stepFrames(2);

    // Back on the menu, the record the host keeps holds the crate, its price and what was paid for.
    ASSERT_NE(backToTheMenu(), nullptr);
    app_.stepFrames(5);
    EXPECT_EQ(storedInt("CoinCount"), before + (c.paid ? kPouchCoins : 0));
    EXPECT_EQ(storedInt("NumCopperMateria"), kCopperCrateCopper);
    EXPECT_EQ(host_->parseManager().unsavedKeys().count("CoinCount"), 0u);
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ItemStoreBillingTest, ::testing::ValuesIn(kBillingCases),
                         test_support::NamedBy<&HostCase::name>());

// ---- the video offer --------------------------------------------------------------------------------

class ItemStoreVideoTest : public ItemStoreHostOutcomesTest {};

TEST_P(ItemStoreVideoTest, TheVideoPaysItsCoinsOnlyWhenOneWasWatched) {
    const HostCase& c = GetParam();
    engine::testing::RecordingAlerts alerts;
    PurchaseScene2* store = openStore(Service::Video);
    ASSERT_NE(store, nullptr);
    UserData* user = UserData::getInstance();
    app_.tap(centreOf(store->getVideoButton()));
    app_.stepFrames(c.delayFrames / 2);
    EXPECT_EQ(user->getCoinCount(), kStartCoins) << "not before the end";
    app_.stepFrames(c.delayFrames + 10);
    const int paid = c.paid ? ChartboostHelper::kVideoRewardCoins : 0;
    EXPECT_EQ(user->getCoinCount(), kStartCoins + paid);
    EXPECT_EQ(alerts.sawMessageContaining(ChartboostHelper::kSorryMessage), c.answered && !c.paid);
    app_.stepSeconds(1.2);
    EXPECT_EQ(HUD::getInstance()->getDisplayedCoins(), kStartCoins + paid);

    // The coins are in the cloud object; the next save carries them.
    ASSERT_NE(backToTheMenu(), nullptr);
    EXPECT_EQ(storedInt("CoinCount"), kStartCoins + paid);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ItemStoreVideoTest, ::testing::ValuesIn(kVideoCases),
                         test_support::NamedBy<&HostCase::name>());

}  // namespace
