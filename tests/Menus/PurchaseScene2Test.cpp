// The item store against a scripted host: the rows the catalogue gives (crates, the special crate, the
// store packs), the tabs, crates bought with coins or the out-of-coins offer, store packs bought with
// money (the wait, success, failure, cancellation), the video offer, and the back button. Then what it
// looks like on the tall and the small screen.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/CratePurchaseSuccessPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/PurchaseScene2.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/CustomActivityIndicator.h"
#include "engine/core/Clock.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/AnalyticsEvents.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/ScreenLook.h"
#include "support/ScriptedBackend.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using test_support::ScriptedBackend;

// Five store packs and eight crates: four of metal, three of lives, and a last one with rare stones.
const char* const kCatalogue = R"({
  "iap_store": [
    {"ProductIdentifier": "coins.a", "PackName": "Pouch", "Description": "", "PackPrice": 0.99, "rewardJSON": {"coins": 1000}},
    {"ProductIdentifier": "coins.b", "PackName": "Sack", "Description": "", "PackPrice": 4.99, "rewardJSON": {"coins": 6000}},
    {"ProductIdentifier": "coins.c", "PackName": "Chest", "Description": "", "PackPrice": 9.99, "rewardJSON": {"coins": 13000}},
    {"ProductIdentifier": "coins.d", "PackName": "Vault", "Description": "", "PackPrice": 19.99, "rewardJSON": {"coins": 28000}},
    {"ProductIdentifier": "coins.e", "PackName": "Hoard", "Description": "", "PackPrice": 49.99, "rewardJSON": {"coins": 75000}},
    {"ProductIdentifier": "coins.f", "PackName": "Never shown", "Description": "", "PackPrice": 99.99, "rewardJSON": {"coins": 200000}}],
  "coin_store": [
    {"PackName": "Copper Crate", "Description": "", "PackPrice": 400, "rewardJSON": {"copper": 10}},
    {"PackName": "Silver Crate", "Description": "", "PackPrice": 1000, "rewardJSON": {"copper": 5, "silver": 8}},
    {"PackName": "Gold Crate", "Description": "", "PackPrice": 2200, "rewardJSON": {"gold": 6, "randomRareMateria": 1}},
    {"PackName": "Platinum Crate", "Description": "", "PackPrice": 4500, "rewardJSON": {"platinum": 5, "randomRareMateria": 3}},
    {"PackName": "Handful of Lives", "Description": "", "PackPrice": 1800, "rewardJSON": {"lives": 3}},
    {"PackName": "Pack of Lives", "Description": "", "PackPrice": 3000, "rewardJSON": {"lives": 5}},
    {"PackName": "Chest of Lives", "Description": "", "PackPrice": 5500, "rewardJSON": {"lives": 10}},
    {"PackName": "Mystery Crate", "Description": "", "PackPrice": 6000,
     "rewardJSON": {"copper": 6, "silver": 4, "gold": 3, "platinum": 2, "randomRareMateria": 4}}]})";

// Neither the reader's result nor its error text is looked at, so a typo in one of the JSON
// literals shows up later, as a wrong row or pack count in the test that uses it.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &v, &errors);
    return v;
}

// Adds up the four rare stone kinds of one pack. A pack fresh from the catalogue gives 0 here,
// because the tuning data holds just a number of stones to hand out (randomRareMateria); the
// store's own copy of the pack has them dealt out by kind, so the Platinum Crate's copy gives 3.
int stones(const PurchasePack& p) {
    return p.getEarthStoneReward() + p.getFireStoneReward() + p.getWindStoneReward() +
           p.getWaterStoneReward();
}

// Shared ground for the store tests. SetUp puts the game's singletons into a known state and loads
// kCatalogue, openStore builds the scene from it, press and answerPurchase play the player and the
// billing host, and the remaining helpers read back what came of it. A test that needs another
// catalogue or coin count must set it after SetUp and before openStore, since the rows are built
// when the scene is created.
class PurchaseScene2Test : public ::testing::Test {
protected:
    explicit PurchaseScene2Test(engine::testing::TestAppOptions options = {})
        : app_(options), backend_(app_) {}

