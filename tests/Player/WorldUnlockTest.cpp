// The world unlock screens against the shipped tuning data: what the popup's check list shows, buying a
// world with enough coins and with too few (the out-of-coins offer), closing by a touch outside the
// message box, the new-world screen's picture, price and buttons, and how both look on the tall and the
// small frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/ModalPopup.h"
#include "Online/AnalyticsManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "Player/WorldNewUnlock.h"
#include "Player/WorldUnlockPopup.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "support/AnalyticsEvents.h"
#include "support/ScreenLook.h"
#include "support/ScriptedBackend.h"
#include "support/TouchFloor.h"

namespace {

using engine::testing::TestApp;
using test_support::centreOf;
using test_support::ScriptedBackend;

// The shipped "World" section: levels 1, 4, 8, 12, 16, 20, 25 and prices 0, 1,500, 3,000, 5,000,
// 8,000, 12,000, 18,000 coins; the generals are 11 + the world's index.
constexpr int kWorld3Price = 5000;
// The constants number worlds from zero, as the price and level lists do, while the QuestStage
// names start at World1. World3 here is therefore the stage called kQuestStageWorld4: entry 3 of
// the lists, level 12 and 5,000 coins.
constexpr int kWorld3Level = 12;
// Entry 5 of the same price list, which the tests open as kQuestStageWorld6.
constexpr int kWorld6Price = 12000;

// Stands in for the screen that wants to hear of a purchase. Both unlock screens take it as target
// and selector, and the tests read the counter to see whether the callback ran, and how often.
class Completion : public engine::Ref {
public:
    void bought() { ++calls; }
    int calls = 0;
};

// Shared ground for every test here: a running app, a scripted backend that has delivered the
// tuning, a player with nothing, and a scene with a touch-recording node at the bottom. Tests put
// one of the two unlock screens over that node, press something, then compare the player's data,
// the backend calls, the analytics events and the callback counter.
class WorldUnlockTest : public ::testing::Test {
protected:
    // The options have a default so that plain tests run on the standard frame, while the look
    // tests pass in a frame size. The backend is built from app_, so app_ must stay declared
    // before it.
    explicit WorldUnlockTest(engine::testing::TestAppOptions options = {}) : app_(options), backend_(app_) {}

    // The singletons outlive a single test, so whatever an earlier one left in them is cleared
    // before anything is set up. The order matters: the catalogues are emptied first and the
    // tuning delivered afterwards, since clearing later would throw away the prices and levels the
    // tests rely on.
    void SetUp() override {
        HUD::destroyInstanceForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        IAPHelper::getInstance()->clearForTests(true);
        backend_.deliverTuning();
        UserData* user = UserData::getInstance();
        // The poorest starting point: no coins, level 1, first stage, no worlds bought. Each test
        // raises just what it needs, so a ticked box or a purchase can be traced to its own lines.
        user->setCoinCount(0);
        user->setCurrentLevel(1);
        user->setPlayerStageProgress(kQuestStageWorld1);
        user->setPurchaseUnlockWorlds("");
        user->setSelectedStage(kQuestStageWorld1);
        scene_ = engine::Scene::create();
        // Lies in the scene at the default depth, below the screens that are added at depth 10.
        // Its began count stays at zero as long as the screen on top keeps the touches to itself.
        floor_ = test_support::TouchFloor::create();
        scene_->addChild(floor_);
        app_.runScene(scene_.get());
        app_.stepFrames(1);
        completion_ = engine::RefPtr<Completion>(new Completion);
        completion_->release();  // the RefPtr holds the only reference
    }
    void TearDown() override {
        // A picture or sound that could not be found fails the test even if its own checks passed.
        // Calling front() is fine with an empty list, because gtest evaluates the streamed message
        // only when the check fails.
        EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
        IAPHelper::getInstance()->clearForTests(true);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // The popup for world `world`, risen into view.
    WorldUnlockPopup* openPopup(QuestStage world) {
        // This must come before create(): the popup is handed no world, so the selected stage is
        // the way the requested one reaches it.
        UserData::getInstance()->setSelectedStage(world);
        WorldUnlockPopup* popup = WorldUnlockPopup::create();
        if (!popup) return nullptr;
        popup->initWithCharacter();
        popup->purchaseBtnCallback(completion_.get(), callfunc_selector(Completion::bought));
        scene_->addChild(popup, 10);
        // Long enough for the rise to end, so that callers measure resting positions and tap
        // buttons where they finally lie.
        app_.stepSeconds(1.2);
        popup_ = popup;
        return popup;
    }
    // Unlike the popup, this screen is told its world directly, and the selected stage is left
    // alone. One frame is enough here before callers look at it.
    WorldNewUnlock* openNewWorld(QuestStage world) {
        WorldNewUnlock* screen = WorldNewUnlock::create();
        if (!screen) return nullptr;
        screen->initContentsForWorld(world);
        screen->purchaseBtnCallback(completion_.get(), callfunc_selector(Completion::bought));
        scene_->addChild(screen, 10);
        app_.stepFrames(1);
        return screen;
    }
    // Taps the node and runs one more frame, so that closings and callbacks have taken effect when
    // the caller checks them. The null check is fatal for this helper alone: it returns from
    // press(), and the calling test carries on after the recorded failure.
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }
    // The coin shop's offer laid over `screen`, or null.
    static CoinSaleScene* offerOn(engine::Node* screen) {
        return test_support::childOfType<CoinSaleScene>(screen);
    }
    // Goes through the recorded saves in order and keeps the value of the latest one for the
    // bought-worlds key. The result is empty if no such save was made, so a missing save shows up
    // as a mismatch with the expected list.
    std::string savedWorlds() {
        std::string last;
        for (const auto& call : backend_.parse().calls("saveStringValueInUserGameObject"))
            if (call.args.at(0).asString() == "PurchaseUnlockWorlds") last = call.args.at(1).asString();
        return last;
    }

