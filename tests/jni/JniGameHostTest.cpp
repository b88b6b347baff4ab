// The game over the Java host: every host method the game calls arrives in Java with its exact
// signature and arguments, every native the game registers is bound in Java and reaches the game, and
// the launch runs from the splash through loading to the main menu with the whole host in Java.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>

#include "Menus/MenuScene.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "RewardsAndPacks/BillingListener.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "RewardsAndPacks/RevmobJni.h"
#include "Shell/AppDelegate.h"
#include "Shell/LoadingScene.h"
#include "Shell/SplashScene.h"
#include "Shell/ZundVideoPlayerJni.h"
#include "Weapons/WeaponManager.h"
#include "desktop/DesktopAppActivity.h"
#include "desktop/DesktopBillingService.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/RecordingAlerts.h"
#include "engine/text/Label.h"
#include "jni/JniTestSupport.h"
#include "support/FreshLaunch.h"
#include "support/LogCapture.h"

namespace {

using desktoptest::Asker;
using engine::HostValue;
using jnitest::call;
using jnitest::D;
using jnitest::F;
using jnitest::I;
using jnitest::java;
using jnitest::javaCalls;
using jnitest::S;
using jnitest::script;
using jnitest::Z;

ParseAdapterJni* parse() {
    return ParseAdapter::getInstance()->getParseJNIInstance();
}

void registerGameNatives() {
    ParseAdapterJni::registerNativeCallbacks();
    ChartboostJni::registerNativeCallbacks();
    RevmobJni::registerNativeCallbacks();
    ZundVideoPlayerJni::registerNativeCallbacks();
    BillingPlugin::registerNativeCallbacks();
}

// Turns billing callbacks into short lines in the order they arrive, so one vector comparison
// checks outcome, product and order together. The restore and product-list callbacks leave no
// line, so a test cannot notice them here.
class RecordingListener : public BillingListener {
public:
    void onInitialized(bool ok) override { seen.push_back(std::string("init ") + (ok ? "ok" : "failed")); }
    void onSuccess(const BillingProduct& p) override {
        seen.push_back("sold " + p.name + " " + p.transactionId);
    }
    void onFailure(const BillingProduct& p, const std::string& m) override {
        seen.push_back("failed " + p.name + " " + m);
    }
    void onCanceled(const BillingProduct& p) override { seen.push_back("canceled " + p.name); }
    void onRestored(const BillingProduct&) override {}
    void onProductRequestSuccess(const std::vector<BillingProduct>&) override {}
    void onProductRequestFailure(const std::string&) override {}
    void onRestoreComplete(bool, const std::string&) override {}
    std::vector<std::string> seen;
};

class JniGameHostTest : public jnitest::JniTest {
protected:
    void SetUp() override {
        JniTest::SetUp();
        parse()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        registerGameNatives();
    }
    // The base goes first: it waits for late Java answers and steps two frames, so they land while
    // the adapter's pending requests still exist. Only then are those cleared, and the bridge is
    // reset last because the steps before it still use it.
    void TearDown() override {
        JniTest::TearDown();
        BillingPlugin::setListener(nullptr);
        parse()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        engine::HostBridge::getInstance()->reset();
    }
    // The release gives up the reference held since creation, which leaves the returned RefPtr as
    // the owner. Tests keep it in a local so the target outlives the answers they wait for.
    engine::RefPtr<Asker> asker() {
        engine::RefPtr<Asker> a(new Asker());
        a->release();
        return a;
    }
    // The vector is wrapped in one HostValue so that it crosses as a single String[] argument and
    // not as one argument per text. A failed ASSERT in here leaves only this helper; the calling
    // test goes on.
    void setTuning() {
        std::vector<HostValue> texts;
        for (const std::string& t : desktoptest::shippedTuningTexts()) texts.emplace_back(t);
        ASSERT_TRUE(java("ParseManager", "setTuning", "([Ljava/lang/String;)V", {HostValue(texts)}).ok);
    }
};

// Works from a table: each row makes one call on the game's side and names the one record Java
// must hold afterwards. The names reached are then held against the desktop host's method lists,
// so a host method added there without a row here fails the test.
TEST_F(JniGameHostTest, EveryHostMethodOfTheGameArrivesInJavaWithItsArguments) {
    // Asked, not answered: only the arguments matter here.
    for (const char* m : {"getGameDataFromParse", "enableAutomaticAnonymousUser", "refreshUser",
                          "initGameObject", "saveUserGameObject", "linkCurrentUserWithFacebook",
                          "getFBFriendsScoreSorted", "getFBPlayersScoreSorted", "playChartBoostRewardVideo",
                          "ShowRevMobRewardedVideo", "IntroVideoPlayer.play", "init", "purchase"})
        script(m, "silent");
    // Used as key, product and default value, this text has an embedded NUL and a character past
    // U+FFFF, so a length taken from a C string or a plain UTF-8 copy would show up in the record.
    const std::string text = jnitest::tricky();
    // At least 200,000 bytes, to show that a long argument is neither cut nor refused on its way
    // to Java.
    const std::string huge = jnitest::longText();
    auto a = asker();
    struct Row {
        std::function<void()> act;
        std::string expected;
    };
    ParseAdapterJni* p = parse();
    Asker* t = a.get();
    const auto ok = callfunc_selector(Asker::onSuccess);
    const auto no = callfunc_selector(Asker::onFailure);
    // A record is the method name with typed arguments: the first row expects
    // "getGameDataFromParse(i:3)", and the bool save expects
    // "saveBoolValueInUserGameObject(s:62/1,z:true)", the hex of "b" and its length. The float
    // getter is expected with a double: 0.1f widened is d:3fb99999a0000000, not the bits of the
    // double 0.1, and the returned value must still equal 0.1f. Getters in this table get their
    // own default back, since no value was stored. The movie's extension does not travel; Java
    // sees only the name.
    const std::vector<Row> rows = {
        {[&] { p->getGameDataFromParse(t, ok, no); }, call("getGameDataFromParse", {I(3)})},
        {[&] { p->enableAutomaticAnonymousUser(t, ok); }, call("enableAutomaticAnonymousUser")},
        {[&] { p->refreshUser(t, ok); }, call("refreshUser")},
        {[&] { p->initGameObject(t, ok, no); }, call("initGameObject", {S("Lumerith")})},
        {[&] { p->saveUserGameObject(t, ok, no); }, call("saveUserGameObject")},
        {[&] { p->linkCurrentUserWithFacebook(t, callfuncB_selector(Asker::onResult)); },
         call("linkCurrentUserWithFacebook")},
        {[&] { p->getFBFriendsScoreSorted(text, t, ok, no); }, call("getFBFriendsScoreSorted", {S(text)})},
        {[&] { p->getFBPlayersGlobalScoreSorted("", t, ok, no); }, call("getFBPlayersScoreSorted", {S("")})},
        {[&] { EXPECT_EQ(p->getUserID(), ""); }, call("getUserID")},
        {[&] { p->logOutUser(); }, call("logOutUser")},
        {[&] { p->saveUserEventually(); }, call("saveUserEventually")},
        {[&] { p->saveGameObjectEventually(); }, call("saveGameObjectEventually")},
        {[&] { p->saveIntValueInUserGameObject(text, INT_MIN); },
         call("saveIntValueInUserGameObject", {S(text), I(INT_MIN)})},
        {[&] { p->savefloatValueInUserGameObject("f", -3.4028235e38f); },
         call("savefloatValueInUserGameObject", {S("f"), F(-3.4028235e38f)})},
        {[&] { p->saveBoolValueInUserGameObject("b", true); },
         call("saveBoolValueInUserGameObject", {S("b"), Z(true)})},
        {[&] { p->saveStringValueInUserGameObject("weaponsData", huge); },
         call("saveStringValueInUserGameObject", {S("weaponsData"), S(huge)})},
        {[&] { p->incrementAndSaveKey("n", INT_MAX); }, call("incrementAndSaveKey", {S("n"), I(INT_MAX)})},
        {[&] { EXPECT_EQ(p->getIntValueInUserGameObject("CoinCount", INT_MAX), INT_MAX); },
         call("getIntValueInUserGameObject", {S("CoinCount"), I(INT_MAX)})},
        {[&] { EXPECT_EQ(p->getfloatValueInUserGameObject("x", 0.1f), 0.1f); },
         call("getfloatValueInUserGameObject", {S("x"), D(static_cast<double>(0.1f))})},
        {[&] { EXPECT_FALSE(p->getBoolValueInUserGameObject("userTierStatus", false)); },
         call("getBoolValueInUserGameObject", {S("userTierStatus"), Z(false)})},
        {[&] { EXPECT_EQ(p->getStringValueInUserGameObject("PlayerSince", text), text); },
         call("getStringValueInUserGameObject", {S("PlayerSince"), S(text)})},
        {[&] { p->saveIntValueInUserObject("", -1); }, call("saveIntValueInUserObject", {S(""), I(-1)})},
        {[&] { EXPECT_FALSE(p->hasLoggedIntoFacebook()); }, call("hasLoggedIntoFacebook")},
        {[&] { p->subscribeToChannel("SCORE_TIER_1"); }, call("subscribeToChannel", {S("SCORE_TIER_1")})},
        {[&] { EXPECT_TRUE(p->isAnonymousUser()); }, call("isAnonymousUser")},
        {[&] { ChartboostJni::playRewardVideo(); }, call("playChartBoostRewardVideo")},
        {[&] { ChartboostJni::showStaticInterstetial(); }, call("showChartBoostInterstetial")},
        {[&] { RevmobJni::playRevMobRewardVideo(); }, call("ShowRevMobRewardedVideo")},
        {[&] { ZundVideoPlayerJni().playVideo("introMovie", "mp4"); }, call("openVideo", {S("introMovie")})},
        {[&] { BillingPlugin::init(); }, call("init")},
        {[&] { BillingPlugin::purchase(text); }, call("purchase", {S(text)})},
        {[&] { BillingPlugin::finishTransaction("token-1"); }, call("finishTransaction", {S("token-1")})},
    };
    // Opened before the first row and read after the last, so an error logged by any call in the
    // table fails the test even when its record is right.
    test_support::LogCapture log(engine::LogLevel::Error);
    std::set<std::string> reached;
    for (const Row& row : rows) {
        // Emptied before each action, so the record read below belongs to this row alone,
        // including calls an earlier row caused.
        java("HostScript", "clearCalls", "()V");
        row.act();
        std::vector<std::string> calls = javaCalls();
        // The movie player records its own call after the activity's.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("IntroVideoPlayer.", 0) == 0; }),
                    calls.end());
        // The whole list is compared, so a second call made by the same action fails as surely as
        // a missing one. The message is cut to 80 characters because the long text alone takes
        // over 400,000 hex digits.
        EXPECT_EQ(calls, std::vector<std::string>{row.expected}) << row.expected.substr(0, 80);
        // Keeps the part before the bracket: "getUserID()" is stored as "getUserID". The coverage
        // check below therefore goes by name, without the signature.
        reached.insert(row.expected.substr(0, row.expected.find('(')));
    }
    EXPECT_TRUE(log.errors().empty()) << log.all();

