// The power-up purchase screen on its own: prices, locks and counts, buying for coins, the pages, the
// power-up tutorial, and leaving with what was bought.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/PowerupPurchase.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/RevmobHelper.h"
#include "RewardsAndPacks/RevmobJni.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/AnalyticsEvents.h"
#include "support/OverlayTest.h"
#include "support/ScreenLook.h"

namespace {

using engine::testing::TestApp;
using engine::testing::TestAppOptions;

// Prices 100, 150, …, 350; the meteor and extra time are open from the start, the tile power-ups from
// levels 2 to 5.
constexpr const char* kPowerUpsSection = R"([
    {"name": "Meteor Strike", "description": "", "coinPrice": 100, "unlockLevel": 0, "value": 1},
    {"name": "Timer", "description": "", "coinPrice": 150, "unlockLevel": 0, "value": 10},
    {"name": "Neat Freak", "description": "", "coinPrice": 200, "unlockLevel": 2, "value": 0},
    {"name": "Paint Ball", "description": "", "coinPrice": 250, "unlockLevel": 3, "value": 0},
    {"name": "Picky Eater", "description": "", "coinPrice": 300, "unlockLevel": 4, "value": 0},
    {"name": "Gold Rush", "description": "", "coinPrice": 350, "unlockLevel": 5, "value": 0}
])";

using Tracked = test_support::AnalyticsEvent;

using test_support::centreOf;

// Opens the shop over a touch-counting floor, with a small catalogue and a record that can afford
// and use everything in it. Tests change the record before openShop(), then buy through tapBuy(),
// which turns to the right page first. What a purchase did is read in four places: the record, the
// shop's own texts and mask, the copy in the cloud object, and the analytics events.
class PowerupPurchaseTest : public test_support::OverlayTest {
protected:
    explicit PowerupPurchaseTest(TestAppOptions options = {}) : OverlayTest(options) {}

    void SetUp() override {
        // The catalogue is shared by the whole program. It is emptied before the test's own prices
        // go in, and again in TearDown(), so no test sees another's.
        PowerUpManager::clearCatalogueForTests();
        Json::Value section;
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // prices.
        ASSERT_TRUE(Json::Reader().parse(kPowerUpsSection, section));
        PowerUpManager::initPowerUpDataFromGameData(section);
        user->setCoinCount(1'250);
        // The highest unlock level in the catalogue is 5, so all six are open unless a test lowers
        // the level.
        user->setCurrentLevel(5);
        user->setXPOnCurrLevel(0);
        user->setNumBombPowerUps(3);
        user->setNumTimerPowerUps(1);
        // These four are held as a yes or no and not as a number, unlike the bombs and timers
        // above. Clearing them makes each one buyable again.
        for (auto set : {&UserData::setNumNeatFreakPowerUps, &UserData::setNumPaintBallPowerUps,
                         &UserData::setNumPickyEaterPowerUps, &UserData::setNumGoldRushPowerUps})
            (user->*set)(false);
        user->setHintsStatus(true);
        // Marked as seen so that its overlay does not cover the shop and swallow the taps. The
        // tutorial test sets the mark itself for each case.
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialPowerUps);

        showFloor();
    }
    void TearDown() override {
        OverlayTest::TearDown();
        PowerUpManager::clearCatalogueForTests();
    }

    // Adds the shop above the floor, lets one frame pass, then empties the recorded sounds, host
    // calls and events, so a test sees only what happens after opening. Returns null if creation
    // failed; callers check for it.
    PowerupPurchase* openShop() {
        PowerupPurchase* shop = PowerupPurchase::create();
        EXPECT_NE(shop, nullptr);
        if (shop) scene->addChild(shop, 20);
        app.stepFrames(1);
        app.audio().clear();
        cloud.host().clearCalls();
        events.clear();
        return shop;
    }

    // Turns to the page of `type` the way a player does, with the arrows.
    void showPageOf(PowerupPurchase* shop, PowerupType type) {
        const int page = PowerupPurchase::pageOfType(type);
        // At most one of the two loops runs, depending on which side of the current page the
        // target lies. On the right page already, neither does and nothing is tapped.
        while (shop->getPageView()->getCurrentPageIndex() < page) {
            app.tap(centreOf(shop->getRightButton()));
            // The turn is animated. The index is read again only after it has had time to settle,
            // or the next tap could come too early.
            app.stepSeconds(0.4);
        }
        while (shop->getPageView()->getCurrentPageIndex() > page) {
            app.tap(centreOf(shop->getLeftButton()));
            app.stepSeconds(0.4);
        }
    }