    TestApp app_;
    ScriptedBackend backend_;
    engine::RefPtr<engine::Scene> scene_;
    test_support::TouchFloor* floor_ = nullptr;
    engine::RefPtr<Completion> completion_;
    engine::WeakPtr<WorldUnlockPopup> popup_;
    test_support::AnalyticsEvents events_;
};

// ---- what the popup shows ---------------------------------------------------------------------------

TEST_F(WorldUnlockTest, ThePopupListsTheLevelAndTheGeneralAndTicksWhatIsDone) {
    struct Case {
        const char* what;
        int level;
        QuestStage progress;
        bool levelTicked;
        bool generalTicked;
    };
    // The popup is opened for entry 3, which needs level 12. Level 11 leaves the first box empty
    // and 12 ticks it, so the bound is inclusive. The general's box is empty at progress World3
    // and ticked from World4, the stage of the world itself. The two middle rows show that neither
    // box depends on the other.
    const Case cases[] = {
        {"neither done", 3, kQuestStageWorld1, false, false},
        {"the level reached, the general not yet beaten", kWorld3Level, kQuestStageWorld3, true, false},
        {"the general's progress there, the level not", kWorld3Level - 1, kQuestStageWorld4, false, true},
        {"both beyond what is needed", kWorld3Level + 5, kQuestStageWorld6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserData::getInstance()->setCurrentLevel(c.level);
        UserData::getInstance()->setPlayerStageProgress(c.progress);
        WorldUnlockPopup* popup = openPopup(kQuestStageWorld4);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getWorld(), kQuestStageWorld4);
        // Fatal on purpose: the texts and the price checked below come from these lists, so with
        // other tuning the later failures would only be noise.
        ASSERT_EQ(popup->getUnlockPrice(), (std::vector<int>{0, 1500, 3000, 5000, 8000, 12000, 18000}));
        ASSERT_EQ(popup->getUnlockLevel(), (std::vector<int>{1, 4, 8, 12, 16, 20, 25}));
        EXPECT_EQ(popup->getTitle()->getString(), "To Unlock this world:");
        EXPECT_EQ(popup->getLevelText()->getString(), "Reach Level 12");
        // The general of the world itself (enemy id 11 + 3).
        EXPECT_EQ(popup->getGeneralText()->getString(), "Defeat General Suffar");
        EXPECT_EQ(popup->getLevelCheckBox()->isSelected(), c.levelTicked);
        EXPECT_EQ(popup->getGeneralCheckBox()->isSelected(), c.generalTicked);
        // The box reports progress and is not an input, so a tap must not be able to tick it.
        EXPECT_FALSE(popup->getLevelCheckBox()->isTouchEnabled());
        ASSERT_NE(popup->getBuyButton(), nullptr);
        EXPECT_EQ(popup->getBuyButton()->getTitleText(), "5000");
        EXPECT_EQ(popup->getUnlockForText()->getString(), "Unlock For ");
        // The popup has to be gone before the next case opens its own, or two would lie in the
        // scene at once.
        popup->dismissPopup();
        app_.stepFrames(1);
    }
}

TEST_F(WorldUnlockTest, TheBoxRisesUnderVezedWithItsRowsInOrderAndOnlyTheFirstFiveWorldsAreForSale) {
    // Starts at 1 because the first world costs nothing and has no unlock to offer.
    for (int w = 1; w < kQuestStageCount; ++w) {
        SCOPED_TRACE(w);
        WorldUnlockPopup* popup = openPopup(static_cast<QuestStage>(w));
        ASSERT_NE(popup, nullptr);
        engine::Sprite* box = popup->getMessageBox();
        ASSERT_NE(box, nullptr);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        // Risen from just below the window to 220 points above its bottom edge.
        EXPECT_NEAR(box->getBoundingBox().getMinY(), 220.f, 0.5f);
        EXPECT_FLOAT_EQ(box->getPositionX(), visible.width / 2);
        auto* shade = dynamic_cast<engine::Sprite*>(popup->getChildByName(WorldUnlockPopup::kShadeName));
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(shade->getOpacity(), 200);
        EXPECT_EQ(shade->getColor(), engine::Color3B::BLACK);
        ASSERT_NE(popup->getDragon(), nullptr);
        EXPECT_EQ(popup->getDragon()->getPosition(),
                  engine::Vec2(visible.width * 0.8f, visible.height * 0.5f));
        EXPECT_EQ(popup->getDragon()->getOpacity(), 255);
        // Title, the two checks, the separator, then the price row: each below the one before, all in
        // the box, none over another.
        const float h = box->getContentSize().height;
        // Y grows upwards, so the offsets are taken from the box's top edge and a larger one means
        // a lower row: 70, 130, 190, then 260 for the separator.
        EXPECT_FLOAT_EQ(popup->getTitle()->getPositionY(), h - 70.f);
        EXPECT_FLOAT_EQ(popup->getLevelCheckBox()->getPositionY(), h - 130.f);
        EXPECT_FLOAT_EQ(popup->getGeneralCheckBox()->getPositionY(), h - 190.f);
        EXPECT_FLOAT_EQ(popup->getSeparator()->getPositionY(), h - 260.f);
        // Kept in top-to-bottom order, because the loop below compares a row with the one just
        // before it. The check boxes are left out, their heights having been checked above.
        std::vector<engine::Node*> rows = {popup->getTitle(), popup->getLevelText(), popup->getGeneralText(),
                                           popup->getSeparator()};
        // Stages 1 to 4 get a buy button and its label; from 5 on both getters return null, so
        // they may be used only inside this branch.
        const bool forSale = w < 5;
        EXPECT_EQ(popup->getBuyButton() != nullptr, forSale);
        EXPECT_EQ(popup->getUnlockForText() != nullptr, forSale);
        if (forSale) {
            rows.push_back(popup->getBuyButton());
            EXPECT_FALSE(test_support::overlap(test_support::screenBox(popup->getUnlockForText()),
                                               test_support::screenBox(popup->getBuyButton())));
        }
        const engine::Rect inBox = test_support::screenBox(box);
        // Two opposite corners are enough: if the lowest-left and highest-right points of an
        // upright rectangle are inside the box, all of it is.
        for (size_t i = 0; i < rows.size(); ++i) {
            const engine::Rect r = test_support::screenBox(rows[i]);
            EXPECT_TRUE(inBox.containsPoint({r.getMinX(), r.getMinY()}) &&
                        inBox.containsPoint({r.getMaxX(), r.getMaxY()}))
                << "row " << i << " leaves the box";
            if (i > 0) {
                EXPECT_FALSE(test_support::overlap(r, test_support::screenBox(rows[i - 1]))) << i;
            }
        }
        // Vezed is drawn clear of the box he speaks from.
        EXPECT_GE(popup->getDragon()->getBoundingBox().getMaxY() - 122.f, inBox.getMaxY());
        popup->dismissPopup();
        app_.stepFrames(1);
    }
}

// ---- buying -----------------------------------------------------------------------------------------

TEST_F(WorldUnlockTest, World3ForFiveThousandCoins) {
    struct Case {
        const char* what;
        int coins;
        bool bought;
    };
    // The three cases surround the price of 5,000. With 4,000 the purchase is refused, 6,000
    // leaves 1,000, and exactly 5,000 goes through and leaves 0, so having the price itself counts
    // as enough.
    for (const Case& c : {Case{"4,000 coins: the offer for 5,000", 4000, false},
                          Case{"6,000 coins: bought, 1,000 kept", 6000, true},
                          Case{"exactly the price", kWorld3Price, true}}) {
        SCOPED_TRACE(c.what);
        UserData* user = UserData::getInstance();
        user->setCoinCount(c.coins);
        // Starting with one entry makes the outcome tell appending from overwriting: a purchase
        // has to give "0,3", not "3".
        user->setPurchaseUnlockWorlds("0");
        completion_->calls = 0;
        WorldUnlockPopup* popup = openPopup(kQuestStageWorld4);
        ASSERT_NE(popup, nullptr);
        ASSERT_FALSE(user->getIsworldUnlocked(kQuestStageWorld4));
        // Turns null once the popup is destroyed, which is how its closing is observed. After a
        // successful purchase the raw pointer dangles and must not be used.
        engine::WeakPtr<WorldUnlockPopup> alive(popup);
        // Opening the popup may leave records of its own. Emptying all three here means the counts
        // below belong to the button press.
        events_.clear();
        app_.audio().clear();
        backend_.parse().clearCalls();

        press(popup->getBuyButton());
        // Checked before the cases part, since the click is heard whether or not the purchase
        // succeeds.
        EXPECT_EQ(app_.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
        if (!c.bought) {
            ASSERT_NE(alive.get(), nullptr) << "the popup stays";
            CoinSaleScene* offer = offerOn(popup);
            ASSERT_NE(offer, nullptr);
            EXPECT_FALSE(offer->isLivesMode());
            // The first of the store's packs that gives more than the price.
            EXPECT_GT(offer->getCoinsOffered(), kWorld3Price);
            // A refused purchase must leave no trace: coins, bought list, events, backend saves
            // and callback counter are all as they were before the press.
            EXPECT_EQ(user->getCoinCount(), c.coins);
            EXPECT_EQ(user->getPurchaseUnlockWorlds(), "0");
            EXPECT_TRUE(events_.empty());
            EXPECT_EQ(backend_.asked("saveGameObjectEventually"), 0u);
            EXPECT_EQ(completion_->calls, 0);
            // The offer closed, the popup is still there to buy from.
            press(offer->getCloseButton());
            EXPECT_EQ(offerOn(popup), nullptr);
            ASSERT_NE(alive.get(), nullptr);
            popup->dismissPopup();
            app_.stepFrames(1);
            continue;
        }
        EXPECT_EQ(alive.get(), nullptr) << "the popup goes";
        EXPECT_EQ(user->getCoinCount(), c.coins - kWorld3Price);
        EXPECT_EQ(user->getPurchaseUnlockWorlds(), "0,3");
        EXPECT_TRUE(user->getIsworldUnlocked(kQuestStageWorld4));
        // The list sent to the backend has to match the one in memory, or the purchase would be
        // lost when the player's data is loaded again.
        EXPECT_EQ(savedWorlds(), "0,3");
        EXPECT_EQ(backend_.asked("saveGameObjectEventually"), 1u);
        EXPECT_EQ(completion_->calls, 1);
        // Fatal because the next line indexes the first event. A single entry also shows that the
        // spending was not reported twice.
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0], (test_support::AnalyticsEvent{kEventCoinSink, "WorldUnlock", kWorld3Price}));
    }
}