    // The managers used here are singletons that outlive a single test, so their state is wiped
    // first; otherwise a pending request, a HUD or a catalogue from the previous test would leak
    // into this one.
    void SetUp() override {
        HUD::destroyInstanceForTests();
        MenuScene::resetVisitCountForTests();
        // The native callbacks have to be registered before a test can answer through
        // HostBridge::invokeNative, which is how the video and billing replies reach the game.
        ParseAdapterJni::registerNativeCallbacks();
        ChartboostJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        GameUtils::resetForTests();
        // The purchase catalogue is emptied both before and after the scripted tuning is
        // delivered: the second time removes the packs that the delivery brought in, so that the
        // counts checked below come from kCatalogue alone.
        IAPHelper::getInstance()->clearForTests(true);
        backend_.deliverTuning();
        // The store's own catalogue in place of the shipped one.
        IAPHelper::getInstance()->clearForTests(true);
        IAPHelper::getInstance()->initInAppDataFromGameDataJsonValue(parse(kCatalogue));
        // IAPHelper is the listener that billing answers end up at; TearDown takes it away again.
        BillingPlugin::setListener(IAPHelper::getInstance());
        BillingPlugin::registerNativeCallbacks();
        // The billing host class is scripted with the two methods the game calls on it. Both take
        // one string and return nothing, as their signatures say, and the calls are recorded so
        // that tests can count them and read the product identifier.
        billing_ = &app_.host(BillingPlugin::kHostClass);
        billing_->addMethod("purchase", "(Ljava/lang/String;)V");
        billing_->addMethod("finishTransaction", "(Ljava/lang/String;)V");
        // A returning player with every menu tutorial seen: the menu the back button opens shows none.
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        for (int id = 0; id < kTutorialCount; ++id)
            TutorialManager::getInstance()->setTutorialAsShown(static_cast<TutorialID>(id));
        UserData* user = UserData::getInstance();
        // No coins, five lives and no materia is the baseline the checks are written against: a
        // crate with three lives must lead to 5 + 3 = 8, and any materia count equals what the
        // crate granted. Tests that need coins set them on top of this.
        user->setCoinCount(0);
        user->setLivesCount(5);
        // Life regeneration is counted from the present moment of the engine clock, not from some
        // older stored time, as the checks rely on the count staying at five unless a crate adds
        // to it.
        user->setRegenInitTime(static_cast<long>(engine::Clock::now().seconds));
        // Walks over pointers to the eight setters. The setter for air belongs to what a pack
        // calls the wind stone; the other three stone names agree on both sides.
        for (auto set :
             {&UserData::setNumCopperMateria, &UserData::setNumSilverMateria, &UserData::setNumGoldMateria,
              &UserData::setNumPlatinumMateria, &UserData::setNumEarthMateria, &UserData::setNumFireMateria,
              &UserData::setNumAirMateria, &UserData::setNumWaterMateria})
            (user->*set)(0);
    }
    // The listener is unset first, then the shared state is cleared, so the next test in the same
    // process does not inherit this one's catalogue, pending calls or HUD.
    void TearDown() override {
        BillingPlugin::setListener(nullptr);
        IAPHelper::getInstance()->clearForTests(true);
        LeaderBoardManager::getInstance()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // Returns null when the scene or its first child is absent, which is why callers wrap it in
    // ASSERT_NE. It may be called again in one test: the new store then replaces the old one in
    // store_, and it reads the catalogue as it stands at that moment.
    PurchaseScene2* openStore() {
        engine::Scene* scene = PurchaseScene2::createScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        // The store layer is the scene's first child. Holding it in a counted pointer keeps it
        // alive for the test's checks even after the director has moved on to another scene.
        store_ = dynamic_cast<PurchaseScene2*>(scene->getChildren().front());
        app_.runScene(scene);
        app_.stepFrames(2);
        return store_.get();
    }
    // ASSERT_NE returns from this helper, not from the calling test, so a missing node is recorded
    // as a fatal failure but the test body goes on with its next line. The frame stepped
    // afterwards gives the game a chance to act on the tap.
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }
    // Gives null for a name the store has no button for; tests use that to prove that a row such
    // as buyItem8 was not made.
    engine::ui::Button* button(const std::string& name) const { return store_->getBuyButton(name); }
    // Scrolls the items list until crate row `number` (from 1) is in view, as a player would.
    void revealItem(int number) {
        // Row 1 maps to 0 percent and the last row to 100, evenly spaced between: with seven rows,
        // row 4 gives 100 * 3 / 6 = 50. With fewer than two rows nothing needs scrolling, and the
        // guard also keeps rows - 1 from being zero or wrapping around.
        const size_t rows = store_->getItems().size();
        if (rows > 1)
            store_->getItemScrollView()->jumpToPercentVertical(100.f * float(number - 1) / float(rows - 1));
        app_.stepFrames(1);
    }
    // Gathers the popups afresh from the store's children on each call. Ask again after closing
    // one instead of keeping the old vector, whose plain pointers do not keep a popup alive.
    template <typename T>
    std::vector<T*> popups() const {
        return test_support::childrenOfType<T>(store_.get());
    }
    // Plays the billing host's reply. A success carries the product and a purchase token, a
    // failure the product and a reason, a cancellation the product alone. Any word other than
    // "success" and "failure" counts as a cancellation.
    static void answerPurchase(const std::string& how, const std::string& product) {
        engine::HostBridge* bridge = engine::HostBridge::getInstance();
        if (how == "success") {
            bridge->invokeNative("BillingService.onPurchaseSucceeded",
                                 {HostValue(product), HostValue(std::string("token-7"))});
        } else if (how == "failure") {
            bridge->invokeNative("BillingService.onPurchaseFailed",
                                 {HostValue(product), HostValue(std::string("declined"))});
        } else {
            bridge->invokeNative("BillingService.onPurchaseCanceled", {HostValue(product)});
        }
    }
    // The coin count the game last wrote into the cloud object; −1 when it wrote none.
    int savedCoins() {
        // Each matching write overwrites the one before, so the last value stands. Writes of other
        // keys are skipped by comparing the first argument.
        int coins = -1;
        for (const auto& call : backend_.parse().calls("saveIntValueInUserGameObject"))
            if (call.args.size() == 2 && call.args[0].asString() == "CoinCount") coins = call.args[1].asInt();
        return coins;
    }
    bool spinning() { return store_->getActivityIndicator() != nullptr; }

