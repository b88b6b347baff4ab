// The server backend driven through the game's own backend layers against a game server in memory:
// sign-in, the game object, saves and the outbox, the boards, channels, the simulated Facebook link,
// and answers no real server should give.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/LoadingScene.h"
#include "Shell/ZundVideoPlayerJni.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/parse/FakeGameServer.h"
#include "desktop/parse/ParseServerManager.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"

namespace {

using desktoptest::Asker;
using desktoptest::FakeGameServer;
using desktoptest::LogCatcher;
using desktoptest::NativeRecorder;
using engine::HostValue;

// The root and the application id, joined by one space, also name the outbox in the store. Tests
// that read or fill the stored outbox build that same string by hand, so the two must stay in step
// with the host.
constexpr const char* kRoot = "http://game.test/parse";
// The fake server insists on this id, since the fixture copies it into server_->applicationId.
// Together with the client key it is also searched for in the log, so it has to be a text that no
// log line would hold by chance.
constexpr const char* kAppId = "app-id-7781";
constexpr const char* kClientKey = "client-key-3392";

using desktoptest::jni;
using desktoptest::kBad;
using desktoptest::kOk;
using desktoptest::parse;

// Runs a real DesktopHost against one FakeGameServer held in memory. The server belongs to the
// fixture and not to the host, so restart() can put a new host in place while users, objects,
// sessions and the list of seen requests stay. What a test finds after a restart therefore came
// from the store or from this server, not from the old host's memory.
class ParseServerManagerTest : public desktoptest::BackendHostTest {
protected:
    // server_ is already built here by its member initialiser, and start() called from a
    // constructor body resolves to this class's version. The order of the section names is the
    // order of the slots in the answer: InApp is text 0, World text 4, PowerUps text 5 and
    // GameUtils text 6, which the tuning data test relies on.
    ParseServerManagerTest() {
        server_->applicationId = kAppId;
        for (const char* section :
             {"InApp", "Enemy", "BossRewards", "Weapon", "World", "PowerUps", "GameUtils"})
            server_->configParams["tuningTexts"].append(std::string("{\"") + section + "\": {}}");
        start();
    }