// Pins down the format of the bought list. A purchase appends a comma and the index even to an
// empty list, giving ",3", and a second one adds the same index again, giving ",3,3". Reading the
// list has to cope with both the empty first entry and the repeat.
TEST_F(WorldUnlockTest, AWorldBoughtAgainIsNamedAgainAndStillReadsAsBought) {
    UserData* user = UserData::getInstance();
    user->setCoinCount(kWorld3Price);
    user->setPurchaseUnlockWorlds("");
    WorldUnlockPopup* popup = openPopup(kQuestStageWorld4);
    ASSERT_NE(popup, nullptr);
    press(popup->getBuyButton());
    EXPECT_EQ(user->getPurchaseUnlockWorlds(), ",3");
    EXPECT_TRUE(user->getIsworldUnlocked(kQuestStageWorld4));
    // The first purchase used up the whole balance, so the second needs a new one.
    user->setCoinCount(kWorld3Price);
    popup = openPopup(kQuestStageWorld4);
    ASSERT_NE(popup, nullptr);
    press(popup->getBuyButton());
    EXPECT_EQ(user->getPurchaseUnlockWorlds(), ",3,3");
    EXPECT_TRUE(user->getIsworldUnlocked(kQuestStageWorld4));
    EXPECT_EQ(completion_->calls, 2);
}

