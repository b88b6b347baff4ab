// The coin shop's offer: the pack chosen for a need, buying coins through billing (success, failure, the
// wait), buying lives with coins or the nested coins offer, the quest button's state, closing. And the
// crate result popup.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/CratePurchaseSuccessPopup.h"
#include "Menus/MenuTestSupport.h"
#include "Online/AnalyticsManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "RewardsAndPacks/PurchasePack.h"
#include "Shell/CustomActivityIndicator.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/AnalyticsEvents.h"
#include "support/ScreenLook.h"
#include "support/ScriptedBackend.h"
#include "support/TouchFloor.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using test_support::ScriptedBackend;

// Five store packs of 5, 12, 25, 65 and 140 coins.
const char* const kSmallPacks = R"({"InApp": {"iap_store": [
    {"ProductIdentifier": "coins.5", "PackName": "A few", "Description": "", "PackPrice": 0.99, "rewardJSON": {"coins": 5}},
    {"ProductIdentifier": "coins.12", "PackName": "Some", "Description": "", "PackPrice": 1.99, "rewardJSON": {"coins": 12}},
    {"ProductIdentifier": "coins.25", "PackName": "Many", "Description": "", "PackPrice": 2.99, "rewardJSON": {"coins": 25}},
    {"ProductIdentifier": "coins.65", "PackName": "Lots", "Description": "", "PackPrice": 4.99, "rewardJSON": {"coins": 65}},
    {"ProductIdentifier": "coins.140", "PackName": "Heaps", "Description": "", "PackPrice": 9.99, "rewardJSON": {"coins": 140}}],
  "coin_store": []}})";

// Gives each test its own app, scripted backend and running scene, and drives the popups only by
// taps and by billing answers. UserData, IAPHelper, BillingPlugin and ParseAdapter are reached
// through globals and outlive a test, so SetUp puts them in a known state before the scene runs,
// and TearDown clears the billing and pending-call parts again.
class CoinSaleSceneTest : public ::testing::Test {
protected:
    // The options exist for the look tests, which need the app built at a given frame size; the
    // other tests take the default.
    explicit CoinSaleSceneTest(engine::testing::TestAppOptions options = {})
        : app_(options), backend_(app_) {}

    void SetUp() override {
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        IAPHelper::getInstance()->clearForTests(true);
        // IAPHelper is handed the inner "InApp" object, not the whole document. This must follow
        // clearForTests, which would otherwise drop the packs just loaded.
        IAPHelper::getInstance()->initInAppDataFromGameDataJsonValue(parse(kSmallPacks)["InApp"]);
        BillingPlugin::setListener(IAPHelper::getInstance());
        BillingPlugin::registerNativeCallbacks();
        // The scripted billing host only records the calls to these two methods. Nothing answers a
        // purchase until a test calls answerPurchase, which is how the waiting state can be looked
        // at.
        billing_ = &app_.host(BillingPlugin::kHostClass);
        billing_->addMethod("purchase", "(Ljava/lang/String;)V");
        billing_->addMethod("finishTransaction", "(Ljava/lang/String;)V");
        UserData* user = UserData::getInstance();
        // Coins and lives start at zero, so the totals the tests compare are exactly what was
        // granted.
        user->setCoinCount(0);
        user->setLivesCount(0);
        // No weapon is equipped. It has to be -1, since 0 is a real weapon and would enable the
        // quest button.
        user->setWeaponEquipped(static_cast<Weapons>(-1));
        scene_ = engine::Scene::create();
        // The floor lies under the offers, which are added at z-order 10, and counts the touches
        // that get past them.
        floor_ = test_support::TouchFloor::create();
        scene_->addChild(floor_);
        app_.runScene(scene_.get());
        app_.stepFrames(1);
    }
    // Runs before the members are destroyed, so app_ is still alive while the listener is taken
    // away and the shared state is cleared.
    void TearDown() override {
        BillingPlugin::setListener(nullptr);
        IAPHelper::getInstance()->clearForTests(true);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    }

    static Json::Value parse(const char* text) {
        Json::Value v;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        reader->parse(text, text + std::char_traits<char>::length(text), &v, &errors);
        return v;
    }