    // The options go in as config text, the same form a user's file has, and the profile is set
    // after it. Each profile acts as a separate player on the device, which is how tests get
    // several users on one server.
    void start(const std::string& profile = DesktopOptions::kDefaultProfile) override {
        DesktopOptions options;
        options.loadConfigText(std::string(R"({"backend": "parse", "server": ")") + kRoot +
                                   R"(", "secrets": {"parseApplicationId": ")" + kAppId +
                                   R"(", "parseClientKey": ")" + kClientKey + "\"}}",
                               "test");
        options.setProfile(profile);
        // The new transport holds its own share of server_, so every host built by this fixture
        // talks to the same server state.
        host_ = std::make_unique<DesktopHost>(
            options, std::make_unique<desktoptest::FakeGameServerTransport>(server_));
        host_->install();
    }
    // The loading scene's backend steps, each answered before the next starts.
    void signInAndLoad() {
        // Each of the three calls gives asker_ one answer, so a test that starts with this helper
        // has three answers counted before its own work. The frames between the calls matter
        // because answers are delivered on a later frame, never inside the call.
        parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->refreshUser(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->initUserGameObject(asker_, kOk, kBad);
        app_.stepFrames(3);
    }
    ParseServerManager& manager() { return *host_->serverManager(); }
    // Saves of game objects the server applied.
    size_t objectWrites() const {
        // rfind with position 0 tests for a prefix. A PUT to "users/..." or a POST that creates an
        // object is not counted, so the number moves just for updates of existing objects.
        size_t n = 0;
        for (const std::string& w : server_->appliedWrites()) n += w.rfind("PUT classes/", 0) == 0 ? 1 : 0;
        return n;
    }
    // Reads what the server holds, not the working copy of the host. When the user owns no object
    // it gives a static null value, on which a member lookup yields null, so a check on a missing
    // object fails instead of following a null pointer.
    const Json::Value& serverObject() {
        const Json::Value* o = server_->objectOf("Lumerith", manager().currentUserId());
        static const Json::Value kNone;
        return o ? *o : kNone;
    }

    // Shared with the transport of each host, so it outlives them all and remembers requests
    // across restarts.
    std::shared_ptr<FakeGameServer> server_ = std::make_shared<FakeGameServer>(kRoot);
};

TEST_F(ParseServerManagerTest, TheServerBackendAnswersEveryMethodTheLocalHostAnswers) {
    // Both hosts take their methods from one table; what is left to see is the bridge holding each.
    ASSERT_NE(host_->serverManager(), nullptr);
    // The host must use the server manager itself as its backend, not a local one beside it. The
    // cast to the base class makes both sides the same pointer type, so the addresses can be
    // compared.
    EXPECT_EQ(&host_->backend(), static_cast<DesktopBackendHost*>(host_->serverManager()));
    // Looks up each method by name and signature, as the game's bridge calls do. A method that is
    // registered with a slightly different signature fails here just like a missing one.
    for (const auto& [name, signature] : ParseServerManager::methodKeys()) {
        engine::HostMethodInfo info;
        EXPECT_TRUE(engine::HostBridge::getInstance()->getStaticMethodInfo(info, "ParseManager", name.c_str(),
                                                                           signature.c_str()))
            << name;
    }
}

TEST_F(ParseServerManagerTest, SignInLoadSaveAndReloadAcrossARestart) {
    LogCatcher log;
    NativeRecorder natives;
    natives.listen("ParseManager.initGameObjectCallback");
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    // The fake transport calls `done` before its start() returns, so an answer is ready at once.
    // That nothing has arrived yet shows the manager itself holds answers back until a frame is
    // stepped.
    EXPECT_EQ(asker_->successes, 0) << "never answered inside the call";
    app_.stepFrames(2);
    EXPECT_EQ(asker_->successes, 1);
    const std::string id = parse()->getUserId();
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(server_->seen.front().path, "users");
    EXPECT_TRUE(server_->seen.front().body["authData"]["anonymous"]["id"].isString());
    EXPECT_EQ(server_->seen.front().clientKey, kClientKey);

    parse()->initUserGameObject(asker_, kOk, kBad);
    app_.stepFrames(3);
    ASSERT_EQ(natives.count("ParseManager.initGameObjectCallback"), 1u);
    // The first argument tells how the object came about: 1 for one just created, 2 for one loaded
    // from the server, and 0 when the step failed, as the test with hostile answers expects.
    EXPECT_EQ(natives.last("ParseManager.initGameObjectCallback")[0], HostValue(1)) << "a new object";
    ASSERT_TRUE(serverObject().isObject());
    EXPECT_TRUE(serverObject()["ACL"]["*"]["read"].asBool());
    EXPECT_FALSE(serverObject()["ACL"]["*"]["write"].asBool()) << "only its owner writes it";
    EXPECT_TRUE(serverObject()["ACL"][id]["write"].asBool());

    // These calls change the working copy and mark the keys as unsaved. The request is made by
    // saveUserGameObjectEventually, which is why all three values travel in a single PUT.
    parse()->saveIntValueInUserGameObject("CoinCount", 4321);
    parse()->saveStringValueInUserGameObject("weaponsData", "{\"weapons\":[]}");
    parse()->saveBoolValueInUserGameObject("NumNeatFreakPowerUps", true);
    parse()->saveUserGameObjectEventually();
    app_.stepFrames(2);
    EXPECT_EQ(manager().outboxSize(), 0u);
    EXPECT_EQ(serverObject()["CoinCount"], Json::Value(4321));
    EXPECT_EQ(serverObject()["NumNeatFreakPowerUps"], Json::Value(true));
    // Only the changed members go out.
    const FakeGameServer::Seen& put = server_->seen.back();
    EXPECT_EQ(put.method, "PUT");
    // getMemberNames gives the names sorted, capitals before small letters, so the list can be
    // compared exactly. A save that sent the whole object would show up here as extra names.
    EXPECT_EQ(put.body.getMemberNames(),
              (std::vector<std::string>{"CoinCount", "NumNeatFreakPowerUps", "weaponsData"}));
    EXPECT_FALSE(put.requestId.empty());
    parse()->saveIntValueInUserGameObject("LivesCount", 3);  // never saved

    restart();
    natives.listen("ParseManager.initGameObjectCallback");
    EXPECT_EQ(parse()->getUserId(), id) << "the device remembers its player";
    // sessionTokens counts every token ever handed out, so an equal count after loading proves
    // that no second sign-up or login took place, even one that led to the same user.
    const size_t signUps = server_->sessionTokens().size();
    signInAndLoad();
    EXPECT_EQ(server_->sessionTokens().size(), signUps) << "the kept session is used, no new sign-in";
    EXPECT_EQ(natives.last("ParseManager.initGameObjectCallback")[0], HostValue(2)) << "loaded";
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 4321);
    EXPECT_EQ(parse()->getStringValueInUserGameObject("weaponsData", ""), "{\"weapons\":[]}");
    EXPECT_TRUE(parse()->getBoolValueInUserGameObject("NumNeatFreakPowerUps", false));
    EXPECT_EQ(parse()->getIntValueInUserGameObject("LivesCount", 15), 15) << "never saved, so gone";
    EXPECT_EQ(manager().gameObjectFields().count("owner"), 0u) << "the host's own members stay out";

    // The session token and the keys never reach the log, and the record keeping the token is the
    // account's alone.
    struct stat st {};
    ASSERT_EQ(::stat(host_->store().path().c_str(), &st), 0);
    // The mask 077 covers the rights of the group and of others. A file with mode 0600 gives 0,
    // while 0644 would give 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // The log was caught from before the first sign-in, so both the run that received the token
    // and the run that read it back from the store are covered.
    for (const std::string& line : log.all) {
        for (const std::string& token : server_->sessionTokens())
            EXPECT_EQ(line.find(token), std::string::npos);
        EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
        EXPECT_EQ(line.find(kClientKey), std::string::npos) << line;
    }
}

TEST_F(ParseServerManagerTest, AnEndedSessionSignsBackInAsTheSamePlayer) {
    signInAndLoad();
    const std::string id = parse()->getUserId();
    // The sessions end before the restart, so the new host starts with a stored token that the
    // server no longer knows and is told so with code 209. It must then sign in again by itself:
    // the user id stays the same, and asker_ sees no failure from any of the three steps.
    server_->revokeSessions();
    restart();
    signInAndLoad();
    EXPECT_EQ(parse()->getUserId(), id);
    EXPECT_EQ(asker_->failures, 0);
    EXPECT_TRUE(manager().hasGameObject());
}

TEST_F(ParseServerManagerTest, SavesWhileTheServerIsDownWaitSurviveARestartAndArriveOnceInOrder) {
    signInAndLoad();
    server_->up = false;
    // Each round makes its own outbox entry, although all three change the same keys. Queued saves
    // are not merged, so the server can later see 100, 200 and 300 in turn.
    for (int coins = 1; coins <= 3; ++coins) {
        parse()->saveIntValueInUserGameObject("CoinCount", coins * 100);
        parse()->saveIntValueInUserGameObject("HighScore", coins);
        parse()->saveUserGameObjectEventually();
        app_.stepFrames(2);
    }
    // An immediate save reports failure as soon as the server can't be reached, unlike the
    // eventual ones, which wait quietly. It adds no fourth entry to the outbox, as the count below
    // shows.
    parse()->saveUserObject(asker_, kOk, kBad);
    app_.stepFrames(2);
    EXPECT_EQ(asker_->failures, 1) << "an immediate save that found no server";
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 300) << "the game reads its own copy";
    EXPECT_EQ(manager().outboxSize(), 3u);
    EXPECT_FALSE(manager().serverReachable());
    EXPECT_EQ(host_->store().outbox(kRoot + std::string(" ") + kAppId, "default").size(), 3u) << "on disk";