TEST_F(WorldUnlockTest, TheNewWorldScreenShowsTheWorldsPictureAndSellsItForItsPrice) {
    UserData* user = UserData::getInstance();
    // One coin short, 11,999, brings the offer; 12,250 buys the world and leaves the 250 checked
    // at the end.
    for (int coins : {kWorld6Price - 1, kWorld6Price + 250}) {
        SCOPED_TRACE(coins);
        user->setCoinCount(coins);
        user->setPurchaseUnlockWorlds("4");
        completion_->calls = 0;
        WorldNewUnlock* screen = openNewWorld(kQuestStageWorld6);
        ASSERT_NE(screen, nullptr);
        engine::WeakPtr<WorldNewUnlock> alive(screen);
        EXPECT_EQ(screen->getWorldImage()->getTextureFile(), "WorldNewUnlock/world6.png");
        EXPECT_EQ(screen->getPrice(), kWorld6Price);
        EXPECT_EQ(screen->getCoinButton()->getTitleText(), "12000");
        EXPECT_EQ(screen->getShade()->getOpacity(), 200);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_EQ(screen->getPopupBG()->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
        events_.clear();
        press(screen->getCoinButton());
        if (coins < kWorld6Price) {
            ASSERT_NE(alive.get(), nullptr);
            ASSERT_NE(offerOn(screen), nullptr);
            EXPECT_EQ(user->getCoinCount(), coins);
            EXPECT_EQ(user->getPurchaseUnlockWorlds(), "4");
            EXPECT_EQ(completion_->calls, 0);
            // The refused round leaves the screen open, so it is taken down by hand, and the
            // offer, being its child, goes with it. The round that buys needs no such step because
            // the screen closes itself.
            screen->removeFromParent();
            app_.stepFrames(1);
            continue;
        }
        EXPECT_EQ(alive.get(), nullptr);
        EXPECT_EQ(user->getCoinCount(), 250);
        EXPECT_EQ(user->getPurchaseUnlockWorlds(), "4,5");
        EXPECT_EQ(completion_->calls, 1);
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0], (test_support::AnalyticsEvent{kEventCoinSink, "WorldUnlock", kWorld6Price}));
    }
}