    // Every method the desktop host answers (the game's full list) is among them.
    std::vector<std::pair<std::string, std::string>> all = DesktopParseManager::methodKeys();
    // The three lists are joined as pairs of name and signature, which drops the class each method
    // came from; the loop below has to find it again.
    for (const auto& key : DesktopAppActivity::methodKeys()) all.push_back(key);
    for (const auto& key : DesktopBillingService::methodKeys()) all.push_back(key);
    for (const auto& [method, signature] : all) {
        EXPECT_TRUE(reached.count(method)) << method << " was not called";
        engine::HostMethodInfo info;
        // Asks for the exact name and signature, in ParseManager first and then in AppActivity.
        // What neither has is taken to be BillingService's, and the lookup below fails if that is
        // not so either.
        const std::string cls =
            engine::HostBridge::getInstance()->findClass("ParseManager")->findStaticMethod(method, signature)
                ? "ParseManager"
            : engine::HostBridge::getInstance()->findClass("AppActivity")->findStaticMethod(method, signature)
                ? "AppActivity"
                : "BillingService";
        EXPECT_TRUE(engine::HostBridge::getInstance()->getStaticMethodInfo(info, cls.c_str(), method.c_str(),
                                                                           signature.c_str()))
            << method << " " << signature << " is not in the Java class";
    }
}