    // Quit while the server is away: the outbox stays on disk.
    restart();
    EXPECT_EQ(manager().outboxSize(), 3u);
    server_->up = true;
    // Taken before the sign-in, because the waiting saves are sent during signInAndLoad. The
    // difference of exactly three means none was lost and none was applied twice.
    const size_t writesBefore = objectWrites();
    signInAndLoad();
    EXPECT_EQ(manager().outboxSize(), 0u);
    ASSERT_EQ(objectWrites(), writesBefore + 3);
    // The object is read back only after the queued saves reached it, so it shows the last one.
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 300);
    EXPECT_EQ(parse()->getIntValueInUserGameObject("HighScore", 0), 3);
    std::vector<int> order;
    std::set<std::string> ids;
    // The list of seen requests spans both hosts. Filtering on `applied` leaves out attempts that
    // changed nothing, so `order` holds the values in the order they took effect. The ids go into
    // a set, where a request id used for two saves would bring the size below 3.
    for (const FakeGameServer::Seen& s : server_->seen) {
        if (s.applied && s.method == "PUT" && s.path.rfind("classes/", 0) == 0) {
            order.push_back(s.body["CoinCount"].asInt());
            ids.insert(s.requestId);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(ids.size(), 3u) << "a request id per save";
}

TEST_F(ParseServerManagerTest, ASaveWhoseAnswerWasLostIsSentAgainAndCountsOnce) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("dailyBonusStreak", 4);
    parse()->saveUserGameObjectEventually();
    app_.stepFrames(2);
    // The server applies the increment, 4 + 3 = 7, and then drops its answer. The host can't tell
    // this from a save that never arrived, so it has to keep the entry and send it again with the
    // same request id.
    server_->loseNextWriteAnswer = true;
    parse()->incrementAndSaveKey("dailyBonusStreak", 3);
    app_.stepFrames(2);
    EXPECT_EQ(manager().outboxSize(), 1u) << "no answer: kept";
    EXPECT_EQ(serverObject()["dailyBonusStreak"], Json::Value(7)) << "though it had arrived";
    // flush empties the queue before it returns, so no frames are stepped here. The server knows
    // the request id and gives its first answer again; without that id the repeat would make 7 + 3
    // = 10.
    manager().flush(5.0);
    EXPECT_EQ(manager().outboxSize(), 0u);
    EXPECT_EQ(serverObject()["dailyBonusStreak"], Json::Value(7)) << "the repeat is not applied again";
    EXPECT_EQ(parse()->getIntValueInUserGameObject("dailyBonusStreak", 0), 7);
    // What is sent is the operation and not the finished number 7. That is what makes a repeat
    // dangerous and the request id necessary: writing a plain 7 twice would do no harm, adding 3
    // twice would.
    const FakeGameServer::Seen& last = server_->seen.back();
    EXPECT_EQ(last.body["dailyBonusStreak"]["__op"], Json::Value("Increment"));
}

TEST_F(ParseServerManagerTest, AnImmediateSaveAnswersWhenItReachesTheServer) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("CoinCount", 10);
    parse()->saveUserObject(asker_, kOk, kBad);
    // The three answers come from signInAndLoad. A fourth at this point would mean the save had
    // called back before it returned.
    EXPECT_EQ(asker_->successes + asker_->failures, 3) << "nothing answered inside the call";
    app_.stepFrames(2);
    EXPECT_EQ(asker_->failures, 0);
    EXPECT_EQ(serverObject()["CoinCount"], Json::Value(10));
    const int before = asker_->successes;
    // With no unsaved key there is nothing to send, but the caller still waits for an answer. It
    // gets a success on the next frame, so game code behind the callback goes on.
    parse()->saveUserObject(asker_, kOk, kBad);  // nothing new
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, before + 1);
}