TEST_F(WorldUnlockTest, TheNewWorldScreensCloseButtonLeavesWithoutBuying) {
    // More than the dearest world costs, so an unchanged balance shows that closing does not buy,
    // not merely that the player could not pay.
    UserData::getInstance()->setCoinCount(50000);
    WorldNewUnlock* screen = openNewWorld(kQuestStageWorld7);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getWorldImage()->getTextureFile(), "WorldNewUnlock/world7.png");
    engine::WeakPtr<WorldNewUnlock> alive(screen);
    app_.audio().clear();
    press(screen->getCloseButton());
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(app_.audio().timesPlayed("SFX/buttonPress.wav"), 1u);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 50000);
    EXPECT_EQ(UserData::getInstance()->getPurchaseUnlockWorlds(), "");
    EXPECT_EQ(completion_->calls, 0);
    // The press was taken by the screen and did not fall through to what lies under it.
    EXPECT_EQ(floor_->began, 0);
}

// ---- touches ----------------------------------------------------------------------------------------

TEST_F(WorldUnlockTest, ATouchOutsideTheMessageBoxClosesThePopupAndNothingBelowHearsIt) {
    // Plenty of coins, so that a touch wrongly taken as a purchase would show in the balance.
    UserData::getInstance()->setCoinCount(100000);
    WorldUnlockPopup* popup = openPopup(kQuestStageWorld3);
    ASSERT_NE(popup, nullptr);
    engine::WeakPtr<WorldUnlockPopup> alive(popup);
    const engine::Rect box = popup->getMessageBox()->getBoundingBox();

    // Inside the box but off the button: it stays.
    app_.tap(engine::Vec2(box.getMinX() + 20.f, box.getMaxY() - 20.f));
    app_.stepFrames(1);
    ASSERT_NE(alive.get(), nullptr);
    // The static getter follows the popup's life: it gives this one while it is open and null
    // after the closing touch below.
    EXPECT_EQ(WorldUnlockPopup::getShown(), popup);

    // Above it: gone, nothing bought, nothing under it touched.
    app_.tap(engine::Vec2(box.getMidX(), box.getMaxY() + 200.f));
    app_.stepFrames(1);
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100000);
    EXPECT_EQ(completion_->calls, 0);
    EXPECT_EQ(floor_->began, 0);
}