    // The order of these members matters: backend_ is built from app_, so app_ has to come first,
    // and destruction runs the other way round, releasing the store before the app it ran in.
    TestApp app_;
    ScriptedBackend backend_;
    // Points at a host object obtained from app_; it is set in SetUp and not owned here.
    engine::testing::TestHost* billing_ = nullptr;
    engine::RefPtr<PurchaseScene2> store_;
    // Collects the analytics events. Tests clear it just before the press they measure, so that
    // events from opening the store do not count.
    test_support::AnalyticsEvents events_;
};

// ---- what the catalogue gives --------------------------------------------------------------------

TEST_F(PurchaseScene2Test, EightCratesGiveSevenRowsAndTheSpecialCrateAndFiveStoreRows) {
    // The last of the eight crates is taken out of the list and becomes the special offer, which
    // leaves seven rows. Rows count from 0 in the vectors but from 1 in the button names, hence
    // the k + 1 below.
    ASSERT_NE(openStore(), nullptr);
    const std::vector<PurchasePack>& crates = IAPHelper::getInstance()->getCoinPurchasePackVector();
    ASSERT_EQ(crates.size(), 8u);

    ASSERT_EQ(store_->getItems().size(), 7u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        engine::ui::Button* buy = button("buyItem" + std::to_string(k + 1));
        ASSERT_NE(buy, nullptr);
        // Coin prices are shown as whole numbers without a currency sign: a pack price of 400.0
        // gives the title "400".
        EXPECT_EQ(buy->getTitleText(), std::to_string(static_cast<int>(crates[k].getPackPrice())));
        EXPECT_EQ(store_->getItems()[k].getPackName(), crates[k].getPackName());
        // The row's stones are drawn on its copy: as many as the crate promises.
        EXPECT_EQ(stones(store_->getItems()[k]), crates[k].getRandomRareMateriaCount());
        EXPECT_EQ(stones(crates[k]), 0) << "the catalogue's own crate stays as the tuning data says";
    }
    EXPECT_EQ(button("buyItem8"), nullptr) << "the eighth crate is the special one";
    // Each row is 170 high and the inner container is exactly as tall as its rows, so seven rows
    // make 1190.
    EXPECT_FLOAT_EQ(store_->getItemScrollView()->getInnerContainerSize().height, 7 * 170.f);

    ASSERT_EQ(store_->getSpecialOffers().size(), 1u);
    const PurchasePack& special = store_->getSpecialOffers()[0];
    EXPECT_EQ(special.getPackName(), "Mystery Crate");
    EXPECT_EQ(stones(special), 4);
    ASSERT_NE(button("buySpecialItem1"), nullptr);
    EXPECT_EQ(button("buySpecialItem1")->getTitleText(), "6000");
    ASSERT_NE(store_->getVideoButton(), nullptr);
    EXPECT_EQ(store_->getVideoButton()->getTitleText(), "Watch Video");

    // Only the first five store packs, each priced in dollars.
    ASSERT_EQ(store_->getStorePacks().size(), 5u);
    // The catalogue holds six money packs. The sixth, at 99.99, is cut off, which the check for
    // buyStoreItem6 after the loop confirms.
    const char* const prices[] = {"$0.99", "$4.99", "$9.99", "$19.99", "$49.99"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(button("buyStoreItem" + std::to_string(i + 1)), nullptr) << i;
        EXPECT_EQ(button("buyStoreItem" + std::to_string(i + 1))->getTitleText(), prices[i]);
    }
    EXPECT_EQ(button("buyStoreItem6"), nullptr);
    // The message's front() is evaluated only when the check fails, that is when the list has at
    // least one entry, so an empty list is no problem here.
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

// The special offer is filled before the rows: a single crate goes to the special holder and
// leaves the list empty. Holder 1 is the video offer and holder 2 the special crate, so an empty
// catalogue hides just the second.
TEST_F(PurchaseScene2Test, WithOnlyOneCrateItIsTheSpecialCrateAndWithNoneNeitherOfferBreaks) {
    IAPHelper::getInstance()->clearForTests(true);
    IAPHelper::getInstance()->initInAppDataFromGameDataJsonValue(parse(R"({"iap_store": [],
        "coin_store": [{"PackName": "Lone Crate", "Description": "", "PackPrice": 50, "rewardJSON": {"gold": 1}}]})"));
    ASSERT_NE(openStore(), nullptr);
    EXPECT_TRUE(store_->getItems().empty());
    ASSERT_EQ(store_->getSpecialOffers().size(), 1u);
    EXPECT_TRUE(store_->getSpecialOfferHolder(2)->isVisible());
    EXPECT_TRUE(store_->getStorePacks().empty());

    // The scene opened before keeps what it was built with, so the empty catalogue is tested by
    // opening a second store.
    IAPHelper::getInstance()->clearForTests(true);
    ASSERT_NE(openStore(), nullptr);
    EXPECT_TRUE(store_->getItems().empty());
    EXPECT_TRUE(store_->getSpecialOffers().empty());
    EXPECT_FALSE(store_->getSpecialOfferHolder(2)->isVisible());
    EXPECT_TRUE(store_->getSpecialOfferHolder(1)->isVisible()) << "the video is still on offer";
}

TEST_F(PurchaseScene2Test, TheTabsSwapTheirListsAndTheRaisedTab) {
    ASSERT_NE(openStore(), nullptr);
    EXPECT_TRUE(store_->isItemsTabOpen());
    // The open tab's button has the higher local z-order, which draws it over its neighbour. The
    // comparison must flip when the other tab is pressed.
    EXPECT_GT(store_->getItemsButton()->getLocalZOrder(), store_->getStoreButton()->getLocalZOrder());
    EXPECT_TRUE(store_->getItemScrollView()->isVisible());
    EXPECT_FALSE(store_->getStoreScrollView()->isVisible());

    app_.audio().clear();
    press(store_->getStoreButton());
    EXPECT_FALSE(store_->isItemsTabOpen());
    EXPECT_GT(store_->getStoreButton()->getLocalZOrder(), store_->getItemsButton()->getLocalZOrder());
    EXPECT_TRUE(store_->getStoreBG()->isVisible());
    EXPECT_TRUE(store_->getStoreScrollView()->isVisible());
    // The four nodes have different classes, so each is cast to the common base to let one
    // initializer list hold them.
    for (engine::Node* hidden : {static_cast<engine::Node*>(store_->getItemsBG()),
                                 static_cast<engine::Node*>(store_->getItemScrollView()),
                                 static_cast<engine::Node*>(store_->getSpecialOfferHolder(1)),
                                 static_cast<engine::Node*>(store_->getSpecialOfferHolder(2))})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    press(store_->getItemsButton());
    EXPECT_TRUE(store_->isItemsTabOpen());
    EXPECT_TRUE(store_->getSpecialOfferHolder(2)->isVisible());
    // One click sound for each of the two tab presses, and none from the lists being swapped.
    EXPECT_EQ(app_.audio().effectsPlayed(),
              (std::vector<std::string>{"SFX/buttonPress.wav", "SFX/buttonPress.wav"}));
}

// ---- crates for coins ----------------------------------------------------------------------------

struct CrateCase {
    // Doubles as the test's name suffix and as its printed form.
    const char* name;
    const char* button;
    int crate;       // index in the catalogue
    // For a row this equals its index in the list, and -1 stands for the special crate. The test
    // also uses the sign to decide where to look for the pack and whether to scroll.
    int kind;        // what the result popup shows
    int coinsShort;  // how many coins the player lacks (0: exactly the price)
    // False for the special crate, whose purchase reports no coin sink. When coins are lacking the
    // field is not read, as the test returns earlier.
    bool sinkEvent;  // the coins spent are reported
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const CrateCase& c, std::ostream* out) {
    *out << c.name;
}

class PurchaseScene2CrateTest : public PurchaseScene2Test, public ::testing::WithParamInterface<CrateCase> {};

// One body covers both outcomes. With coinsShort at 0 the player owns exactly the price and must
// end with 0 coins and the crate's contents; with 1, as for the Gold Crate at 2199 of 2200 coins,
// nothing may change hands and the coin offer must appear.
TEST_P(PurchaseScene2CrateTest, ACrateIsBoughtWithExactlyItsPriceOrTheCoinShopOffersMore) {
    const CrateCase& c = GetParam();
    // There are two versions of the same crate here: listed is the catalogue's, used for price and
    // name, and shown is the store's copy with the stones dealt out. The rewards must be compared
    // with shown, since listed has no stones by kind.
    const PurchasePack& listed = IAPHelper::getInstance()->getCoinPurchasePackVector()[c.crate];
    const int price = static_cast<int>(listed.getPackPrice());
    UserData* user = UserData::getInstance();
    user->setCoinCount(price - c.coinsShort);
    ASSERT_NE(openStore(), nullptr);
    const PurchasePack& shown =
        c.kind < 0 ? store_->getSpecialOffers()[0] : store_->getItems()[static_cast<size_t>(c.crate)];
    // A row further down the list has to be scrolled into view before it can be tapped. The
    // special crate sits outside the scroll view and needs no scrolling.
    if (c.kind >= 0) revealItem(c.crate + 1);
    app_.audio().clear();
    events_.clear();
    press(button(c.button));
    // The purchase sound is played on the press whether or not the coins suffice.
    EXPECT_EQ(app_.audio().effectsPlayed(), std::vector<std::string>{"SFX/purchaseSFX.wav"});

    if (c.coinsShort > 0) {
        EXPECT_EQ(user->getCoinCount(), price - c.coinsShort) << "nothing is taken";
        // The sum is 5 only if the starting lives are untouched and neither gold nor copper was
        // added. The two crates tried without enough coins both contain gold, so a wrongful grant
        // would raise it.
        EXPECT_EQ(user->getNumGoldMateria() + user->getNumCopperMateria() + user->getLivesCount(), 5);
        EXPECT_TRUE(events_.empty());
        // The check on the amount is strict. Against the catalogue's packs of 1000, 6000 and 13000
        // coins, a price of 2200 is first exceeded by 6000, while the special crate's price of
        // 6000 is not exceeded by the 6000 pack and needs the one with 13000.
        auto offers = popups<CoinSaleScene>();
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_FALSE(offers[0]->isLivesMode());
        // The first store pack whose coins exceed the price.
        EXPECT_GT(offers[0]->getCoinsOffered(), price);
        EXPECT_TRUE(popups<CratePurchaseSuccessPopup>().empty());
        return;
    }
    EXPECT_EQ(user->getCoinCount(), 0);
    EXPECT_EQ(user->getNumCopperMateria(), shown.getCopperReward());
    EXPECT_EQ(user->getNumSilverMateria(), shown.getSilverReward());
    EXPECT_EQ(user->getNumGoldMateria(), shown.getGoldReward());
    EXPECT_EQ(user->getNumPlatinumMateria(), shown.getPlatinumReward());
    EXPECT_EQ(user->getNumEarthMateria(), shown.getEarthStoneReward());
    EXPECT_EQ(user->getNumFireMateria(), shown.getFireStoneReward());
    EXPECT_EQ(user->getNumAirMateria(), shown.getWindStoneReward());
    EXPECT_EQ(user->getNumWaterMateria(), shown.getWaterStoneReward());
    EXPECT_EQ(user->getLivesCount(), 5 + shown.getLivesReward());
    // Granted and paid for in the one save: the cloud never holds the crate with the coins still there.
    EXPECT_EQ(savedCoins(), 0);
    EXPECT_GE(backend_.asked("saveGameObjectEventually"), 1u);
    EXPECT_EQ(events_.countOf(kEventCoinSink), c.sinkEvent ? 1u : 0u);
    if (c.sinkEvent) {
        // The sink event has to be the last one recorded, and its amount is the full price of the
        // crate.
        EXPECT_EQ(events_.back().kind, kEventCoinSink);
        EXPECT_EQ(events_.back().detail, "Purchase");
        EXPECT_EQ(events_.back().amount, price);
    }
    auto results = popups<CratePurchaseSuccessPopup>();
    ASSERT_EQ(results.size(), 1u);
    // The popup is told the row index, or -1 for the special crate, and shows the name from the
    // catalogue.
    EXPECT_EQ(results[0]->getCrateKind(), c.kind);
    EXPECT_EQ(results[0]->getCrateName()->getString(), listed.getPackName());
    press(results[0]->getOkButton());
    EXPECT_TRUE(popups<CratePurchaseSuccessPopup>().empty());
}

// The cases take a plain metal crate, one with rare stones, one with lives and the special one at
// exactly their price, then a row crate and the special one with a single coin missing, which pins
// the boundary from both sides.
INSTANTIATE_TEST_SUITE_P(
    Crates, PurchaseScene2CrateTest,
    ::testing::Values(CrateCase{"CopperExactly", "buyItem1", 0, 0, 0, true},
                      CrateCase{"PlatinumWithItsStonesExactly", "buyItem4", 3, 3, 0, true},
                      CrateCase{"LivesExactly", "buyItem6", 5, 5, 0, true},
                      CrateCase{"SpecialExactly", "buySpecialItem1", 7, -1, 0, false},
                      CrateCase{"GoldOneCoinShort", "buyItem3", 2, 2, 1, true},
                      CrateCase{"SpecialOneCoinShort", "buySpecialItem1", 7, -1, 1, false}),
    test_support::NamedBy<&CrateCase::name>());

// The last of the three entries becomes the special crate, so two rows remain. A price below 1
// must stop the sale before coins, materia, events or the cloud are touched; charging -500 would
// otherwise add 500 coins.
TEST_F(PurchaseScene2Test, ACratePricedBelowOneCoinIsNotSold) {
    // Tuning data gone wrong: a crate for nothing, one that would pay to be taken, and such a special.
    IAPHelper::getInstance()->clearForTests(true);
    IAPHelper::getInstance()->initInAppDataFromGameDataJsonValue(parse(R"({"iap_store": [], "coin_store": [
        {"PackName": "Free Crate", "Description": "", "PackPrice": 0, "rewardJSON": {"gold": 5}},
        {"PackName": "Paying Crate", "Description": "", "PackPrice": -500, "rewardJSON": {"copper": 5}},
        {"PackName": "Paying Special", "Description": "", "PackPrice": -1000, "rewardJSON": {"silver": 5}}]})"));
    UserData* user = UserData::getInstance();
    // With 100 coins each of these prices would count as affordable, so a refusal cannot come from
    // a lack of coins.
    user->setCoinCount(100);
    ASSERT_NE(openStore(), nullptr);
    ASSERT_EQ(store_->getItems().size(), 2u);
    ASSERT_EQ(store_->getSpecialOffers().size(), 1u);
    test_support::LogCapture log(engine::LogLevel::Error);
    events_.clear();
    // Writes made while preparing the test are counted first, so that the final comparison covers
    // the three presses alone.
    const size_t writes = backend_.parse().calls("saveIntValueInUserGameObject").size();
    for (const char* name : {"buyItem1", "buyItem2", "buySpecialItem1"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "buyItem2") revealItem(2);
        press(button(name));
        EXPECT_EQ(user->getCoinCount(), 100);
        EXPECT_EQ(user->getNumGoldMateria() + user->getNumCopperMateria() + user->getNumSilverMateria(), 0);
        EXPECT_TRUE(popups<CratePurchaseSuccessPopup>().empty());
        EXPECT_TRUE(popups<CoinSaleScene>().empty());
    }
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(backend_.parse().calls("saveIntValueInUserGameObject").size(), writes)
        << "nothing changed, nothing written";
    // The refusal is also logged as an error naming the crate and its price, so that bad tuning
    // data can be traced.
    EXPECT_TRUE(log.contains("\"Paying Crate\" costs -500 coins")) << log.all();
}