TEST_F(ParseServerManagerTest, AnotherPlayersObjectCannotBeWrittenWithThisSession) {
    signInAndLoad();
    const std::string firstObject = manager().gameObjectId();
    // A second profile has no stored session, so it signs up as another user and gets an object of
    // its own.
    restart("Intruder");
    signInAndLoad();
    ASSERT_NE(manager().gameObjectId(), firstObject);
    // The intruder's session aims a save at the first player's object.
    LogCatcher log;
    const size_t before = objectWrites();
    // The entry goes straight into the stored outbox under the key of this server and profile. The
    // restart that follows makes the manager load it like any save left over from an earlier run,
    // and send it with the second player's session.
    host_->store().addToOutbox(
        kRoot + std::string(" ") + kAppId, "Intruder",
        {0, "r-intrude", "PUT", "classes/Lumerith/" + firstObject, "{\"CoinCount\":999999}"});
    restart("Intruder");
    signInAndLoad();
    EXPECT_EQ(objectWrites(), before) << "refused";
    // objects() gives a map that can be changed, and indexing it with an unknown id would add an
    // empty entry. Here the first player's object exists, so the check reads the real one.
    EXPECT_FALSE(server_->objects("Lumerith")[firstObject].isMember("CoinCount"));
    // A refusal is final, unlike a lost connection, so the entry is dropped. If it stayed at the
    // head of the queue, all later saves of this player would wait behind it forever.
    EXPECT_EQ(manager().outboxSize(), 0u) << "a refused save does not block the queue";
    EXPECT_TRUE(log.anyErrorContains("refused", firstObject));
}