// ---- the look ---------------------------------------------------------------------------------------

class WorldUnlockLookTest : public WorldUnlockTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    // The frame has to be known when the base class builds the app, before SetUp runs. GetParam()
    // can already be used here because gtest sets the parameter before it constructs the fixture.
    WorldUnlockLookTest() : WorldUnlockTest(test_support::optionsForFrame(GetParam())) {}
};

TEST_P(WorldUnlockLookTest, BothScreensLieOnTheScreenWithTheirTextsApart) {
    // Goes into both picture names, so that each frame is compared with its own reference image.
    const std::string frame = test_support::frameName(GetParam());
    // Level 12 with progress still at the first stage ticks the level's box and leaves the
    // general's empty, so one picture covers both states.
    UserData::getInstance()->setCurrentLevel(kWorld3Level);
    WorldUnlockPopup* popup = openPopup(kQuestStageWorld4);
    ASSERT_NE(popup, nullptr);
    test_support::expectOnScreen(popup->getMessageBox());
    test_support::expectScreenshot(app_, "world-unlock-popup-" + frame + ".png");
    // Cleared away first, or the popup would show in the second screen's picture.
    popup->dismissPopup();
    app_.stepFrames(1);

    WorldNewUnlock* screen = openNewWorld(kQuestStageWorld6);
    ASSERT_NE(screen, nullptr);
    test_support::expectOnScreen(screen->getPopupBG());
    EXPECT_FALSE(test_support::overlap(test_support::screenBox(screen->getWorldImage()),
                                       test_support::screenBox(screen->getCoinButton())));
    EXPECT_FALSE(test_support::overlap(test_support::screenBox(screen->getWorldImage()),
                                       test_support::screenBox(screen->getCloseButton())));
    test_support::expectScreenshot(app_, "world-new-unlock-" + frame + ".png");
}

// Runs the look test once per frame size, with the frame's name in the test's name so that a
// failure tells which size broke.
INSTANTIATE_TEST_SUITE_P(Frames, WorldUnlockLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame,
                                           test_support::kWideFrame),
                         test_support::frameParamName);

}  // namespace