TEST_F(PurchaseScene2Test, TheStonesShownInARowAreTheStonesItGrantsEveryTimeThisVisit) {
    // Enough for exactly two Platinum Crates at 4500 each, hence the 0 coins expected at the end.
    UserData::getInstance()->setCoinCount(9000);
    ASSERT_NE(openStore(), nullptr);
    // A copy, not a reference: if the store dealt the stones anew after a purchase, the grants
    // would be compared with what the player saw at first and the difference would show.
    const PurchasePack shown = store_->getItems()[3];
    revealItem(4);
    for (int i = 0; i < 2; ++i) {
        press(button("buyItem4"));
        press(popups<CratePurchaseSuccessPopup>().at(0)->getOkButton());
    }
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 0);
    EXPECT_EQ(UserData::getInstance()->getNumEarthMateria(), 2 * shown.getEarthStoneReward());
    EXPECT_EQ(UserData::getInstance()->getNumWaterMateria(), 2 * shown.getWaterStoneReward());
    EXPECT_EQ(stones(store_->getItems()[3]), 3);
}

// ---- store packs for money -----------------------------------------------------------------------

TEST_F(PurchaseScene2Test, EveryButtonIsIgnoredWhileAStorePurchaseIsPending) {
    // While the billing host has not answered, the store must accept no other press. The test
    // starts one purchase, tries each kind of button, checks that nothing happened, then sends the
    // success and checks that the store is usable again.
    ASSERT_NE(openStore(), nullptr);
    // More than any crate costs, so if the crate buttons do nothing, it is the pending purchase
    // that stops them.
    UserData::getInstance()->setCoinCount(10000);
    press(store_->getStoreButton());
    press(button("buyStoreItem2"));
    ASSERT_EQ(billing_->callCount("purchase"), 1u);
    EXPECT_EQ(billing_->calls("purchase")[0].args[0].asString(), "coins.b");
    EXPECT_TRUE(store_->isBusy());
    // The pending index counts from 0, so buyStoreItem2 is index 1.
    EXPECT_EQ(store_->getPendingStoreIndex(), 1);
    EXPECT_TRUE(spinning());

    app_.audio().clear();
    for (const char* name : {"buyStoreItem1", "buyStoreItem2", "buyStoreItem5"}) press(button(name));
    press(store_->getItemsButton());
    EXPECT_FALSE(store_->isItemsTabOpen()) << "the tabs wait too";
    // The items tab's buttons, pressed the moment the answer would have come, still buy nothing.
    store_->touchEvent(button("buyItem1"), engine::ui::Widget::TouchEventType::ENDED);
    // The items tab is closed here, so its buttons are handed to touchEvent directly rather than
    // tapped on screen; ENDED is the event of a finished press.
    store_->touchEvent(button("buySpecialItem1"), engine::ui::Widget::TouchEventType::ENDED);
    store_->touchEvent(store_->getVideoButton(), engine::ui::Widget::TouchEventType::ENDED);
    press(HUD::getInstance()->getBackButton());
    // Longer than the one-second fade to the menu, so if the back button had worked, another scene
    // would be running by now.
    app_.stepSeconds(1.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), store_->getScene()) << "no way out either";
    EXPECT_EQ(billing_->callCount("purchase"), 1u);
    EXPECT_EQ(backend_.activity().callCount("playChartBoostRewardVideo"), 0u);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 10000);
    EXPECT_TRUE(popups<CratePurchaseSuccessPopup>().empty());
    for (const std::string& effect : app_.audio().effectsPlayed())
        EXPECT_EQ(effect, "SFX/buttonPress.wav") << "only the HUD's own click";

    answerPurchase("success", "coins.b");
    app_.stepFrames(1);
    EXPECT_FALSE(store_->isBusy());
    EXPECT_FALSE(spinning());
    // The 10000 coins already there plus the 6000 of the Sack. The same total must also have been
    // written to the cloud.
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 16000);
    EXPECT_EQ(savedCoins(), 16000);
    // The transaction is finished once, and only the success path does so; the failure test
    // expects no such call.
    EXPECT_EQ(billing_->callCount("finishTransaction"), 1u);
    auto done = popups<CommonPopup>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->getKind(), CommonPopup::kPurchaseSuccess);
    press(done[0]->getOkButton());
    press(store_->getItemsButton());
    EXPECT_TRUE(store_->isItemsTabOpen()) << "the buttons work again";
}

