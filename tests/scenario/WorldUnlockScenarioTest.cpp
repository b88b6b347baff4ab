// A locked world bought from the main menu, against the desktop host's every answer: from the start of
// the program to the menu, a swipe to the fourth island, its unlock popup, and either the world bought
// at once, or the out-of-coins offer, its coin pack bought through the billing service (or not), and back
// on the popup; the menu then shows the island open, and the stored record holds what was spent and
// bought whatever the cloud save answered.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/ModalPopup.h"
#include "Objectives/TutorialManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "Player/WorldUnlockPopup.h"
#include "PrimaryRound/HUD.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/DesktopValue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "support/ScreenLook.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using test_support::centreOf;

constexpr int kPatienceFrames = 60 * 30;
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

class WorldUnlockScenarioTest : public ::testing::TestWithParam<UnlockCase> {
protected:
    WorldUnlockScenarioTest() {
        HUD::destroyInstanceForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        options_.setTuningDir(desktoptest::shippedTuningDir());
        // A player who has played before: welcomed once, every tutorial seen.
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        for (int id = 0; id < kTutorialCount; ++id)
            TutorialManager::getInstance()->setTutorialAsShown(static_cast<TutorialID>(id));
    }
    ~WorldUnlockScenarioTest() override {
        if (host_) host_->uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // The program's start with the case's plan, up to the main menu.
    MenuScene* startToMenu() {
        const UnlockCase& c = GetParam();
        DesktopOptions::Plan plan;
        plan.outcome = c.outcome;
        plan.delayFrames = c.delayFrames;
        options_.setPlan(c.service, plan);
        host_ = std::make_unique<DesktopHost>(options_);
        host_->parseManager().setNewObjectFields({{"CoinCount", DesktopValue::ofInt(c.coins)}});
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
        if (menu) app_.stepSeconds(1.0);
        return menu;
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
        for (engine::Node* child : popup->getChildren())
            if (auto* offer = dynamic_cast<CoinSaleScene*>(child)) return offer;
        return nullptr;
    }

    const DesktopValue* stored(const std::string& key) const {
        const auto& fields = host_->parseManager().gameObjectFields();
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }
    int storedInt(const std::string& key) const {
        int32_t value = -1;
        if (const DesktopValue* v = stored(key)) v->toInt(value);
        return value;
    }
    std::string storedText(const std::string& key) const {
        std::string text;
        if (const DesktopValue* v = stored(key)) v->toString(text);
        return text;
    }

    engine::testing::TestApp app_;
    DesktopOptions options_;
    std::unique_ptr<DesktopHost> host_;
    AppDelegate delegate_;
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
                         [](const ::testing::TestParamInfo<UnlockCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