TEST_F(ParseServerManagerTest, ThreeProfilesMakeAGlobalBoardAndLinkedOnesAFriendsBoard) {
    // The totals have different numbers of digits on purpose. Sorted as numbers from the top they
    // give 15000, 2400, 900; sorted as text they would give 900, 2400, 15000, the reverse.
    const std::pair<const char*, int> players[] = {{"Ann", 900}, {"Ben", 15000}, {"Cid", 2400}};
    std::string cidId;
    for (const auto& [name, total] : players) {
        restart(name);
        signInAndLoad();
        parse()->saveIntValueInUserGameObject("grandTotalScore", total);
        parse()->saveUserGameObjectEventually();
        // Ann and Ben get the simulated Facebook link, Cid does not. That is why asker_ holds two
        // link results, and why Cid is on the global board but not on the friends board.
        if (std::string(name) != "Cid") {
            parse()->linkCurrentUserWithFacebook(asker_, callfuncB_selector(Asker::onResult));
            app_.stepFrames(3);
        }
        // Overwritten in every round, so after the loop it holds the id of the last player, Cid,
        // whose host is still the running one.
        cidId = parse()->getUserId();
        app_.stepFrames(2);
    }
    EXPECT_EQ(asker_->results, (std::vector<bool>{true, true}));
    NativeRecorder natives;
    natives.listen("ParseManager.getFBPlayersScoreSortedCallback");
    natives.listen("ParseManager.getFBFriendsScoreSortedCallback");
    parse()->getFBPlayersGlobalScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(2);
    ASSERT_EQ(natives.count("ParseManager.getFBPlayersScoreSortedCallback"), 1u);
    // The lists at 0, 1 and 2 run side by side: names, scores as text, and ids. Entry 3 is the
    // asking player's own id, by which the game can find its row, and entry 4 tells whether the
    // query worked.
    const auto& a = natives.last("ParseManager.getFBPlayersScoreSortedCallback");
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[0]), (std::vector<std::string>{"Ben", "Cid", "Ann"}));
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[1]), (std::vector<std::string>{"15000", "2400", "900"}));
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[2])[1], cidId);
    EXPECT_EQ(a[3], HostValue(cidId));
    EXPECT_EQ(a[4], HostValue(true));

    // Cid has no link: no friends to ask about.
    parse()->getFBFriendsScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(2);
    // The game still gets its callback when there is no link to ask with. Just the flag is false,
    // so a screen waiting for the board isn't left hanging.
    EXPECT_EQ(natives.last("ParseManager.getFBFriendsScoreSortedCallback")[4], HostValue(false));
    restart("Ann");
    signInAndLoad();
    EXPECT_TRUE(parse()->hasLoggedIntoFacebook());
    parse()->getFBFriendsScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(2);
    const auto& f = natives.last("ParseManager.getFBFriendsScoreSortedCallback");
    // The friends board holds linked players, the asking one included. Cid's 2400 lies between the
    // other two scores and would show up in the middle if the filter failed.
    EXPECT_EQ(engine::HostBridge::stringsFromList(f[0]), (std::vector<std::string>{"Ben", "Ann"}));
    const std::vector<std::string> ids = engine::HostBridge::stringsFromList(f[2]);
    ASSERT_EQ(ids.size(), 2u);
    // On this board the ids are the Facebook ones, not the user ids of the global board. The own
    // id at 3 follows suit, so the row of the asking player can still be found by comparing the
    // two.
    EXPECT_EQ(ids[1].size(), 15u) << "the simulated Facebook id";
    EXPECT_EQ(f[3], HostValue(ids[1]));
    EXPECT_EQ((*server_->user(parse()->getUserId()))["fbId"].asString(), ids[1]) << "kept on the user";
}

TEST_F(ParseServerManagerTest, TheTierChannelGoesOnTheDevicesInstallation) {
    signInAndLoad();
    // The same channel twice and one with characters a channel name can't have. The server keeps
    // channels as a set, so the repeat leaves one entry, and the malformed name must leave none.
    parse()->subscribeToChannel("SCORE_TIER_2");
    parse()->subscribeToChannel("SCORE_TIER_2");
    parse()->subscribeToChannel("bad channel; drop");
    app_.stepFrames(3);
    ASSERT_EQ(server_->installations.size(), 1u);
    EXPECT_EQ(server_->installations.begin()->second, std::set<std::string>{"SCORE_TIER_2"});
}

