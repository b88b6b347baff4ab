/*
 * Runs the store catalogue and the purchase flow against fake hosts: catalogue JSON goes in,
 * buyProduct sends a request to the billing host, and the tests send the native answers back
 * through HostBridge to IAPHelper. The host lambdas write purchases, token writes, saves and
 * finishes into one shared list, so a test can check their sequence as well as the coin total.
 * IAPHelper and UserData are shared instances, so SetUp puts their state back before each test.
 * The rule at the centre is that the token and the coins are in the same save before the billing
 * service hears the finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "RewardsAndPacks/StoreScreen.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/core/NotificationCenter.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "support/LogCapture.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using engine::testing::TestHost;

using pack_test::StoreScreen;

// A malformed text fails the test with the parser's error, but EXPECT does not stop it: the caller
// still gets whatever value was filled in. ASSERT cannot be used here, as it only works in
// functions that return void.
Json::Value parse(const std::string& text) {
    Json::Value v;
    std::string error;
    EXPECT_TRUE(GameDataParser::parseText(text, v, error)) << error;
    return v;
}

// The host lambdas capture this fixture and write into its containers. `app` is declared first, so
// it exists before SetUp asks it for hosts and is destroyed after the screens have been released.
class IAPHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With true, the helper takes the player record as loaded and grants a purchase as soon as
        // the answer arrives. With false, purchases are held until the record notification, as the
        // waiting test shows.
        iap()->clearForTests(true);
        BillingPlugin::setListener(iap());
        BillingPlugin::registerNativeCallbacks();
        billing = &app.host("BillingService");
        billing->addMethod("init", "()V");
        // The request is only noted and never answered from here; each test plays the service's
        // part itself through answer().
        billing->setAnswer("purchase", "(Ljava/lang/String;)V", [this](const std::vector<HostValue>& a) {
            order.push_back("purchase " + a[0].asString());
            return HostValue();
        });
        billing->setAnswer("finishTransaction", "(Ljava/lang/String;)V",
                           [this](const std::vector<HostValue>& a) {
                               order.push_back("finish " + a[0].asString());
                               return HostValue();
                           });
        // The host's working copy of the game object, as far as these tests read it back.
        host = &app.host("ParseManager");
        // Int writes land in the working copy and leave no entry in `order`, so a test that
        // compares the whole sequence does not depend on how many fields a grant writes.
        host->setAnswer("saveIntValueInUserGameObject", "(Ljava/lang/String;I)V",
                        [this](const std::vector<HostValue>& a) {
                            ints[a[0].asString()] = a[1].asInt();
                            return HostValue();
                        });
        host->addMethod("saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V");
        // Only the write of the granted list is logged as "token"; other string keys are stored
        // silently.
        host->setAnswer("saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V",
                        [this](const std::vector<HostValue>& a) {
                            strings[a[0].asString()] = a[1].asString();
                            if (a[0].asString() == IAPHelper::kGrantedPurchasesKey) order.push_back("token");
                            return HostValue();
                        });
        // A key that was never written gives back the caller's own default, the second argument;
        // one written earlier in the test gives the stored text.
        host->setAnswer("getStringValueInUserGameObject",
                        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                        [this](const std::vector<HostValue>& a) {
                            auto it = strings.find(a[0].asString());
                            return it == strings.end() ? a[1] : HostValue(it->second);
                        });
        // A value written after the last save stays in `ints` and is absent from `saved`, which is
        // how a grant that came too late for the save shows up.
        host->setAnswer("saveGameObjectEventually", "()V", [this](const std::vector<HostValue>&) {
            // Only what reached the object before the save is saved.
            saved = ints;
            savedStrings = strings;
            order.push_back("save");
            return HostValue();
        });
        AnalyticsManager::getInstance()->setEventSink({});
        user = UserData::getInstance();
        // The starting balance for every total below: 100 + 1000 for a pouch is 1100, 100 + 6000
        // for a sack is 6100.
        user->setCoinCount(100);
        // The order of the entries matters: kIAPPack1 is the pouch and kIAPPack2 the sack, by
        // position in the list. The crate has no ProductIdentifier, and its price is in coins.
        iap()->initInAppDataFromGameDataJsonValue(parse(R"({
            "iap_store": [
                {"ProductIdentifier": "duvovo.coins.pouch", "PackName": "Pouch", "Description": "d",
                 "PackPrice": 0.99, "rewardJSON": {"coins": 1000}},
                {"ProductIdentifier": "duvovo.coins.sack", "PackName": "Sack", "Description": "d",
                 "PackPrice": 4.99, "rewardJSON": {"coins": 6000}}],
            "coin_store": [
                {"PackName": "Gold Crate", "Description": "d", "PackPrice": 2200,
                 "rewardJSON": {"gold": 6, "randomRareMateria": 1}}]})"));
    }
    // Leaves the shared helper with no catalogue and no listener pointing at it, so nothing set up
    // here reaches the next test.
    void TearDown() override {
        iap()->clearForTests(false);
        BillingPlugin::setListener(nullptr);
    }
    static IAPHelper* iap() { return IAPHelper::getInstance(); }

    // Takes the bare callback name: "onPurchaseFailed" is invoked as
    // "BillingService.onPurchaseFailed". A failed ASSERT returns from this helper only, so the
    // calling test goes on.
    void answer(const char* native, std::vector<HostValue> args) {
        ASSERT_TRUE(
            engine::HostBridge::getInstance()->invokeNative(std::string("BillingService.") + native, args));
    }
    // The RefPtr takes its own reference, so releasing the one from `new` leaves `screens` as the
    // only holder here. The raw pointer returned is good until the fixture is destroyed.
    StoreScreen* screenSelling(IAPPacks index) {
        auto* screen = new StoreScreen(iap()->getIAPPurchasePack(index));
        screens.emplace_back(screen);
        screen->release();
        return screen;
    }
    // Registers both callbacks on the same screen, so its two counters show which of them ran.
    void buy(StoreScreen* screen, const std::string& product) {
        iap()->buyProduct(product, screen, callfunc_selector(StoreScreen::bought),
                          callfunc_selector(StoreScreen::failed));
    }

    TestApp app;
    TestHost* billing = nullptr;
    TestHost* host = nullptr;
    UserData* user = nullptr;
    std::vector<engine::RefPtr<StoreScreen>> screens;
    // Entries are "purchase <product>", "token", "save" and "finish <token>". Tests clear it just
    // before an answer so that front() is the first effect of that answer.
    std::vector<std::string> order;
    // `ints` is the working copy and `saved` the snapshot taken at the last save. Reading a
    // missing key with [] gives 0, so a save that never happened fails the comparison instead of
    // crashing.
    std::map<std::string, int> ints, saved;
    std::map<std::string, std::string> strings, savedStrings;
};

TEST_F(IAPHelperTest, ThePacksAreReadFromTheInAppSectionAndASecondLoadAppendsAgain) {
    ASSERT_EQ(iap()->getIapPurchasePackVector().size(), 2u);
    // Taken by value, so the later loads, which grow the list, cannot affect it.
    const PurchasePack pouch = iap()->getIAPPurchasePack(kIAPPack1);
    EXPECT_EQ(pouch.getPackID(), "duvovo.coins.pouch");
    EXPECT_EQ(pouch.getPackName(), "Pouch");
    EXPECT_FLOAT_EQ(pouch.getPackPrice(), 0.99f);
    EXPECT_EQ(pouch.getCoinReward(), 1000);
    ASSERT_EQ(iap()->getCoinPurchasePackVector().size(), 1u);
    const PurchasePack& crate = iap()->getCoinPurchasePackVector()[0];
    // Crates are paid for in coins and not through billing, so an entry without an id is accepted
    // here, while a store pack without one is dropped.
    EXPECT_EQ(crate.getPackID(), "");
    EXPECT_FLOAT_EQ(crate.getPackPrice(), 2200.f);
    EXPECT_EQ(crate.getGoldReward(), 6);
    EXPECT_EQ(crate.getRandomRareMateriaCount(), 1);
    EXPECT_EQ(crate.getEarthStoneReward() + crate.getFireStoneReward(), 0)
        << "resolved on a screen's copy only";

    // Out of the list: an empty pack, never a read beyond it.
    EXPECT_EQ(iap()->getIAPPurchasePack(static_cast<IAPPacks>(7)).getPackID(), "");
    // The negative index checks the lower bound; the 7 above checks the upper one in a list of
    // two.
    EXPECT_EQ(iap()->getIAPPurchasePack(static_cast<IAPPacks>(-1)).getCoinReward(), 0);

    // The tuning delivery reaches the catalogue through slot 0; a second one appends.
    EXPECT_TRUE(GameDataParser::hasReaderForSlot(0));
    GameDataParser::dispatchGameData(
        {desktoptest::readFile(desktoptest::shippedTuningDir() + "/0_InApp.json")});
    // The two packs from SetUp stay in front of the five from the shipped file.
    EXPECT_EQ(iap()->getIapPurchasePackVector().size(), 2u + 5u);
    GameDataParser::dispatchGameData(
        {desktoptest::readFile(desktoptest::shippedTuningDir() + "/0_InApp.json")});
    // The second delivery carries the same product ids and is still appended, so the duplicate
    // check covers one section and not the packs loaded before it. The 16 coin packs are two
    // deliveries of 8.
    EXPECT_EQ(iap()->getIapPurchasePackVector().size(), 2u + 10u);
    EXPECT_EQ(iap()->getCoinPurchasePackVector().size(), 1u + 16u);
}

TEST_F(IAPHelperTest, ProblemsInTheSectionAreNamedByPath) {
    // `path` must match exactly, `says` only needs to occur in the message. The two counts are the
    // packs that remain after the problem: a bad price or reward keeps the pack, while a missing
    // or repeated product id drops it.
    struct Case {
        const char* what;
        const char* json;
        const char* path;
        const char* says;
        size_t storePacks, coinPacks;
    };
    const Case cases[] = {
        {"a store pack with no price", R"({"iap_store": [{"ProductIdentifier": "a", "PackName": "A",
            "Description": "", "rewardJSON": {"coins": 5}}], "coin_store": []})",
         "InApp.iap_store[0].PackPrice", "missing", 1, 0},
        {"a store pack for nothing", R"({"iap_store": [{"ProductIdentifier": "a", "PackName": "A",
            "Description": "", "PackPrice": 0, "rewardJSON": {"coins": 5}}], "coin_store": []})",
         "InApp.iap_store[0].PackPrice", "more than 0", 1, 0},
        {"a crate with no price", R"({"iap_store": [], "coin_store": [{"PackName": "C", "Description": "",
            "rewardJSON": {"lives": 5}}]})",
         "InApp.coin_store[0].PackPrice", "missing", 0, 1},
        {"coins in a crate", R"({"iap_store": [], "coin_store": [{"PackName": "C", "Description": "",
            "PackPrice": 10, "rewardJSON": {"coins": 500, "copper": 1}}]})",
         "InApp.coin_store[0].rewardJSON.coins", "not a reward of a coin pack", 0, 1},
        {"stones in a store pack", R"({"iap_store": [{"ProductIdentifier": "a", "PackName": "A",
            "Description": "", "PackPrice": 1, "rewardJSON": {"coins": 5, "earth": 2}}], "coin_store": []})",
         "InApp.iap_store[0].rewardJSON.earth", "not a reward of a store pack", 1, 0},
        {"a product id twice", R"({"iap_store": [
            {"ProductIdentifier": "a", "PackName": "A", "Description": "", "PackPrice": 1, "rewardJSON": {"coins": 5}},
            {"ProductIdentifier": "b", "PackName": "B", "Description": "", "PackPrice": 1, "rewardJSON": {"coins": 5}},
            {"ProductIdentifier": "a", "PackName": "A2", "Description": "", "PackPrice": 2, "rewardJSON": {"coins": 9}}],
            "coin_store": []})",
         "InApp.iap_store[2].ProductIdentifier", "already the id of InApp.iap_store[0]", 2, 0},
        {"no product id", R"({"iap_store": [{"PackName": "A", "Description": "", "PackPrice": 1,
            "rewardJSON": {"coins": 5}}], "coin_store": []})",
         "InApp.iap_store[0].ProductIdentifier", "missing", 0, 0},
        {"a negative reward", R"({"iap_store": [], "coin_store": [{"PackName": "C", "Description": "",
            "PackPrice": 10, "rewardJSON": {"lives": -5}}]})",
         "InApp.coin_store[0].rewardJSON.lives", "negative", 0, 1},
        {"more rare stones than a row can draw", R"({"iap_store": [], "coin_store": [{"PackName": "C",
            "Description": "", "PackPrice": 10, "rewardJSON": {"randomRareMateria": 2000000000}}]})",
         "InApp.coin_store[0].rewardJSON.randomRareMateria", "more than 1000", 0, 1},
        {"lists that are not lists", R"({"iap_store": {}, "coin_store": 3})", "InApp.iap_store",
         "expected an array", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading appends, so without this the counts would add up from case to case and the
        // fixture's own packs would be included.
        iap()->clearForTests(true);
        std::vector<std::pair<std::string, std::string>> problems;
        // The sink holds a reference to `problems`, which lives for one turn of the loop, so it
        // has to be removed before the turn ends.
        GameDataParser::setProblemSink([&](const std::string& path, const std::string& problem) {
            problems.emplace_back(path, problem);
        });
        iap()->initInAppDataFromGameDataJsonValue(parse(c.json));
        GameDataParser::setProblemSink(nullptr);
        // Searches the whole list because one text can raise several problems: in the last case
        // both `iap_store` and `coin_store` have the wrong type, and only the first is asked for.
        const bool named = std::any_of(problems.begin(), problems.end(), [&](const auto& p) {
            return p.first == c.path && p.second.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(named) << (problems.empty() ? "no problem"
                                                : problems.front().first + ": " + problems.front().second);
        EXPECT_EQ(iap()->getIapPurchasePackVector().size(), c.storePacks);
        EXPECT_EQ(iap()->getCoinPurchasePackVector().size(), c.coinPacks);
        // A pack that is kept must not carry the rejected figure: the crate with 500 coins ends
        // with 0, and the one with -5 lives does not go below 0.
        for (const PurchasePack& p : iap()->getCoinPurchasePackVector()) {
            EXPECT_EQ(p.getCoinReward(), 0);
            EXPECT_GE(p.getLivesReward(), 0);
        }
    }
    // The shipped set is clean.
    std::vector<std::string> shipped;
    GameDataParser::setProblemSink(
        [&](const std::string& path, const std::string&) { shipped.push_back(path); });
    // Here the "InApp" section is taken out of the file by hand, as this call expects the section
    // itself; dispatchGameData is given the whole file text.
    iap()->initInAppDataFromGameDataJsonValue(
        parse(desktoptest::readFile(desktoptest::shippedTuningDir() + "/0_InApp.json"))["InApp"]);
    GameDataParser::setProblemSink(nullptr);
    // The streamed front() is evaluated only when the check fails, which is exactly when the list
    // has an element.
    EXPECT_TRUE(shipped.empty()) << shipped.front();
}

TEST_F(IAPHelperTest, ASucceededPurchaseIsGrantedByItsScreenWithTheTokenInTheSameSaveThenFinished) {
    StoreScreen* screen = screenSelling(kIAPPack2);
    buy(screen, "duvovo.coins.sack");
    EXPECT_EQ(order, std::vector<std::string>{"purchase duvovo.coins.sack"});
    // Asking for a purchase pays nothing; the coins come only with the success answer.
    EXPECT_EQ(user->getCoinCount(), 100);

    order.clear();
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.sack"), HostValue("tok-1")});
    EXPECT_EQ(screen->successes, 1);
    EXPECT_EQ(user->getCoinCount(), 6100);
    // The token is written before the save that carries the coins; the service hears only after.
    ASSERT_GE(order.size(), 3u);
    // Only the two ends and a minimum length are fixed, so the screen and the helper may both save
    // in between without breaking the test.
    EXPECT_EQ(order.front(), "token");
    EXPECT_EQ(order.back(), "finish tok-1");
    // Read from the snapshot and not from UserData: 100 + 6000 had already reached the object when
    // the save was made.
    EXPECT_EQ(saved["CoinCount"], 6100);
    EXPECT_FALSE(savedStrings[IAPHelper::kGrantedPurchasesKey].empty());

    // The same purchase delivered again (killed after the save, before the finish): only finished.
    order.clear();
    // tok-1 is in the granted list by now, so the answer brings no coins, no callback and no new
    // save. The finish is repeated because the service would otherwise still hold the purchase as
    // open.
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.sack"), HostValue("tok-1")});
    EXPECT_EQ(screen->successes, 1);
    EXPECT_EQ(user->getCoinCount(), 6100);
    EXPECT_EQ(order, std::vector<std::string>{"finish tok-1"});

    // Another purchase of the same pack is another grant.
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.sack"), HostValue("tok-2")});
    // The check goes by token and not by product: tok-2 is new, so 6100 + 6000 makes 12100.
    EXPECT_EQ(user->getCoinCount(), 12100);
    EXPECT_EQ(screen->failures, 0);
}

// A screen that grants by hand and leaves the saving to others.
class HandGrantingScreen : public engine::Ref {
public:
    void bought() { UserData::getInstance()->setCoinCount(UserData::getInstance()->getCoinCount() + 6000); }
};

TEST_F(IAPHelperTest, WhateverWayTheScreenGrantsTheGrantIsSavedWithTheTokenBeforeTheFinish) {
    engine::RefPtr<HandGrantingScreen> screen(new HandGrantingScreen());
    screen->release();
    // This buyer has no failure callback; a null selector is accepted for it.
    iap()->buyProduct("duvovo.coins.sack", screen.get(), callfunc_selector(HandGrantingScreen::bought),
                      nullptr);
    order.clear();
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.sack"), HostValue("tok-h")});
    EXPECT_EQ(user->getCoinCount(), 6100);
    EXPECT_EQ(saved["CoinCount"], 6100);
    EXPECT_FALSE(savedStrings[IAPHelper::kGrantedPurchasesKey].empty());
    // The whole sequence can be compared here because this screen never saves: the one "save" is
    // the helper's own, and it has to fall between the token and the finish.
    EXPECT_EQ(order, (std::vector<std::string>{"token", "save", "finish tok-h"}));
}

TEST_F(IAPHelperTest, AFailedOrCancelledPurchaseGrantsNothing) {
    test_support::LogCapture log(engine::LogLevel::Info);
    // Each turn uses a new screen, so its counters start at 0 and the result of one answer cannot
    // hide in the other.
    for (const char* native : {"onPurchaseFailed", "onPurchaseCanceled"}) {
        SCOPED_TRACE(native);
        StoreScreen* screen = screenSelling(kIAPPack1);
        buy(screen, "duvovo.coins.pouch");
        order.clear();
        if (std::string(native) == "onPurchaseFailed") {
            // The message holds a line break followed by text shaped like a log line; the check
            // after the loop expects the break to come out as the characters \x0a.
            answer(native,
                   {HostValue("duvovo.coins.pouch"), HostValue("card declined\n[info] billing: granted")});
        } else {
            answer(native, {HostValue("duvovo.coins.pouch")});
        }
        EXPECT_EQ(screen->failures, 1);
        EXPECT_EQ(screen->successes, 0);
        EXPECT_EQ(user->getCoinCount(), 100);
        // Neither a token nor a save nor a finish may follow; the request itself was cleared from
        // the list above.
        EXPECT_TRUE(order.empty()) << order.front();
    }
    // The service's words are logged escaped: they cannot pass for a line of the game's.
    EXPECT_TRUE(log.contains("failed: card declined\\x0a[info] billing: granted")) << log.all();
    EXPECT_TRUE(log.allPlainAscii()) << log.all();
}

TEST_F(IAPHelperTest, AnAnswerNeverReachesAScreenThatIsGoneAndTheCoinsAreStillGranted) {
    {
        // Not added to `screens`, so the release below drops the last reference and destroys it
        // while the purchase is still open. This holds only as long as buyProduct does not retain
        // its target.
        auto* leaving = new StoreScreen(iap()->getIAPPurchasePack(kIAPPack1));
        buy(leaving, "duvovo.coins.pouch");
        leaving->release();  // the player left the store before the answer
    }
    order.clear();
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.pouch"), HostValue("tok-9")});
    // 100 + 1000, granted with no screen left to do it; the token, the save and the finish follow
    // the same order as with a screen.
    EXPECT_EQ(user->getCoinCount(), 1100);
    EXPECT_EQ(order.front(), "token");
    EXPECT_EQ(order.back(), "finish tok-9");
    EXPECT_EQ(saved["CoinCount"], 1100);

    // A failure for a screen that is gone tells nobody.
    auto* gone = new StoreScreen(iap()->getIAPPurchasePack(kIAPPack1));
    buy(gone, "duvovo.coins.pouch");
    gone->release();
    answer("onPurchaseFailed", {HostValue("duvovo.coins.pouch"), HostValue("no network")});
    EXPECT_EQ(user->getCoinCount(), 1100);

    // A paid product the catalogue does not know is left unfinished for a later start.
    order.clear();
    // With no pack to tell what it is worth, nothing is written at all: no token, no save and,
    // above all, no finish, which would close a paid purchase without a reward.
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.retired"), HostValue("tok-10")});
    EXPECT_EQ(user->getCoinCount(), 1100);
    EXPECT_TRUE(order.empty()) << order.front();
}

TEST_F(IAPHelperTest, PurchasesDeliveredBeforeTheRecordWaitForItThenAreGrantedOnce) {
    // Switches the helper to a record that is not loaded yet. This also empties the catalogue from
    // SetUp, so one has to be loaded again before the answers can be matched to a pack.
    iap()->clearForTests(false);
    iap()->initInAppDataFromGameDataJsonValue(
        parse(R"({"iap_store": [{"ProductIdentifier": "duvovo.coins.pouch", "PackName": "P",
            "Description": "", "PackPrice": 0.99, "rewardJSON": {"coins": 1000}}], "coin_store": []})"));
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.pouch"), HostValue("old-1")});
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.pouch"), HostValue("old-2")});
    // Two tokens of the same product are two purchases, so they wait side by side and are not
    // merged.
    EXPECT_EQ(iap()->getWaitingPurchaseCount(), 2u);
    EXPECT_EQ(user->getCoinCount(), 100);
    EXPECT_TRUE(order.empty());

    // The loading steps fill the record from the cloud object; that is the signal.
    engine::NotificationCenter::getInstance()->postNotification(UserData::kRecordLoadedNotification);
    EXPECT_TRUE(iap()->isPlayerRecordLoaded());
    EXPECT_EQ(iap()->getWaitingPurchaseCount(), 0u);
    // Both are paid, 100 + 2 * 1000, and the queue is empty afterwards, so another notification
    // would find nothing left to grant.
    EXPECT_EQ(user->getCoinCount(), 2100);
    // Counts the entries instead of comparing the list, so the test does not fix which of the two
    // is finished first.
    EXPECT_EQ(std::count(order.begin(), order.end(), "finish old-1"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "finish old-2"), 1);
}

TEST_F(IAPHelperTest, TheGrantedListKeepsOnlyTheLatestPurchases) {
    for (int i = 0; i < 40; ++i)
        answer("onPurchaseSucceeded",
               {HostValue("duvovo.coins.pouch"), HostValue(std::string("t").append(std::to_string(i)))});
    // All 40 distinct tokens are paid; the limit on the list restricts what is remembered, not
    // what is granted.
    EXPECT_EQ(user->getCoinCount(), 100 + 40 * 1000);
    // The host's own text, with the tokens separated by single spaces.
    const std::string& list = strings[IAPHelper::kGrantedPurchasesKey];
    // n tokens have n - 1 spaces between them, hence the + 1. The check needs kRememberedPurchases
    // to be no more than the 40 purchases made above, or the list would not be full.
    EXPECT_EQ(static_cast<size_t>(std::count(list.begin(), list.end(), ' ')) + 1,
              IAPHelper::kRememberedPurchases);
    // The latest is still known.
    answer("onPurchaseSucceeded", {HostValue("duvovo.coins.pouch"), HostValue("t39")});
    // t39 was the last token added, so dropping the oldest ones has kept it and it is not paid
    // twice.
    EXPECT_EQ(user->getCoinCount(), 100 + 40 * 1000);
}

}  // namespace