class PurchaseScene2FailureTest : public PurchaseScene2Test,
                                  public ::testing::WithParamInterface<const char*> {};

// Runs once for a refusal and once for a cancellation. Both must free the store, leave the 300
// coins alone and show the same failure popup.
TEST_P(PurchaseScene2FailureTest, AFailedOrCanceledPurchaseGrantsNothingAndSaysSo) {
    UserData::getInstance()->setCoinCount(300);
    ASSERT_NE(openStore(), nullptr);
    press(store_->getStoreButton());
    events_.clear();
    press(button("buyStoreItem5"));
    answerPurchase(GetParam(), "coins.e");
    app_.stepFrames(1);
    EXPECT_FALSE(store_->isBusy());
    EXPECT_FALSE(spinning());
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 300);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(billing_->callCount("finishTransaction"), 0u);
    auto failed = popups<CommonPopup>();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]->getKind(), CommonPopup::kPurchaseFailed);
    press(failed[0]->getOkButton());
    press(button("buyStoreItem1"));
    // The count includes the first attempt, so the second call proves that the failed purchase no
    // longer blocks the buttons.
    EXPECT_EQ(billing_->callCount("purchase"), 2u) << "free to try again";
}

INSTANTIATE_TEST_SUITE_P(Answers, PurchaseScene2FailureTest, ::testing::Values("failure", "canceled"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameter is both the answer to send and the test's name
                             // suffix. GoogleTest accepts only letters, digits and underscores
                             // there, so a new answer word has to keep to them.
                             return std::string(info.param);
                         });