// Compares the names the game registered on the bridge in SetUp with the names the Java host
// reports as bound, then adds one name with no Java counterpart to show that the difference is
// reported.
TEST_F(JniGameHostTest, EveryNativeTheGameRegistersIsBoundInJava) {
    std::vector<std::string> game;
    for (const std::string& n : engine::HostBridge::getInstance()->nativeNames()) game.push_back(n);
    // The exact count keeps the comparison from passing on an empty or shortened list. A native
    // added to or taken from the game's registrations needs this number changed too.
    ASSERT_EQ(game.size(), 17u);
    EXPECT_TRUE(host_.unboundNatives().empty());
    std::vector<std::string> bound = host_.boundNatives();
    // std::set_difference works only on sorted ranges; with bound names out of order it could
    // report names that are in fact there.
    std::sort(bound.begin(), bound.end());
    std::vector<std::string> missing;
    std::set_difference(game.begin(), game.end(), bound.begin(), bound.end(), std::back_inserter(missing));
    // The message is built only when the expectation fails, and then there is at least one
    // element, so front() is not reached on an empty vector.
    EXPECT_TRUE(missing.empty()) << missing.front();

    // A native the game has and the Java classes do not declare is named.
    engine::HostBridge::getInstance()->registerNative("AppActivity.somethingNew", [](const auto&) {});
    // Must be open before unboundNatives() runs, because that call is what writes the missing name
    // to the log.
    test_support::LogCapture log;
    EXPECT_EQ(host_.unboundNatives(), std::vector<std::string>{"AppActivity.somethingNew"});
    EXPECT_TRUE(log.contains("AppActivity.somethingNew"));
}