    // The page has to be turned first, as the shop sells only what is on the page in view.
    void tapBuy(PowerupPurchase* shop, PowerupType type) {
        showPageOf(shop, type);
        app.tap(centreOf(shop->getBuyButton(type)));
    }

    // The coin offer lying on the shop, or null if there is none. Only direct children are
    // searched.
    static CoinSaleScene* offerOn(PowerupPurchase* shop) {
        for (engine::Node* child : shop->getChildren())
            if (auto* offer = dynamic_cast<CoinSaleScene*>(child)) return offer;
        return nullptr;
    }

    // Whether the record holds this tile power-up. Meteors and timers are counted, so they fall to
    // the default and always give false; tests read their numbers directly.
    static bool stockFlag(PowerupType type) {
        UserData* u = UserData::getInstance();
        switch (type) {
            case kPowerupNeatFreak:
                return u->getNumNeatFreakPowerUps();
            case kPowerupPaintBall:
                return u->getNumPaintBallPowerUps();
            case kPowerupPickyEater:
                return u->getNumPickyEaterPowerUps();
            case kPowerupGoldRush:
                return u->getNumGoldRushPowerUps();
            default:
                return false;
        }
    }

    // Collects the events the game reports. openShop() empties it, and tests compare it with a
    // whole list, so an extra event or a different order fails as well.
    test_support::AnalyticsEvents events;
};

// ---- what the screen shows --------------------------------------------------------------------------

TEST_F(PowerupPurchaseTest, PricesLocksAndCountsComeFromTheCatalogueAndTheRecord) {
    user->setCurrentLevel(3);  // neat freak and paint ball open, picky eater and gold rush not yet
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // The record's 1250 coins, shown with a thousands separator.
    EXPECT_EQ(shop->getCoinText()->getString(), "1,250");
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 0);
    // There is no page before the first, so the arrow that would lead there is hidden.
    EXPECT_FALSE(shop->getLeftButton()->isVisible());
    EXPECT_TRUE(shop->getRightButton()->isVisible());

    // What each button must show to a player on level 3. `open` decides both whether the button
    // works and whether the lock is hidden.
    struct Expect {
        PowerupType type;
        const char* price;
        bool open;
        const char* count;  // null: no stock shown
        const char* unlock;
    };
    const Expect expected[] = {
        {kPowerupMeteorStrike, "100", true, "3", "Unlocks at level 0"},
        {kPowerupTimer, "150", true, "1", "Unlocks at level 0"},
        {kPowerupNeatFreak, "200", true, nullptr, "Unlocks at level 2"},
        {kPowerupPaintBall, "250", true, nullptr, "Unlocks at level 3"},
        {kPowerupPickyEater, "300", false, nullptr, "Unlocks at level 4"},
        {kPowerupGoldRush, "350", false, nullptr, "Unlocks at level 5"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(static_cast<int>(e.type));
        engine::ui::Button* buy = shop->getBuyButton(e.type);
        ASSERT_NE(buy, nullptr);
        // The price is checked as a number and as the button's title, since the two could drift
        // apart.
        EXPECT_EQ(shop->getPrice(e.type), std::stoi(e.price));
        EXPECT_EQ(buy->getTitleText(), e.price);
        // Reaching the level is enough: the paint ball unlocks at 3 and is open to this player on
        // level 3, while the picky eater at 4 is not.
        EXPECT_EQ(buy->isEnabled(), e.open);
        // A child that is missing or is no text gives null here, and the assertions below stop the
        // test before it is used.
        auto* count = dynamic_cast<engine::ui::Text*>(buy->getChildByName("powerupCount"));
        auto* holder = buy->getChildByName("powerupCountHolder");
        auto* lock = buy->getChildByName("powerupLock");
        auto* unlock = dynamic_cast<engine::ui::Text*>(buy->getChildByName("unlockText"));
        ASSERT_NE(count, nullptr);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(lock, nullptr);
        ASSERT_NE(unlock, nullptr);
        EXPECT_EQ(count->isVisible(), e.count != nullptr);
        EXPECT_EQ(holder->isVisible(), e.count != nullptr);
        // A null count means that no stock is shown, so there is no text to compare.
        if (e.count) {
            EXPECT_EQ(count->getString(), e.count);
        }
        // Checked for the open ones too: the text is filled in from the catalogue either way and
        // only its visibility depends on the level.
        EXPECT_EQ(unlock->getString(), e.unlock);
        EXPECT_EQ(lock->isVisible(), !e.open);
        EXPECT_EQ(unlock->isVisible(), !e.open);
    }
}