// ---- the video offer -----------------------------------------------------------------------------

TEST_F(PurchaseScene2Test, TheVideoPaysItsCoinsOnlyWhenTheHostSaysItWasWatched) {
    // Created before the first press so that the apology raised later in the test is recorded.
    engine::testing::RecordingAlerts alerts;
    UserData::getInstance()->setCoinCount(100);
    ASSERT_NE(openStore(), nullptr);
    app_.audio().clear();
    press(store_->getVideoButton());
    EXPECT_EQ(backend_.activity().callCount("playChartBoostRewardVideo"), 1u);
    EXPECT_EQ(app_.audio().effectsPlayed(), std::vector<std::string>{"SFX/buttonPress.wav"});
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100) << "asking pays nothing";

    // No video to show: the apology, and nothing paid.
    engine::HostBridge::getInstance()->invokeNative("AppActivity.CBVideoCallbackFailed", {});
    // A failed callback leaves the button usable: the next press asks again and the reward then
    // follows from the other callback, not from the press itself.
    EXPECT_TRUE(alerts.sawMessageContaining(ChartboostHelper::kSorryMessage));
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100);

    press(store_->getVideoButton());
    engine::HostBridge::getInstance()->invokeNative("AppActivity.CBVideoCallback", {});
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100 + ChartboostHelper::kVideoRewardCoins);
    // The player's coins change at once, but the HUD counts up over time, so its displayed number
    // is compared after letting 1.2 seconds pass.
    app_.stepSeconds(1.2);
    EXPECT_EQ(HUD::getInstance()->getDisplayedCoins(), 100 + ChartboostHelper::kVideoRewardCoins)
        << "the strip counts them up";
}