    // Puts an offer on the scene the way the game would meet it. With lives set, amount is the
    // number of lives sold and price their cost in coins; otherwise amount is the coins needed and
    // price is ignored. The scene keeps the offer, so the returned pointer is dead once the offer
    // has closed itself; hold a WeakPtr to look at it after that.
    CoinSaleScene* offer(bool lives, int amount, int price = 0) {
        CoinSaleScene* sale = CoinSaleScene::create();
        if (lives) {
            sale->initOutOfLives(amount, price);
        } else {
            sale->initOutOfCoins(amount);
        }
        scene_->addChild(sale, 10);
        app_.stepFrames(1);
        return sale;
    }
    // Taps the middle of a test step: the frame afterwards lets the press take effect before the
    // caller checks anything. A null node fails here but leaves only this helper, so the calling
    // test carries on.
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }
    // Looks at the direct children of the scene only, in the order the scene lists them. A popup
    // placed inside another popup would not be found.
    template <typename T>
    std::vector<T*> onScene() const {
        std::vector<T*> found;
        for (engine::Node* child : scene_->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    // Plays the host's side of a purchase by calling the natives that SetUp registered. The second
    // argument is the purchase token on success and the reason on failure. The product must be the
    // one the offer asked for.
    static void answerPurchase(bool ok, const std::string& product) {
        if (ok) {
            engine::HostBridge::getInstance()->invokeNative(
                "BillingService.onPurchaseSucceeded",
                {HostValue(product), HostValue(std::string("token-1"))});
        } else {
            engine::HostBridge::getInstance()->invokeNative(
                "BillingService.onPurchaseFailed", {HostValue(product), HostValue(std::string("declined"))});
        }
    }

    // Declared first because backend_ is built from it; being first, it is also destroyed last,
    // after the scene and the backend.
    TestApp app_;
    ScriptedBackend backend_;
    engine::testing::TestHost* billing_ = nullptr;
    // The only owning pointer among these; billing_ points into the app's hosts and floor_ is a
    // child of this scene.
    engine::RefPtr<engine::Scene> scene_;
    test_support::TouchFloor* floor_ = nullptr;
    test_support::AnalyticsEvents events_;
};

// The need put to the shop, then the coins and the price label of the pack it should answer with.
struct NeedCase {
    const char* name;
    int needed;
    int coins;
    const char* price;
};

// Printed by name, in test listings and failures.
void PrintTo(const NeedCase& c, std::ostream* out) {
    *out << c.name;
}

class CoinSaleNeedTest : public CoinSaleSceneTest, public ::testing::WithParamInterface<NeedCase> {};

// The pack must hold more than the need, not just as much: a need of 5 passes over the pack of 5
// and gets 12. A need of 200 is beyond all five packs, so the fifth, 140 coins, is offered
// although it does not cover it.
TEST_P(CoinSaleNeedTest, OffersTheFirstPackWhoseCoinsExceedTheNeedElseTheFifth) {
    const NeedCase& c = GetParam();
    CoinSaleScene* sale = offer(false, c.needed);
    EXPECT_FALSE(sale->isLivesMode());
    EXPECT_EQ(sale->getCoinsOffered(), c.coins);
    EXPECT_EQ(sale->getOfferedPack().getCoinReward(), c.coins);
    EXPECT_EQ(sale->getCount()->getString(), std::to_string(c.coins));
    EXPECT_EQ(sale->getBuyButton()->getTitleText(), c.price);
    EXPECT_EQ(sale->getDescription()->getString(), "of coins! Why not get more?");
    EXPECT_FALSE(sale->getLifeSaleBG()->isVisible());
    EXPECT_FALSE(sale->getQuestButton()->isVisible());
    EXPECT_TRUE(sale->getCoinSaleBG()->isVisible());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

INSTANTIATE_TEST_SUITE_P(Needs, CoinSaleNeedTest,
                         ::testing::Values(NeedCase{"Four", 4, 5, "$0.99"}, NeedCase{"Five", 5, 12, "$1.99"},
                                           NeedCase{"Sixty", 60, 65, "$4.99"},
                                           NeedCase{"OneThirtyNine", 139, 140, "$9.99"},
                                           NeedCase{"TwoHundred", 200, 140, "$9.99"}),
                         [](const ::testing::TestParamInfo<NeedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ within the suite, hence numbers spelled
                             // as words.
                             return std::string(info.param.name);
                         });

TEST_F(CoinSaleSceneTest, BuyingCoinsWaitsForBillingThenGrantsExactlyThePackAndSaysSo) {
    // A need of 10 skips the pack of 5 and picks coins.12, the product expected below.
    CoinSaleScene* sale = offer(false, 10);
    // The offer destroys itself once the purchase is answered, so from then on only this weak
    // pointer may be asked about it.
    engine::WeakPtr<CoinSaleScene> alive(sale);
    press(sale->getBuyButton());
    // Stops the test here if no call was made, since the next line reads the first one.
    ASSERT_EQ(billing_->callCount("purchase"), 1u);
    EXPECT_EQ(billing_->calls("purchase")[0].args[0].asString(), "coins.12");
    EXPECT_TRUE(sale->isBusy());
    bool spinning = false;
    // The spinner is a child of the offer itself, so onScene would not see it.
    for (engine::Node* child : sale->getChildren())
        spinning = spinning || dynamic_cast<CustomActivityIndicator*>(child);
    EXPECT_TRUE(spinning);
    // Every button waits for the answer.
    press(sale->getCloseButton());
    press(sale->getBuyButton());
    EXPECT_EQ(alive.get(), sale);
    EXPECT_EQ(billing_->callCount("purchase"), 1u);

    answerPurchase(true, "coins.12");
    app_.stepFrames(1);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 12);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front().kind, kEventCoinSource);
    EXPECT_EQ(events_.front().detail, "Purchase");
    EXPECT_EQ(events_.front().amount, 12);
    // At least one save is required; how many requests one purchase makes is left open.
    EXPECT_GE(backend_.asked("saveGameObjectEventually"), 1u);
    EXPECT_EQ(alive.get(), nullptr) << "the offer goes";
    auto popups = onScene<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getKind(), CommonPopup::kPurchaseSuccess);
}