TEST_F(PowerupPurchaseTest, TheArrowsTurnThePagesAndFollowThem) {
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    app.tap(centreOf(shop->getRightButton()));
    EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    // Gives the page time to settle before the index and the arrows are read.
    app.stepSeconds(0.4);
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(shop->getLeftButton()->isVisible());
    // Index 1 is the last page, so now the right arrow is the one that hides.
    EXPECT_FALSE(shop->getRightButton()->isVisible());

    // A sideways drag turns back like the arrow does.
    const engine::Vec2 middle = centreOf(shop->getPageView());
    // A finger moving 300 points to the right pulls the previous page into view. Nobody touches an
    // arrow here, so the arrows must follow the page and not their own taps.
    app.drag(middle, middle + engine::Vec2(300, 0), 10);
    app.stepSeconds(0.4);
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(shop->getLeftButton()->isVisible());
    EXPECT_TRUE(shop->getRightButton()->isVisible());
}

// ---- buying -------------------------------------------------------------------------------------------

TEST_F(PowerupPurchaseTest, ExactlyThePriceBuysAndLeavesNoCoins) {
    // `source` is the event a purchase must report, and `mask` the bit it adds to the shop's mask.
    // The two stock power-ups add none.
    struct Case {
        PowerupType type;
        eventType source;
        int mask;
    };
    const Case cases[] = {
        {kPowerupMeteorStrike, kEventPowerUpSourceMeteor, 0},
        {kPowerupTimer, kEventPowerUpSourceTimeExt, 0},
        {kPowerupNeatFreak, kEventPowerUpSourceCross, 1},
        {kPowerupPaintBall, kEventPowerUpSourceChangeColor, 2},
        {kPowerupPickyEater, kEventPowerUpSourceRemoveColor, 4},
        {kPowerupGoldRush, kEventPowerUpSourceBonusGold, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Works because the enum counts from 0 in the order of the catalogue: the timer is 1 and
        // costs 100 + 50 = 150, gold rush is 5 and costs 100 + 250 = 350.
        const int price = 100 + 50 * static_cast<int>(c.type);
        // The boundary case: having exactly the price must be enough and leave 0, not bring up the
        // coin offer.
        user->setCoinCount(price);
        user->setNumBombPowerUps(3);
        user->setNumTimerPowerUps(1);
        PowerupPurchase* shop = openShop();
        ASSERT_NE(shop, nullptr);

        tapBuy(shop, c.type);
        EXPECT_EQ(user->getCoinCount(), 0);
        EXPECT_EQ(shop->getCoinText()->getString(), "0");
        // The coins spent are reported first, with the price as the amount, then the power-up
        // gained, with an amount of 1.
        const std::vector<Tracked> reported = {{kEventCoinSink, "PowerUpPurchase", price},
                                               {c.source, "PowerUpPurchase", 1}};
        EXPECT_EQ(events, reported);
        EXPECT_EQ(shop->getBoughtMask(), c.mask);
        // Both counts are checked for every type, so a purchase that raised the wrong stock would
        // show. A meteor takes 3 to 4 and leaves the timers at 1.
        EXPECT_EQ(user->getNumBombPowerUps(), c.type == kPowerupMeteorStrike ? 4 : 3);
        EXPECT_EQ(user->getNumTimerPowerUps(), c.type == kPowerupTimer ? 2 : 1);
        if (c.mask) {
            EXPECT_TRUE(stockFlag(c.type));
            EXPECT_FALSE(shop->getBuyButton(c.type)->isEnabled());
            // The button must look spent as well as refuse taps; these are two separate
            // properties.
            EXPECT_FALSE(shop->getBuyButton(c.type)->isBright());
        } else {
            // The stock shown on the button follows.
            auto* count =
                dynamic_cast<engine::ui::Text*>(shop->getBuyButton(c.type)->getChildByName("powerupCount"));
            EXPECT_EQ(count->getString(), c.type == kPowerupMeteorStrike ? "4" : "2");
        }
        // Copied into the cloud object, not yet saved.
        ASSERT_TRUE(cloud.has("CoinCount"));
        EXPECT_EQ(cloud.get("CoinCount").asInt(), 0);
        // Buying only updates the copy. The save is made on leaving the screen, which the skip
        // test checks.
        EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 0u);

        shop->removeFromParent();
        app.stepFrames(1);
        // A tile power-up still marked as owned would carry over into the next case, so the four
        // are cleared as in SetUp().
        for (auto set : {&UserData::setNumNeatFreakPowerUps, &UserData::setNumPaintBallPowerUps,
                         &UserData::setNumPickyEaterPowerUps, &UserData::setNumGoldRushPowerUps})
            (user->*set)(false);
    }
}