TEST_F(ParseServerManagerTest, TheTuningDataComesFromTheServersConfigAndADownServerFailsIt) {
    // Slot 4 becomes a number and resize(6) cuts off slot 6, so one text is of the wrong kind and
    // one is missing. The good texts must keep their places, since the game tells them apart by
    // position.
    server_->configParams["tuningTexts"][4] = 3;  // not a text
    server_->configParams["tuningTexts"].resize(6);
    NativeRecorder natives;
    natives.listen("ParseManager.gameDataCallBack");
    LogCatcher log;
    parse()->getGameDataFromParse(asker_, kOk, kBad);
    app_.stepFrames(2);
    ASSERT_EQ(natives.count("ParseManager.gameDataCallBack"), 1u);
    std::vector<std::string> texts =
        engine::HostBridge::stringsFromList(natives.last("ParseManager.gameDataCallBack")[0]);
    // The list has seven slots although the server now sends six. Bad or missing ones are filled
    // with empty text; leaving them out would move PowerUps from 5 to 4.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "{\"InApp\": {}}");
    EXPECT_EQ(texts[5], "{\"PowerUps\": {}}");
    EXPECT_EQ(texts[4], "") << "not a text: the game skips the slot";
    EXPECT_EQ(texts[6], "") << "missing: the game skips the slot";
    EXPECT_TRUE(log.anyErrorContains("tuning text 4"));
    // Two unusable slots do not fail the whole answer.
    EXPECT_EQ(natives.last("ParseManager.gameDataCallBack")[1], HostValue(true));

    server_->up = false;
    // Puts the adapter's own native callbacks in place after the recorder listened, so the failed
    // answer reaches asker_, where it is counted.
    ParseAdapterJni::registerNativeCallbacks();
    parse()->getGameDataFromParse(asker_, kOk, kBad);
    app_.stepFrames(2);
    EXPECT_EQ(asker_->failures, 1) << "the loading screen's retry popup";
}

// Answers no sound server gives: each must give the host's fallback answer, never a crash.
struct HostileCase {
    // One wrong answer and the request path it is given to. With networkDown set, the result is a
    // failed transport instead of an HTTP status, as when nothing listens at the address.
    const char* what;
    const char* path;  // the request it answers
    long status;
    const char* body;
    bool networkDown;
};