TEST_F(CoinSaleSceneTest, AFailedPurchaseGrantsNothingAndSaysSo) {
    // A need of 100 is more than the 65 pack holds, so coins.140 is the product that has to be
    // declined.
    CoinSaleScene* sale = offer(false, 100);
    press(sale->getBuyButton());
    answerPurchase(false, "coins.140");
    app_.stepFrames(1);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 0);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(onScene<CoinSaleScene>().empty());
    auto popups = onScene<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getKind(), CommonPopup::kPurchaseFailed);
}

TEST_F(CoinSaleSceneTest, LivesAreBoughtWithCoinsOrANestedCoinsOfferOpensAndNothingIsTaken) {
    CoinSaleScene* sale = offer(true, 5, 3000);
    EXPECT_TRUE(sale->isLivesMode());
    EXPECT_EQ(sale->getCount()->getString(), "5");
    EXPECT_EQ(sale->getBuyButton()->getTitleText(), "3000");
    EXPECT_EQ(sale->getDescription()->getString(), "of lives! Why not get more?");
    EXPECT_FALSE(sale->getCoinSaleBG()->isVisible());
    EXPECT_TRUE(sale->getLifeSaleBG()->isVisible());
    EXPECT_TRUE(sale->getQuestButton()->isVisible());

    // One coin short of the price of 3000, the closest balance that must still be refused.
    UserData::getInstance()->setCoinCount(2999);
    press(sale->getBuyButton());
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 2999);
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 0);
    auto offers = onScene<CoinSaleScene>();
    // The size is asserted because offers[1] is read next; the lives offer stays underneath as the
    // first entry.
    ASSERT_EQ(offers.size(), 2u) << "the coins offer stacks on top";
    EXPECT_FALSE(offers[1]->isLivesMode());
    EXPECT_GT(offers[1]->getLocalZOrder(), sale->getLocalZOrder());
    // The 140 pack shows that the need passed on is not the single missing coin, for which the
    // pack of 5 would have been enough.
    EXPECT_EQ(offers[1]->getCoinsOffered(), 140);
    // Closing the nested offer must leave the lives offer in place, because sale is pressed again
    // below.
    press(offers[1]->getCloseButton());
    EXPECT_EQ(onScene<CoinSaleScene>().size(), 1u);

    // 3500 less the price of 3000 leaves the 500 checked below, so the whole price and nothing
    // more is taken.
    UserData::getInstance()->setCoinCount(3500);
    // Forgets what the first half reported, so the two events counted below belong to this press
    // alone.
    events_.clear();
    press(sale->getBuyButton());
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 500);
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 5);
    ASSERT_EQ(events_.size(), 2u);
    // The order matters here: the coins spent are reported before the lives gained.
    EXPECT_EQ(events_[0].kind, kEventCoinSink);
    EXPECT_EQ(events_[0].detail, "LivesPurchase");
    EXPECT_EQ(events_[0].amount, 3000);
    EXPECT_EQ(events_[1].kind, kEventLifeSource);
    EXPECT_EQ(events_[1].amount, 5);
    EXPECT_GE(backend_.asked("saveGameObjectEventually"), 1u);
    EXPECT_TRUE(onScene<CoinSaleScene>().empty());
    // Covers every press of this test, on both the lives offer and the one stacked over it.
    EXPECT_EQ(floor_->began, 0) << "no touch went through";
}