TEST_F(PowerupPurchaseTest, TilePowerUpsSellOnceARoundAndTheStockOnesWhileTheCoinsLast) {
    // Adds up to 1050: one neat freak, one gold rush, one paint ball, two meteors, and 50 that are
    // not enough for a third.
    user->setCoinCount(200 + 350 + 250 + 2 * 100 + 50);
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);

    tapBuy(shop, kPowerupNeatFreak);
    tapBuy(shop, kPowerupGoldRush);
    // Neat freak is bit 1 and gold rush bit 8, together 9.
    EXPECT_EQ(shop->getBoughtMask(), 9);
    tapBuy(shop, kPowerupPaintBall);
    // 1050 - 200 - 350 - 250 = 250 coins should be left here; the repeated attempts below must not
    // change that.
    const int afterPaint = user->getCoinCount();
    // The paint ball's button is spent: a second tap, or a second purchase by any way, takes nothing.
    tapBuy(shop, kPowerupPaintBall);
    // Called directly, this goes past the disabled button, so the refusal has to come from the
    // purchase itself.
    EXPECT_FALSE(shop->buyPowerup(kPowerupPaintBall));
    EXPECT_EQ(user->getCoinCount(), afterPaint);
    // The paint ball's bit 2 joins the 9 and makes 11, and the repeated attempts add nothing.
    EXPECT_EQ(shop->getBoughtMask(), 9 | 2);

    tapBuy(shop, kPowerupMeteorStrike);
    tapBuy(shop, kPowerupMeteorStrike);
    EXPECT_EQ(user->getNumBombPowerUps(), 5);
    // The two meteors took 200 of the 250.
    EXPECT_EQ(user->getCoinCount(), 50);

    // The third meteor is 50 coins short: the coin shop's offer on top, nothing deducted, nothing given.
    events.clear();
    // Shows that no offer was up before, so the one found below was brought by the tap that
    // follows.
    EXPECT_EQ(offerOn(shop), nullptr);
    tapBuy(shop, kPowerupMeteorStrike);
    EXPECT_EQ(user->getCoinCount(), 50);
    EXPECT_EQ(user->getNumBombPowerUps(), 5);
    EXPECT_TRUE(events.empty());
    CoinSaleScene* offer = offerOn(shop);
    ASSERT_NE(offer, nullptr);
    // The same screen can also be opened for lives; here it has to be the coin version.
    EXPECT_FALSE(offer->isLivesMode());
    // It covers the shop: a buy button under it takes no touch.
    app.tap(centreOf(shop->getBuyButton(kPowerupMeteorStrike)));
    EXPECT_EQ(user->getNumBombPowerUps(), 5);
    // Coins bought there show on the shop at once.
    user->setCoinCount(user->getCoinCount() + 500);
    // The record was changed behind the shop's back. One frame is all it gets to notice and show
    // 50 + 500.
    app.stepFrames(1);
    EXPECT_EQ(shop->getCoinText()->getString(), "550");
}