// ---- leaving -------------------------------------------------------------------------------------

TEST_F(PurchaseScene2Test, TheBackButtonFadesThroughBlackToTheMainMenuWhichTakesTheHud) {
    ASSERT_NE(openStore(), nullptr);
    // The HUD is a single shared instance that moves between scenes: it is a child of the store
    // now and must be a child of the menu after the fade.
    EXPECT_EQ(HUD::getInstance()->getParent(), store_.get());
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypeItemStore);
    EXPECT_TRUE(HUD::getInstance()->getBackButton()->isVisible());
    press(HUD::getInstance()->getBackButton());
    // During a transition the director's running scene is the transition itself, and the menu is
    // reached through its incoming scene.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
    ASSERT_NE(fade->getInScene(), nullptr);
    auto* menu = dynamic_cast<MenuScene*>(fade->getInScene()->getChildren().front());
    ASSERT_NE(menu, nullptr);
    // Past the one-second fade, so the menu's own scene must have replaced the transition.
    app_.stepSeconds(1.2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu->getScene());
    EXPECT_EQ(HUD::getInstance()->getParent(), menu);
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypeMainMenu);
}

// ---- what it looks like --------------------------------------------------------------------------

class PurchaseScene2LookTest : public PurchaseScene2Test, public ::testing::WithParamInterface<engine::Size> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam may be used
    // here. The frame size has to be known this early because app_ is built with it.
    PurchaseScene2LookTest() : PurchaseScene2Test(test_support::optionsForFrame(GetParam())) {}

    // No two of `parts` share any of the screen.
    static void expectApart(const std::vector<const engine::Node*>& parts) {
        // Compares each pair once by starting j after i; five parts make ten comparisons.
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(test_support::overlap(test_support::screenBox(parts[i]),
                                                   test_support::screenBox(parts[j])))
                    << parts[i]->getName() << " (" << i << ") covers " << parts[j]->getName() << " (" << j
                    << ")";
        }
    }
    // The named parts of `box` (a row or an offer: its button, picture, texts) apart from each other and
    // inside it.
    static void expectRowTidy(const engine::Node* box) {
        // Children without a name are left out, so a part that should be checked needs a name. At
        // least two must be found, or the check would pass without having compared anything.
        std::vector<const engine::Node*> parts;
        for (const engine::Node* child : box->getChildren())
            if (!child->getName().empty()) parts.push_back(child);
        EXPECT_GE(parts.size(), 2u) << box->getName();
        expectApart(parts);
        const engine::Rect outline = test_support::screenBox(box);
        for (const engine::Node* part : parts) {
            // Both tested corners are drawn in by half a unit, so a part flush with the edge or
            // off by rounding still passes. In a box ending at 170, a part ending at 170.3 is
            // tested at 169.8 and passes, while one ending at 170.6 is tested at 170.1 and fails.
            // Two opposite corners are enough for an upright rectangle.
            const engine::Rect r = test_support::screenBox(part);
            EXPECT_TRUE(outline.containsPoint(engine::Vec2(r.getMinX() + 0.5f, r.getMinY() + 0.5f)) &&
                        outline.containsPoint(engine::Vec2(r.getMaxX() - 0.5f, r.getMaxY() - 0.5f)))
                << "a part of " << box->getName() << " leaves it";
        }
    }
};