TEST_F(ParseServerManagerTest, HostileAnswersGiveTheFallbackNeverACrash) {
    const HostileCase cases[] = {
        {"sign-in: a 500", "users", 500, "Internal Server Error", false},
        {"sign-in: cut off", "users", 201, "{\"objectId\":\"u9\",\"sessionTo", false},
        {"sign-in: wrong types", "users", 201, "{\"objectId\":12,\"sessionToken\":[1]}", false},
        {"sign-in: not an object", "users", 201, "[\"objectId\"]", false},
        {"object: a 500", "classes/Lumerith", 500, "{\"code\":1,\"error\":\"internal\"}", false},
        {"object: cut off", "classes/Lumerith", 200, "{\"results\":[{\"objectId\":\"o1\",\"Coin", false},
        {"object: results not a list", "classes/Lumerith", 200, "{\"results\":{\"objectId\":\"o1\"}}", false},
        {"object: id of the wrong type", "classes/Lumerith", 200, "{\"results\":[{\"objectId\":5}]}", false},
        {"object: no server", "classes/Lumerith", 0, "", true},
        {"config: a 500", "config", 500, "", false},
        {"config: params a text", "config", 200, "{\"params\":\"InApp\"}", false},
        {"config: texts not a list", "config", 200, "{\"params\":{\"tuningTexts\":{\"0\":\"{}\"}}}", false},
        {"config: cut off", "config", 200, "{\"params\":{\"InApp\":\"{}\"", false},
        {"config: empty body", "config", 200, "", false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The difference of the pointers is the index of the case, so the profiles are hostile-0,
        // hostile-1 and so on. A fresh profile has no session or object from the case before,
        // which makes the host really send the request under test.
        restart("hostile-" + std::to_string(&c - cases));
        asker_->successes = asker_->failures = 0;
        const std::string path = c.path;
        server_->override = [&c,
                             path](const FakeGameServer::Seen& s) -> std::optional<FakeGameServer::Result> {
            // Returning nullopt lets the server answer in its normal way. For the object class
            // just the query is spoilt, so a host that took a broken answer for "no object yet"
            // could go on to create one, and would then report 1 instead of the expected 0.
            if (s.path != path || (path == "classes/Lumerith" && s.method != "GET")) return std::nullopt;
            FakeGameServer::Result r;
            r.ok = !c.networkDown;
            r.status = c.status;
            r.body = c.body;
            if (c.networkDown) r.error = "Connection refused";
            return r;
        };
        NativeRecorder natives;
        natives.listen("ParseManager.gameDataCallBack");
        natives.listen("ParseManager.enableAutomaticAnonymousUserCallBack");
        natives.listen("ParseManager.initGameObjectCallback");
        // All three steps run in every case, so each case also shows that the requests it doesn't
        // touch still work. The config is fetched first and needs no signed-in user.
        parse()->getGameDataFromParse(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->initUserGameObject(asker_, kOk, kBad);
        app_.stepFrames(3);
        ASSERT_EQ(natives.count("ParseManager.gameDataCallBack"), 1u);
        ASSERT_EQ(natives.count("ParseManager.enableAutomaticAnonymousUserCallBack"), 1u);
        ASSERT_EQ(natives.count("ParseManager.initGameObjectCallback"), 1u);
        const bool config = path == "config", users = path == "users";
        // A broken config must not stop the sign-in, and a broken sign-in must not spoil the
        // config.
        EXPECT_EQ(natives.last("ParseManager.gameDataCallBack")[1], HostValue(!config));
        EXPECT_EQ(natives.last("ParseManager.enableAutomaticAnonymousUserCallBack")[0], HostValue(!users));
        // The object step depends on the sign-in, so it fails both when its own answer is broken
        // and when there is no user. In the config cases it succeeds with 1, because the profile
        // is new.
        EXPECT_EQ(natives.last("ParseManager.initGameObjectCallback")[0], HostValue(config ? 1 : 0));
        // The game's reads fall back to their defaults.
        EXPECT_EQ(parse()->getIntValueInUserGameObject("LivesCount", 15), 15);
        // The function holds a reference to the current case, so it is taken away before the loop
        // moves on.
        server_->override = nullptr;
    }
}

TEST_F(ParseServerManagerTest, MembersOfKindsTheGameCannotHoldAreLeftOutOfTheWorkingCopy) {
    signInAndLoad();
    // Changes the server's record directly, as another program might. The host sees it after the
    // restart, when it loads the object anew.
    Json::Value& object = server_->objects("Lumerith")[manager().gameObjectId()];
    object["CoinCount"] = 55;
    // A whole number may come back from a server as a real. It has to become an integer of the
    // working copy, 1200.0 to 1200, while 0.5 stays a real.
    object["HighScore"] = 1200.0;
    object["Ratio"] = 0.5;
    // The next three are an object, a list and a null, for which the game has no type. They are
    // left out of the working copy, so reading them gives the caller's default, as for a key that
    // was never there.
    object["lastSeen"]["__type"] = "Date";
    object["tags"].append("x");
    object["nothing"] = Json::Value();
    restart();
    LogCatcher log;
    signInAndLoad();
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 55);
    EXPECT_EQ(parse()->getIntValueInUserGameObject("HighScore", 0), 1200);
    EXPECT_EQ(manager().gameObjectFields().at("HighScore"), DesktopValue::ofInt(1200));
    EXPECT_FLOAT_EQ(parse()->getfloatValueInUserGameObject("Ratio", 0.f), 0.5f);
    EXPECT_EQ(manager().gameObjectFields().count("lastSeen"), 0u);
    EXPECT_EQ(manager().gameObjectFields().count("tags"), 0u);
    EXPECT_EQ(manager().gameObjectFields().count("nothing"), 0u);
    EXPECT_EQ(parse()->getStringValueInUserGameObject("lastSeen", "dflt"), "dflt");
}

TEST_F(ParseServerManagerTest, KeysAndClassNamesThatCouldSteerAQueryAreRefused) {
    signInAndLoad();
    LogCatcher log;
    // The first key holds characters that separate the parts of a query, and the second is a
    // member the host keeps for itself. Both are refused when the value is set: they never become
    // unsaved keys, so no later save can carry them.
    parse()->saveIntValueInUserGameObject("a&where={}", 1);
    parse()->saveIntValueInUserGameObject("owner", 1);
    EXPECT_TRUE(manager().unsavedKeys().empty());
    NativeRecorder natives;
    natives.listen("ParseManager.getFBPlayersScoreSortedCallback");
    // The count before the call shows that the key is checked before a request is built. The game
    // is still answered, with the flag false.
    const size_t requests = server_->seen.size();
    parse()->getFBPlayersGlobalScoreSorted("-createdAt&limit=1000", asker_, kOk, kBad);
    app_.stepFrames(2);
    EXPECT_EQ(server_->seen.size(), requests) << "no query sent";
    EXPECT_EQ(natives.last("ParseManager.getFBPlayersScoreSortedCallback")[4], HostValue(false));
    EXPECT_TRUE(ParseServerManager::isPlainKey("grandTotalScore"));
    EXPECT_FALSE(ParseServerManager::isPlainKey("classes/_User"));
}

TEST_F(ParseServerManagerTest, AMemberTheServerCannotTakeLosesOnlyItselfNotTheSaveItCameIn) {
    signInAndLoad();
    // Set after the object exists, so its creation isn't held to these three names. From here a
    // save with any other key is refused as a whole with code 119.
    server_->schema = {"CoinCount", "HighScore", "LivesCount"};
    LogCatcher log;
    // The first save holds 70, 900 and the unknown key, and is refused. Its members are then sent
    // one at a time: 70 and 900 are taken, and NotAColumn is refused alone.
    parse()->saveIntValueInUserGameObject("CoinCount", 70);
    parse()->saveIntValueInUserGameObject("NotAColumn", 1);
    parse()->saveIntValueInUserGameObject("HighScore", 900);
    parse()->saveUserGameObjectEventually();
    // This save waits behind the first. The single members must go out in the first save's place
    // in the queue; put at the end instead, 70 would overwrite 80.
    parse()->saveIntValueInUserGameObject("CoinCount", 80);  // a later save of the same member
    parse()->saveUserGameObjectEventually();
    // More frames than elsewhere, since the refused save turns into several requests one after the
    // other.
    app_.stepFrames(6);
    EXPECT_EQ(manager().outboxSize(), 0u);
    EXPECT_EQ(serverObject()["CoinCount"], Json::Value(80)) << "the later save still comes last";
    EXPECT_EQ(serverObject()["HighScore"], Json::Value(900));
    EXPECT_FALSE(serverObject().isMember("NotAColumn"));
    EXPECT_TRUE(log.anyErrorContains("refused", "one by one"));
    EXPECT_TRUE(log.anyErrorContains("refused", "no such column: NotAColumn"));
}

// The loading scene on the server backend: the server down at start-up shows the retry popup, and
// once it answers the game goes on to the main menu.
TEST_F(ParseServerManagerTest, TheLoadingScreenOffersARetryWhileTheServerIsDownAndGoesOnWhenItIsBack) {
    // The real loading scene runs here, so the state that lives outside the fixture is set up
    // first and cleared again at the end; otherwise it would leak into later tests.
    ZundVideoPlayerJni::registerNativeCallbacks();
    GameUtils::resetForTests();
    IAPHelper::getInstance()->clearForTests(false);
    // The fixture's texts are empty sections, enough for the bridge but not for a game that reads
    // its tuning from them. The array is emptied first, so that the shipped texts start at slot 0.
    server_->configParams["tuningTexts"] = Json::Value(Json::arrayValue);
    for (const std::string& text : desktoptest::shippedTuningTexts())
        server_->configParams["tuningTexts"].append(text);
    // Down before the scene is made, so its very first request fails.
    server_->up = false;
    engine::Scene* scene = LoadingScene::createScene();
    ASSERT_NE(scene, nullptr);
    auto* loading = dynamic_cast<LoadingScene*>(scene->getChildren().front());
    ASSERT_NE(loading, nullptr);
    app_.runScene(scene);
    // Searches again on each call, because the popup is added some frames later. It returns null
    // until then, which the wait below uses as its condition.
    auto popup = [&]() -> CommonPopup* {
        for (engine::Node* child : loading->getChildren())
            if (auto* p = dynamic_cast<CommonPopup*>(child)) return p;
        return nullptr;
    };
    ASSERT_TRUE(app_.stepUntil([&] { return popup() != nullptr; }, 600));
    EXPECT_EQ(popup()->getKind(), CommonPopup::kConnectionLost);
    EXPECT_EQ(popup()->getOkButton()->getTitleText(), "RETRY");

    server_->up = true;
    engine::ui::Button* retry = popup()->getOkButton();
    const engine::Size size = retry->getContentSize();
    // Half the content size is the middle of the button in its own coordinates, turned into world
    // space for the tap. This goes through real touch handling instead of calling the retry
    // directly.
    app_.tap(retry->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    const bool menu = app_.stepUntil(
        [] {
            // During the change of scenes the running scene is the fade, and the menu is found as
            // the scene coming in. The condition is tested while frames are stepped, since the
            // fade is the running scene just for the length of the transition.
            auto* fade =
                dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
            return fade && fade->getInScene() && !fade->getInScene()->getChildren().empty() &&
                   dynamic_cast<MenuScene*>(fade->getInScene()->getChildren().front());
        },
        60 * 30);
    EXPECT_TRUE(menu) << "the menu after the retry";
    // Reaching the menu isn't enough: the retry must also have signed in and loaded the object,
    // not skipped those steps.
    EXPECT_TRUE(manager().hasGameObject());
    EXPECT_FALSE(manager().currentUserId().empty());
    IAPHelper::getInstance()->clearForTests(true);
    GameUtils::resetForTests();
}

}  // namespace