// SetUp left the weapon at -1, so the first offer is made unarmed and pressing its quest button
// must neither close it nor open another.
TEST_F(CoinSaleSceneTest, TheQuestButtonIsDimAndDeadWithoutAWeapon) {
    CoinSaleScene* sale = offer(true, 5, 3000);
    EXPECT_FALSE(sale->getQuestButton()->isEnabled());
    EXPECT_FALSE(sale->getQuestButton()->isBright());
    press(sale->getQuestButton());
    EXPECT_EQ(onScene<CoinSaleScene>().size(), 1u);

    UserData::getInstance()->setWeaponEquipped(static_cast<Weapons>(0));
    // A second offer is made after the weapon is set, on top of the first; the test says nothing
    // about an offer already open when the weapon changes.
    CoinSaleScene* armed = offer(true, 5, 3000);
    EXPECT_TRUE(armed->getQuestButton()->isEnabled());
    EXPECT_TRUE(armed->getQuestButton()->isBright());
}

// The kind is cast to ItemsPackType as it stands, even when outside its range. An empty image
// marks a kind that has no picture of its own, and header tells whether the popup's header should
// show.
struct CrateCase {
    const char* name;
    int kind;
    const char* image;
    bool header;
};

// Printed by name, in test listings and failures.
void PrintTo(const CrateCase& c, std::ostream* out) {
    *out << c.name;
}

class CratePurchaseSuccessTest : public CoinSaleSceneTest, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(CratePurchaseSuccessTest, ShowsTheCratesNamePictureAndWhatItHeld) {
    const CrateCase& c = GetParam();
    PurchasePack pack;
    pack.setPackName("Golden Hoard");
    pack.setGoldReward(3);
    // Kinds from 4 up stand for lives packs in these cases, so only they are given lives to show.
    pack.setLivesReward(c.kind >= 4 ? 5 : 0);
    CratePurchaseSuccessPopup* popup = CratePurchaseSuccessPopup::create();
    popup->initWithContents(pack, static_cast<ItemsPackType>(c.kind));
    scene_->addChild(popup, 10);
    app_.stepFrames(1);
    EXPECT_EQ(popup->getCrateName()->getString(), "Golden Hoard");
    // Reads the first character of the image name, which is the terminator when the name is empty.
    // Kind 9 has an empty name, so the popup must report -1, the mystery crate; kind 3 has a name
    // and must stay 3.
    EXPECT_EQ(popup->getCrateKind(), *c.image ? c.kind : -1);
    EXPECT_STREQ(CratePurchaseSuccessPopup::crateImageFor(c.kind), c.image);
    EXPECT_EQ(popup->getHeader()->isVisible(), c.header);
    ASSERT_NE(popup->getRewardView(), nullptr);
    EXPECT_LT(popup->getRewardView()->getPositionY(), popup->getDescription()->getPositionY());
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();

    // Drops sounds played while the popup opened, so the list below must hold the button press and
    // nothing else.
    app_.audio().clear();
    press(popup->getOkButton());
    EXPECT_TRUE(onScene<CratePurchaseSuccessPopup>().empty());
    EXPECT_EQ(app_.audio().effectsPlayed(), std::vector<std::string>{"SFX/buttonPress.wav"});
}

// Covers both ends of the crates and of the lives packs, plus one kind past them. The lives
// pictures are numbered from 1, so kind 4 shows livesPack1 and kind 6 livesPack3.
INSTANTIATE_TEST_SUITE_P(
    Crates, CratePurchaseSuccessTest,
    ::testing::Values(CrateCase{"Mystery", -1, "CratePurchaseSuccess/mysteryCrate.png", true},
                      CrateCase{"Copper", 0, "CratePurchaseSuccess/copperCrate.png", true},
                      CrateCase{"Platinum", 3, "CratePurchaseSuccess/platinumCrate.png", true},
                      CrateCase{"LivesOne", 4, "CratePurchaseSuccess/livesPack1.png", false},
                      CrateCase{"LivesThree", 6, "CratePurchaseSuccess/livesPack3.png", false},
                      CrateCase{"OutOfRangeIsTheMystery", 9, "", true}),
    [](const ::testing::TestParamInfo<CrateCase>& info) { return std::string(info.param.name); });

// ---- what they look like ------------------------------------------------------------------------