TEST_F(PowerupPurchaseTest, ALockedPowerUpIsSilentEvenWithCoinsToSpare) {
    // One level below the 2 that the neat freak asks for, with 1250 coins against a price of 200,
    // so only the lock can stop the purchase.
    user->setCurrentLevel(1);
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    showPageOf(shop, kPowerupNeatFreak);
    // Turning the page pressed an arrow, which makes a sound of its own. It has to go before
    // silence can be checked.
    app.audio().clear();
    app.tap(centreOf(shop->getBuyButton(kPowerupNeatFreak)));
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    EXPECT_FALSE(shop->buyPowerup(kPowerupNeatFreak));
    EXPECT_EQ(user->getCoinCount(), 1'250);
    EXPECT_EQ(shop->getBoughtMask(), 0);
    EXPECT_FALSE(user->getNumNeatFreakPowerUps());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(offerOn(shop), nullptr);
    // Locked and short of coins alike: no offer for what cannot be bought.
    user->setCoinCount(0);
    // Called directly again, with the lock and the lack of coins both in the way. The lock has to
    // win, as being short of coins would bring up the offer.
    EXPECT_FALSE(shop->buyPowerup(kPowerupNeatFreak));
    EXPECT_EQ(offerOn(shop), nullptr);
}

TEST_F(PowerupPurchaseTest, AButtonOfAPageOutOfViewBuysNothing) {
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getPageView()->getCurrentPageIndex(), 0);
    // Gold rush is unlocked and affordable, so its page being out of view is the only reason left
    // to refuse. The timer is then tried from the other page for the same reason.
    EXPECT_FALSE(shop->buyPowerup(kPowerupGoldRush));
    showPageOf(shop, kPowerupGoldRush);
    EXPECT_FALSE(shop->buyPowerup(kPowerupTimer));
    EXPECT_EQ(user->getCoinCount(), 1'250);
    EXPECT_EQ(user->getNumTimerPowerUps(), 1);
    EXPECT_TRUE(events.empty());
}

// ---- tutorial 6 -------------------------------------------------------------------------------------

TEST_F(PowerupPurchaseTest, ThePowerUpTutorialIsForAPlayerWithExperienceOnALevelAndOnlyOnce) {
    // `marked` is whether the tutorial counts as seen after the shop has opened, `overlay` whether
    // it is really put on the screen. They differ when hints are off, and when it was seen before.
    struct Case {
        const char* what;
        int level;
        int xp;
        bool hints;
        bool alreadyShown;
        bool marked;
        bool overlay;
    };
    const Case cases[] = {
        {"experience on level 3, hints on", 3, 40, true, false, true, true},
        {"hints off: marked all the same", 3, 40, false, false, true, false},
        {"no experience on the level yet", 3, 0, true, false, false, false},
        {"level 0", 0, 40, true, false, false, false},
        {"seen before", 3, 40, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overrides the mark that SetUp() made, and the one left by the case before, since opening
        // the shop may set it.
        engine::StoredSettings::getInstance()->setBoolForKey(TutorialManager::shownKey(kTutorialPowerUps),
                                                             c.alreadyShown);
        user->setCurrentLevel(c.level);
        user->setXPOnCurrLevel(c.xp);
        user->setHintsStatus(c.hints);
        PowerupPurchase* shop = openShop();
        ASSERT_NE(shop, nullptr);
        // Only the case with the overlay closes the shop by itself, so the end of the loop needs
        // to know whether it still exists.
        engine::WeakPtr<PowerupPurchase> alive(shop);
        EXPECT_EQ(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialPowerUps), c.marked);
        EXPECT_EQ(shop->getTutorial() != nullptr, c.overlay);
        if (c.overlay) {
            // It covers the shop until OK; then the shop takes touches again.
            Tutorial* overlay = shop->getTutorial();
            // Being a child of the shop, the overlay lies on top of it and goes away with it.
            EXPECT_EQ(overlay->getParent(), shop);
            // Time for the overlay to come to rest before anything is tapped; the same wait after
            // OK lets it leave.
            app.stepSeconds(1.0);
            app.tap(centreOf(shop->getSkipButton()));
            // The tap on the skip button was caught by the overlay above it.
            EXPECT_FALSE(shop->isDismissed());
            app.tap(centreOf(overlay->getOkButton()));
            app.stepSeconds(1.0);
            EXPECT_EQ(shop->getTutorial(), nullptr);
            app.tap(centreOf(shop->getSkipButton()));
            EXPECT_EQ(alive.get(), nullptr) << "PLAY! takes the shop away";
        }
        // Null when the skip button has already taken the shop away; otherwise it is removed here
        // so that the next case starts with none.
        if (PowerupPurchase* left = alive.get()) left->removeFromParent();
        app.stepFrames(1);
    }
}

// ---- leaving ------------------------------------------------------------------------------------------

TEST_F(PowerupPurchaseTest, SkipSavesTheRecordAndTakesTheScreenAway) {
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    engine::WeakPtr<PowerupPurchase> alive(shop);
    tapBuy(shop, kPowerupNeatFreak);
    // Buying made calls of its own. Dropping them means that the single save counted below belongs
    // to leaving.
    cloud.host().clearCalls();
    app.audio().clear();

    app.tap(centreOf(shop->getSkipButton()));
    EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 1u);
    // The saved object must hold the purchase made before leaving, not just the state the shop was
    // opened with.
    EXPECT_EQ(cloud.get("NumNeatFreakPowerUps").asBool(), true);
    app.stepFrames(2);
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(PowerupPurchaseTest, NothingBeneathHearsATouch) {
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Two opposite corners, 5 points in from the edge, and the middle of the popup: touches must
    // be stopped beside the popup as well as on it.
    for (engine::Vec2 p : {engine::Vec2(5, 5), engine::Vec2(visible.width - 5, visible.height - 5),
                           centreOf(shop->getPopupBG())})
        app.tap(p);
    EXPECT_EQ(floor->began, 0);
    // A tap beside the popup is swallowed but does not close the shop.
    EXPECT_FALSE(shop->isDismissed());
}

TEST_F(PowerupPurchaseTest, TheVideosMeteorsShowOnTheScreenAndALateRewardReachesNoScreenThatIsGone) {
    // Stands in for the activity that plays the video. The test decides when the video ends by
    // calling RMVideoCallback itself, which needs the native callbacks registered below.
    engine::testing::TestHost& activity = app.host("AppActivity");
    activity.addMethod("ShowRevMobRewardedVideo", "()V");
    RevmobJni::registerNativeCallbacks();
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Kept across the first reward to show that this same label is updated. It belongs to the shop
    // and must not be used once the shop is gone.
    auto* bombs = dynamic_cast<engine::ui::Text*>(
        shop->getBuyButton(kPowerupMeteorStrike)->getChildByName("powerupCount"));
    ASSERT_NE(bombs, nullptr);
    ASSERT_EQ(bombs->getString(), "3");

    app.tap(centreOf(shop->getVideoButton()));
    EXPECT_EQ(app.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    EXPECT_EQ(activity.callCount("ShowRevMobRewardedVideo"), 1u);
    // Watched to the end: two meteors, on the screen at once.
    ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative("AppActivity.RMVideoCallback", {}));
    // The 3 from SetUp() and the 2 from the video.
    EXPECT_EQ(user->getNumBombPowerUps(), 5);
    EXPECT_EQ(bombs->getString(), "5");
    EXPECT_FALSE(shop->isDismissed());

    // The player starts the round before a second video's answer: the screen is gone, the reward is
    // paid all the same and nothing else hears of it.
    app.tap(centreOf(shop->getVideoButton()));
    // Leaves while the second request is still unanswered, which is the order the rest of the test
    // depends on.
    app.tap(centreOf(shop->getSkipButton()));
    app.stepFrames(2);
    // The helper must have let go of the shop by now, or the answer below would call into a screen
    // that no longer exists.
    EXPECT_FALSE(RevmobHelper::getInstance()->hasRewardCallback());
    ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative("AppActivity.RMVideoCallback", {}));
    // 5 + 2: the reward goes into the record without needing the shop.
    EXPECT_EQ(user->getNumBombPowerUps(), 7);
}