// Checks the layout by geometry first and then by screenshot, for the items tab, the store tab and
// the crate popup in turn. The frame's name is part of each picture's file name, so the two screen
// sizes keep separate references.
TEST_P(PurchaseScene2LookTest, BothTabsLieUnderTheHudWithTheirRowsTidy) {
    const std::string frame = test_support::frameName(GetParam());
    // Gives the HUD a five-digit number to fit in, and also pays for the 1000-coin crate bought at
    // the end.
    UserData::getInstance()->setCoinCount(12345);
    ASSERT_NE(openStore(), nullptr);
    const engine::Node* hud = HUD::getInstance()->getRoot();
    expectApart({hud, store_->getItemsButton(), store_->getSpecialOfferHolder(1),
                 store_->getSpecialOfferHolder(2), store_->getItemScrollView()});
    // The two tab buttons are compared with each other separately; the larger group above holds
    // just the tab that is open.
    expectApart({store_->getItemsButton(), store_->getStoreButton()});
    for (int number : {1, 2}) expectRowTidy(store_->getSpecialOfferHolder(number));
    for (engine::Node* row : store_->getItemScrollView()->getInnerContainer()->getChildren())
        expectRowTidy(row);
    test_support::expectOnScreen(store_->getItemScrollView());
    test_support::expectScreenshot(app_, "store_items_" + frame + ".png");

    press(store_->getStoreButton());
    // The geometry is checked again because the store tab shows another list in place of the items
    // and both offers.
    expectApart({hud, store_->getStoreButton(), store_->getStoreScrollView()});
    for (engine::Node* row : store_->getStoreScrollView()->getInnerContainer()->getChildren())
        expectRowTidy(row);
    test_support::expectOnScreen(store_->getStoreScrollView());
    test_support::expectScreenshot(app_, "store_store_" + frame + ".png");

    press(store_->getItemsButton());
    // Tapped without scrolling, so the second row has to be in view on both screen sizes as soon
    // as the tab opens.
    press(button("buyItem2"));
    ASSERT_EQ(popups<CratePurchaseSuccessPopup>().size(), 1u);
    test_support::expectScreenshot(app_, "store_crate_" + frame + ".png");
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

INSTANTIATE_TEST_SUITE_P(Frames, PurchaseScene2LookTest,
                         ::testing::Values(test_support::kTallFrame, test_support::kSmallFrame),
                         test_support::frameParamName);

}  // namespace