// The counters in the Asker are never set back, so each number is a running total. Successes go 1
// for the tuning, 3 after sign-in and refresh, 5 after the two game objects, 6 after the save and
// 8 after the boards; failures go 1, 2, 3 for tuning, game object and save. A step put in the
// middle shifts the numbers after it.
TEST_F(JniGameHostTest, TheBackendsAnswersReachTheGame) {
    setTuning();
    auto a = asker();
    ParseAdapterJni* p = parse();
    const auto ok = callfunc_selector(Asker::onSuccess);
    const auto no = callfunc_selector(Asker::onFailure);
    GameUtils::resetForTests();

    // The tuning data, late, from a Java thread: the catalogues are filled on the main thread.
    script("getGameDataFromParse", "late:20");
    p->getGameDataFromParse(a.get(), ok, no);
    // A late answer comes from a Java thread after an unknown number of frames, so this steps
    // until it lands, up to ten seconds. Answers that are not late need just one stepped frame, as
    // below.
    ASSERT_TRUE(stepUntil([&] { return a->successes == 1; }));
    EXPECT_GT(WorldUtils::getWorldCount(), 0);
    script("getGameDataFromParse", "fail");
    p->getGameDataFromParse(a.get(), ok, no);
    app_.stepFrames(1);
    // Still 1: the failed request calls the failure selector and leaves the success count alone.
    EXPECT_EQ(a->successes, 1);
    EXPECT_EQ(a->failures, 1);

    // Sign-in and refresh go on whatever the outcome.
    script("enableAutomaticAnonymousUser", "fail");
    p->enableAutomaticAnonymousUser(a.get(), ok);
    script("refreshUser", "late:5:fail");
    p->refreshUser(a.get(), ok);
    // Both requests are scripted to fail, yet both call the one selector they were given, which
    // takes the count from 1 to 3. The launch relies on this to go on without a signed-in user.
    ASSERT_TRUE(stepUntil([&] { return a->successes == 3; }));

    // The game object: 1 success, 2 the record refilled first, 0 failure.
    java("ParseManager", "putInt", "(Ljava/lang/String;I)V", {"CoinCount", 9876});
    p->initGameObject(a.get(), ok, no);
    app_.stepFrames(1);
    EXPECT_EQ(a->successes, 4);
    // With the plain success status the coins stored in the backend are not copied into the
    // player's record.
    EXPECT_NE(UserData::getInstance()->getCoinCount(), 9876);
    // From here the backend answers with status 2, and the same request now refills the record
    // before success is reported, so the 9876 stored above becomes visible to the game.
    java("ParseManager", "setGameObjectStatus", "(I)V", {2});
    p->initGameObject(a.get(), ok, no);
    app_.stepFrames(1);
    EXPECT_EQ(a->successes, 5);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 9876);
    script("initGameObject", "fail");
    p->initGameObject(a.get(), ok, no);
    app_.stepFrames(1);
    EXPECT_EQ(a->failures, 2);

    // Saving, and the Facebook link.
    p->saveUserGameObject(a.get(), ok, no);
    // The mode applies to calls made after it is set. The save above, though not yet delivered,
    // keeps its success, and this one fails; the link requests below are split the same way.
    script("saveUserGameObject", "fail");
    p->saveUserGameObject(a.get(), ok, no);
    p->linkCurrentUserWithFacebook(a.get(), callfuncB_selector(Asker::onResult));
    script("linkCurrentUserWithFacebook", "fail");
    p->linkCurrentUserWithFacebook(a.get(), callfuncB_selector(Asker::onResult));
    // One frame delivers all four answers.
    app_.stepFrames(1);
    EXPECT_EQ(a->successes, 6);
    EXPECT_EQ(a->failures, 3);
    // Also checks order: the successful link is reported before the failed one, as they were
    // asked.
    EXPECT_EQ(a->results, (std::vector<bool>{true, false}));

    // The boards: names in any script, the player's own row found by id.
    const std::string name = jnitest::tricky();
    // The arrays run in parallel: names, scores and ids, followed by the player's own id. That id
    // equals the second row's, so the expected rank is 2. It holds a character past U+FFFF, so the
    // match works only if ids come through the conversion unchanged.
    java("ParseManager", "setBoard",
         "([Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;)V",
         {std::vector<HostValue>{name, "Bo"}, std::vector<HostValue>{"1200", "900"},
          std::vector<HostValue>{"fb-1", "fb-\xF0\x9F\x98\x80"}, "fb-\xF0\x9F\x98\x80"});
    p->getFBFriendsScoreSorted("HighScore", a.get(), ok, no);
    p->getFBPlayersGlobalScoreSorted("HighScore", a.get(), ok, no);
    app_.stepFrames(1);
    EXPECT_EQ(a->successes, 8);
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // Both requests are served from the same board, so both lists must hold the same rows. The
    // score text "1200" is shown with a thousands separator, as "1,200".
    for (auto* rows : {&boards->getFBFriendsLBElementsVector(), &boards->getFBGlobalLBElementsVector()}) {
        ASSERT_EQ(rows->size(), 2u);
        EXPECT_EQ((*rows)[0]->getName(), name);
        EXPECT_EQ((*rows)[0]->getScore(), "1,200");
    }
    // Ranks count from one: the player's row is at index 1 of the list.
    EXPECT_EQ(boards->getPlayerRankFriends(), 2);
    EXPECT_EQ(boards->getPlayerRankGlobal(), 2);
}