// ---- what it looks like ---------------------------------------------------------------------------

class PowerupPurchaseLookTest : public PowerupPurchaseTest,
                                public ::testing::WithParamInterface<engine::Size> {
protected:
    // Hands the frame size to the app before it starts; the rest of the fixture is set up as in
    // the other tests.
    PowerupPurchaseLookTest() : PowerupPurchaseTest(test_support::optionsForFrame(GetParam())) {}
};

TEST_P(PowerupPurchaseLookTest, BothPagesFitTheFrameAndDraw) {
    // On level 3 the last two are still locked, and buying the neat freak takes the 430 coins to
    // 230. The pictures so hold open, locked and spent buttons.
    user->setCurrentLevel(3);
    user->setCoinCount(430);
    PowerupPurchase* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tapBuy(shop, kPowerupNeatFreak);
    test_support::expectOnScreen(shop->getPopupBG());

    // The purchase left the shop on page 1, so that one is drawn first and the shop is then turned
    // back to page 0.
    for (int page : {1, 0}) {
        showPageOf(shop, page == 1 ? kPowerupNeatFreak : kPowerupMeteorStrike);
        // Pages count from 0 in the code and from 1 in the file names, so page 0 is compared with
        // the picture named page1.
        test_support::expectScreenshot(app, "powerup_purchase_page" + std::to_string(page + 1) + "_" +
                                                test_support::frameName(GetParam()) + ".png");
    }
}

// Both pages are drawn for each of the three frames, which makes six pictures in all.
INSTANTIATE_TEST_SUITE_P(Frames, PowerupPurchaseLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame,
                                           test_support::kWideFrame),
                         test_support::frameParamName);

}  // namespace