class CoinShopLookTest : public CoinSaleSceneTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    // The frame has to be known when app_ is constructed, which is too early for SetUp. GetParam
    // is static and already set at this point, so it can be used before the parameter base is
    // initialised.
    CoinShopLookTest() : CoinSaleSceneTest(test_support::optionsForFrame(GetParam())) {}

    // No two of `parts` share any of the screen, and all of them lie on the panel.
    static void expectApartOnThePanel(const engine::Node* panel,
                                      const std::vector<const engine::Node*>& parts) {
        const engine::Rect board = test_support::screenBox(panel);
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            const engine::Rect a = test_support::screenBox(parts[i]);
            // Two opposite corners are enough: if both lie in the upright board rectangle, the
            // whole part does.
            EXPECT_TRUE(board.containsPoint(engine::Vec2(a.getMinX(), a.getMinY())) &&
                        board.containsPoint(engine::Vec2(a.getMaxX(), a.getMaxY())))
                << parts[i]->getName() << " leaves the panel";
            // Starting at i + 1 compares each pair once and never a part with itself; five parts
            // make ten pairs.
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(test_support::overlap(a, test_support::screenBox(parts[j])))
                    << parts[i]->getName() << " covers " << parts[j]->getName();
        }
    }
};

TEST_P(CoinShopLookTest, TheCrateResultShowsWhatTheCrateHeldClearOfItsTextsAndButton) {
    const std::string frame = test_support::frameName(GetParam());
    // The shipped crates at their fullest: the platinum crate with its three stones drawn, and lives.
    PurchasePack platinum;
    platinum.setPackName("Platinum Crate");
    platinum.setPlatinumReward(5);
    platinum.setEarthStoneReward(1);
    platinum.setWaterStoneReward(1);
    platinum.setFireStoneReward(1);
    PurchasePack lives;
    lives.setPackName("Lives Crate");
    lives.setLivesReward(5);
    // Both tuples must have one type to share the list; the file prefixes, though of different
    // lengths, are each deduced as const char pointers. The pack is copied into the list, so the
    // originals are not touched.
    for (const auto& [pack, kind, file] :
         {std::tuple{platinum, 3, "crate_platinum_"}, std::tuple{lives, 6, "crate_lives_"}}) {
        SCOPED_TRACE(pack.getPackName());
        CratePurchaseSuccessPopup* popup = CratePurchaseSuccessPopup::create();
        popup->initWithContents(pack, static_cast<ItemsPackType>(kind));
        scene_->addChild(popup, 10);
        app_.stepFrames(1);
        std::vector<const engine::Node*> parts = {popup->getCrateName(), popup->getCrateImage(),
                                                  popup->getDescription(), popup->getRewardView(),
                                                  popup->getOkButton()};
        // Lives packs hide the header, and a hidden node takes no room on the panel, so it is
        // measured only when shown.
        if (popup->getHeader()->isVisible()) parts.push_back(popup->getHeader());
        expectApartOnThePanel(popup->getPopupBG(), parts);
        test_support::expectScreenshot(app_, file + frame + ".png");
        // Takes this popup away so that it is not in the next pack's screenshot.
        popup->removeFromParent();
    }
}

TEST_P(CoinShopLookTest, BothOffersShowTheirFigureAndButtonsApart) {
    const std::string frame = test_support::frameName(GetParam());
    // With a weapon equipped the quest button is drawn in its bright state in the lives pictures.
    UserData::getInstance()->setWeaponEquipped(static_cast<Weapons>(0));
    for (bool livesMode : {true, false}) {
        SCOPED_TRACE(livesMode ? "lives" : "coins");
        // A need of 20 coins brings up the pack of 25; the price of 3000 counts only for the lives
        // offer.
        CoinSaleScene* sale = offer(livesMode, livesMode ? 5 : 20, 3000);
        // The figure is left out of this list because it is checked separately, against the right
        // edge of its picture.
        std::vector<const engine::Node*> parts = {sale->getCoinImage(), sale->getDescription(),
                                                  sale->getBuyButton(), sale->getCloseButton()};
        // The coins offer keeps this button hidden, so its box would be meaningless there.
        if (livesMode) parts.push_back(sale->getQuestButton());
        expectApartOnThePanel(sale->getPopupBG(), parts);
        // The figure stands beside its picture, not on it.
        EXPECT_GE(test_support::screenBox(sale->getCount()).getMinX(),
                  sale->getCoinImage()
                      ->convertToWorldSpace(engine::Vec2(sale->getCoinImage()->getContentSize().width, 0))
                      .x);
        test_support::expectScreenshot(
            app_, std::string(livesMode ? "coin_sale_lives_" : "coin_sale_coins_") + frame + ".png");
        sale->removeFromParent();
    }
}

// Each look test runs once per frame and takes two pictures, eight in all; the frame name in each
// file name keeps them apart.
INSTANTIATE_TEST_SUITE_P(Frames, CoinShopLookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame),
                         test_support::frameParamName);

}  // namespace