TEST_F(JniGameHostTest, TheActivitysAndTheBillingServicesAnswersReachTheGame) {
    engine::testing::RecordingAlerts alerts;
    UserData* user = UserData::getInstance();
    // Read before anything is granted and compared as differences, so the test does not depend on
    // what the record starts with.
    const int coins = user->getCoinCount();
    const int bombs = user->getNumBombPowerUps();

    ChartboostJni::playRewardVideo();
    script("ShowRevMobRewardedVideo", "late:10");
    RevmobJni::playRevMobRewardVideo();
    // Nothing is credited inside the call itself; a reward waits for a stepped frame even if Java
    // has already answered.
    EXPECT_EQ(user->getCoinCount(), coins);
    // Waits for the late video. Once the two bombs are in, the coins must have gone up by 15 as
    // well, so both videos have paid out.
    ASSERT_TRUE(stepUntil([&] { return user->getNumBombPowerUps() == bombs + 2; }));
    EXPECT_EQ(user->getCoinCount(), coins + 15);

    script("playChartBoostRewardVideo", "fail");
    script("ShowRevMobRewardedVideo", "fail");
    ChartboostJni::playRewardVideo();
    RevmobJni::playRevMobRewardVideo();
    app_.stepFrames(1);
    // The recorder has been open since the start of the test, so a total of two also shows that
    // the rewarded videos raised no alert.
    ASSERT_EQ(alerts.alerts().size(), 2u);
    EXPECT_EQ(alerts.alerts()[0].title, "Sorry!");

    // The movie ends on the player's own thread; the game hears of it by name, on the main thread.
    int ended = 0;
    // Serves only as the identity under which the notification is registered and later removed;
    // none of its selectors is used.
    engine::RefPtr<Asker> observer = asker();
    engine::NotificationCenter::getInstance()->addObserver(
        observer.get(), [&](engine::Ref*) { ++ended; }, ZundVideoPlayerJni::kVideoFinishedNotification);
    // The player object is a temporary and is gone after this statement, long before the movie
    // ends. That is why the end is announced by a notification and not through the object.
    ZundVideoPlayerJni().playVideo("introMovie", "mp4");
    ASSERT_TRUE(stepUntil([&] { return ended == 1; }));
    EXPECT_EQ(java("IntroVideoPlayer", "lastMovie", "()Ljava/lang/String;").value.asString(), "introMovie");
    // The handler writes to the local counter by reference, so it is taken off before the counter
    // goes out of scope.
    engine::NotificationCenter::getInstance()->removeObserver(observer.get(),
                                                              ZundVideoPlayerJni::kVideoFinishedNotification);

    RecordingListener listener;
    BillingPlugin::setListener(&listener);
    BillingPlugin::init();
    BillingPlugin::purchase("coins_\xC3\xBC");
    script("purchase", "fail");
    BillingPlugin::purchase("b");
    script("purchase", "cancel");
    BillingPlugin::purchase("c");
    // The answers to init and to all three purchases arrive in this one frame, in the order they
    // were asked for.
    app_.stepFrames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"init ok", "sold coins_\xC3\xBC token-coins_\xC3\xBC",
                                                       "failed b declined", "canceled c"}));
}

// ---- the launch ---------------------------------------------------------------------------------

class JniLaunchTest : public jnitest::JniTest {
protected:
    void SetUp() override {
        JniTest::SetUp();
        test_support::resetForALaunch();
    }
    // Late answers are drained by the base while the launched game is still in place; the clean-up
    // then takes the game down, and the bridge is reset after it.
    void TearDown() override {
        JniTest::TearDown();
        test_support::cleanUpAfterALaunch();
        BillingPlugin::setListener(nullptr);
        engine::HostBridge::getInstance()->reset();
    }
    // Gives the layer of type T now on screen, or null when another one is showing, so it can be
    // used both as a check and as a condition to wait on.
    template <typename T>
    T* shown() const {
        return test_support::shownLayer<T>();
    }
    // As a member of the derived fixture it is destroyed before the app and the Java host of the
    // base.
    AppDelegate delegate_;
};

TEST_F(JniLaunchTest, FromTheSplashThroughLoadingToTheMenuWithAFilledRecord) {
    std::vector<HostValue> texts;
    for (const std::string& t : desktoptest::shippedTuningTexts()) texts.emplace_back(t);
    ASSERT_TRUE(java("ParseManager", "setTuning", "([Ljava/lang/String;)V", {HostValue(texts)}).ok);
    // The player's cloud record, as the backend holds it.
    const std::string since = "1699000000";
    java("ParseManager", "putInt", "(Ljava/lang/String;I)V", {"CoinCount", 4321});
    java("ParseManager", "putInt", "(Ljava/lang/String;I)V", {"CurrentLevel", 7});
    java("ParseManager", "putInt", "(Ljava/lang/String;I)V", {"HighScore", 123456});
    java("ParseManager", "putText", "(Ljava/lang/String;Ljava/lang/String;)V", {"PlayerSince", since});
    // Some answers come late, from the backend's own threads.
    script("getGameDataFromParse", "late:40");
    // Two waits of different length, so the order checked below has to come from each step waiting
    // for the answer before it, not from answers that happen to be quick.
    script("refreshUser", "late:10");

    ASSERT_TRUE(delegate_.applicationDidFinishLaunching());
    EXPECT_TRUE(host_.unboundNatives().empty());
    app_.stepSeconds(3.9);
    ASSERT_NE(shown<SplashScene>(), nullptr);
    // While the splash is up the billing init is the only call that reached Java; the backend is
    // not asked for anything before loading starts.
    EXPECT_EQ(jnitest::javaCalls(), std::vector<std::string>{call("init")});
    ASSERT_TRUE(stepUntil([&] { return shown<LoadingScene>() != nullptr; }));
    // Holds a reference so that the scene outlives its replacement by the menu; its label is read
    // after that.
    engine::RefPtr<LoadingScene> loading(shown<LoadingScene>());
    // Given 30 seconds in place of the usual ten, as the whole of loading with its late answers
    // has to pass.
    ASSERT_TRUE(stepUntil([&] { return shown<MenuScene>() != nullptr; }, 30));

    const std::vector<std::string> calls = javaCalls();
    // Index of the first such call, or calls.size() when there is none. A result below the size
    // therefore means the call came.
    auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    // Tuning, sign-in, refresh, user id, game object, then the first read of the record with its
    // default of 0. Other calls may stand between these; only their relative order counts.
    const std::vector<std::string> order = {call("getGameDataFromParse", {I(3)}),
                                            call("enableAutomaticAnonymousUser"),
                                            call("refreshUser"),
                                            call("getUserID"),
                                            call("initGameObject", {S("Lumerith")}),
                                            call("getIntValueInUserGameObject", {S("CoinCount"), I(0)})};
    for (size_t i = 0; i < order.size(); ++i) {
        // Checked before the order, since a missing call would get the largest index and could
        // pass as coming after its predecessor.
        ASSERT_LT(at(order[i]), static_cast<long>(calls.size())) << order[i] << " never came";
        if (i) {
            EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
        }
    }
    // The movie has to be asked for, but its place among the backend calls is left open.
    EXPECT_LT(at(call("openVideo", {S("introMovie")})), static_cast<long>(calls.size()));
    EXPECT_EQ(loading->getUserIdLabel()->getString(), "jvm-player-1");

    UserData* user = UserData::getInstance();
    EXPECT_EQ(user->getCurrentLevel(), 7);
    // Level and high score must match the cloud record exactly; the coins need only reach it.
    EXPECT_GE(user->getCoinCount(), 4321);
    EXPECT_EQ(user->getHighScore(), 123456);
    EXPECT_GT(WorldUtils::getWorldCount(), 0);
    EXPECT_EQ(ParseHelper::getInstance()->getUserId(), "jvm-player-1");
}

}  // namespace
