// The desktop's server backend against the real game server: the host the game plays through, with
// libcurl on its worker thread, signing in, loading, saving, ranking and being turned away, and the
// game itself played headless on it. ParseServerKilled stops the server in the middle of play, so it
// runs on its own (tests/backend/CMakeLists.txt).

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "backend/BackendEnv.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/parse/ParseServerManager.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/TestApp.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Asker;
using desktoptest::LogCatcher;
using desktoptest::NativeRecorder;

// The callback pair handed over with asker_. Requests report through it, so signInAndLoad judges
// them by the asker's counters and not by a return value.
const auto kOk = callfunc_selector(Asker::onSuccess);
const auto kBad = callfunc_selector(Asker::onFailure);

ParseHelper* parse() {
    return ParseHelper::getInstance();
}

// Called by libcurl for each chunk of a body, hence the append; a return value other than the
// chunk's size would end the transfer with an error.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A read of the server as any client with the key may make it (the records are public).
Json::Value serverGet(const BackendEnv& env, const std::string& route) {
    std::string body;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Json::Value();
    curl_slist* headers = curl_slist_append(nullptr, ("X-Parse-Application-Id: " + env.appId).c_str());
    headers = curl_slist_append(headers, ("X-Parse-REST-API-Key: " + env.clientKey).c_str());
    const std::string url = env.url + route;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    // The result is kept so that the header list can be freed before either return below.
    CURLcode rc = curl_easy_perform(curl.get());
    curl_slist_free_all(headers);
    Json::Value root;
    std::istringstream in(body);
    // The HTTP status is not looked at: an error reply that is valid JSON is returned like any
    // other, so callers must check for the members they expect.
    if (rc != CURLE_OK || !Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr))
        return Json::Value();
    return root;
}

// Percent-encodes each byte that is not a letter or digit, so that JSON can travel in a query: an
// opening brace becomes %7B and a double quote %22.
std::string encode(const std::string& s) {
    std::string out;
    // Room for the percent sign, two hex digits and the terminating null.
    char buf[4];
    // The bytes must be unsigned: a negative char is undefined for isalnum and would print as more
    // than two hex digits.
    for (unsigned char c : s) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The record the server holds for `userId`; null when there is none.
Json::Value recordOf(const BackendEnv& env, const std::string& userId) {
    // The id is pasted between the quotes without escaping, so it must be a plain identifier as
    // the server issues them. The query matches on the owner, not on the record's own object id.
    const std::string where =
        R"({"owner":{"__type":"Pointer","className":"_User","objectId":")" + userId + "\"}}";
    Json::Value found = serverGet(env, "/classes/Lumerith?limit=1&where=" + encode(where));
    // A failed transfer, an error reply and an empty result all end up as null here, so callers
    // cannot tell them apart.
    return found["results"].isArray() && found["results"].size() == 1 ? found["results"][0] : Json::Value();
}

// A profile no earlier run of the tests has used.
std::string freshProfile(const std::string& base) {
    return base + "-" + DesktopStore::randomId(8);
}

// A test picks a player with start(), calls signInAndLoad(), changes members through parse() and
// lets drain() empty the queue before it reads the server with recordOf(). The host is replaced by
// each start(), while the asker and the app last for the whole test.
class ParseServerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = BackendEnv::load();
        if (!env_.skipReason.empty()) GTEST_SKIP() << env_.skipReason;
        ASSERT_FALSE(env_.url.empty()) << "no client settings in " << env_.dir;
        ParseAdapterJni::registerNativeCallbacks();
        // The adapter is a singleton that outlives a test, so callbacks still pending from an
        // earlier one are dropped before this test makes its own asker.
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        asker_ = new Asker();
    }
    // GoogleTest runs this even when SetUp skipped or failed, in which case asker_ is still null.
    // The host goes first, then the pending callbacks, and the asker they may point at is released
    // last.
    void TearDown() override {
        host_.reset();
        if (asker_) {
            ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
            asker_->release();
        }
    }

    DesktopOptions options(const std::string& profile) const {
        DesktopOptions o;
        o.setBackend(DesktopOptions::Backend::Parse);
        o.setServerUrl(env_.url);
        // The credentials go in as config text, nested under "secrets". They are pasted unescaped,
        // so a quote or backslash in either would break the JSON.
        o.loadConfigText(R"({"secrets": {"parseApplicationId": ")" + env_.appId +
                             R"(", "parseClientKey": ")" + env_.clientKey + "\"}}",
                         "test");
        o.setProfile(profile);
        return o;
    }
    // Calling this again with the same profile stands for quitting and restarting the game: the
    // new host knows what the old one stored, and nothing that was merely in its memory.
    void start(const std::string& profile) {
        // The old host is destroyed before the new one is built. Assigning straight from
        // make_unique would have both alive for a moment, on the same profile in the restart
        // tests.
        host_.reset();
        host_ = std::make_unique<DesktopHost>(options(profile));
        host_->install();
        // Set for each new host, because the manager is reached through the host and is replaced
        // with it. drain() and the fixed frame counts in the tests rely on it.
        manager().setLockstep(true);
    }
    // Dereferences host_, so it may be called only after start(), and the reference must not be
    // kept across another start().
    ParseServerManager& manager() { return *host_->serverManager(); }
    // The loading scene's steps; true when each was answered as a working start-up is.
    bool signInAndLoad() {
        // The asker's counters run on through the whole test, so successes are measured from here.
        // After a restart the count may begin at 3 and must then reach 6.
        const int before = asker_->successes;
        // The order matters: the user is signed in first, then refreshed, and the game object is
        // loaded last. The frames between the steps let each answer arrive before the next request
        // is made.
        parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->refreshUser(asker_, kOk, kBad);
        app_.stepFrames(2);
        parse()->initUserGameObject(asker_, kOk, kBad);
        app_.stepFrames(4);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns bool.
        EXPECT_EQ(asker_->successes, before + 3) << "failures: " << asker_->failures;
        return asker_->successes == before + 3 && manager().hasGameObject();
    }
    // Frames until the outbox is empty (each request is waited for, so a few frames do).
    bool drain(int frames = 240) {
        // The frame limit bounds the wait: with a server that never answers, the loop ends and
        // false is returned.
        for (int i = 0; i < frames && manager().outboxSize() > 0; ++i) app_.stepFrames(1);
        return manager().outboxSize() == 0;
    }
    // The host's working copy as the server holds it: every member equal.
    void expectRecordMatches(const Json::Value& record) {
        // An ASSERT here leaves just this helper; the calling test carries on after it.
        ASSERT_TRUE(record.isObject());
        // The walk goes over the local members, so ones that exist only on the server are not
        // compared.
        for (const auto& [key, value] : manager().gameObjectFields()) {
            SCOPED_TRACE(key);
            DesktopValue onServer;
            ASSERT_TRUE(ParseServerManager::fromJson(record[key], onServer)) << "missing on the server";
            EXPECT_EQ(onServer, value);
        }
    }

    BackendEnv env_;
    engine::testing::TestApp app_;
    // Reference counted: created in SetUp, released in TearDown, and null when the test was
    // skipped.
    Asker* asker_ = nullptr;
    // Empty until start(). Declared after app_, so it would be destroyed before it even if
    // TearDown had not already reset it.
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(ParseServerBackendTest, SignInLoadSaveAndReloadAcrossARestart) {
    const std::string profile = freshProfile("reload");
    start(profile);
    ASSERT_TRUE(signInAndLoad());
    const std::string id = parse()->getUserId();
    ASSERT_FALSE(id.empty());
    parse()->saveIntValueInUserGameObject("CoinCount", 4321);
    parse()->saveIntValueInUserGameObject("grandTotalScore", 777);
    parse()->saveStringValueInUserGameObject("weaponsData", "{\"weapons\":[]}");
    parse()->saveBoolValueInUserGameObject("NumNeatFreakPowerUps", true);
    parse()->saveUserGameObjectEventually();
    // The increments bring their own save with them, unlike the setters above. Two of them, by 2
    // and by 3, must add up to 5 on a fresh record.
    parse()->incrementAndSaveKey("dailyBonusStreak", 2);
    parse()->incrementAndSaveKey("dailyBonusStreak", 3);
    ASSERT_TRUE(drain());
    const Json::Value record = recordOf(env_, id);
    EXPECT_EQ(record["CoinCount"], Json::Value(4321));
    EXPECT_EQ(record["dailyBonusStreak"], Json::Value(5)) << "the server's Increment";
    EXPECT_EQ(record["displayName"], Json::Value(profile)) << "the board's name, set by the server";
    expectRecordMatches(record);

    start(profile);
    // Checked before signing in, so the id can only come from what the device stored.
    EXPECT_EQ(parse()->getUserId(), id) << "the device remembers its player";
    ASSERT_TRUE(signInAndLoad());
    EXPECT_EQ(parse()->getUserId(), id);
    // The fallback passed here differs from the expected value, as in the checks below, so a
    // member that was not loaded cannot pass.
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 4321);
    EXPECT_EQ(parse()->getIntValueInUserGameObject("dailyBonusStreak", 0), 5);
    EXPECT_TRUE(parse()->getBoolValueInUserGameObject("NumNeatFreakPowerUps", false));
    EXPECT_EQ(parse()->getStringValueInUserGameObject("weaponsData", ""), "{\"weapons\":[]}");
}

TEST_F(ParseServerBackendTest, ThreeProfilesGiveALeaderboard) {
    // Far above what other tests' players score, so these three lead the board.
    const std::string run = DesktopStore::randomId(5);
    // The totals still fit a 32-bit int, whose limit is 2147483647. They are not listed in rank
    // order, so a board in order of creation would fail.
    const std::pair<std::string, int> players[] = {
        {"Ann-" + run, 2'000'000'001}, {"Ben-" + run, 2'000'000'900}, {"Cid-" + run, 2'000'000'300}};
    std::string annId;
    for (const auto& [name, total] : players) {
        start(name);
        ASSERT_TRUE(signInAndLoad()) << name;
        parse()->saveIntValueInUserGameObject("grandTotalScore", total);
        parse()->saveUserGameObjectEventually();
        ASSERT_TRUE(drain());
        if (name.rfind("Ann", 0) == 0) annId = parse()->getUserId();
    }
    // Ann signs in again because the loop ended with Cid, and the board is asked for as the player
    // who is signed in.
    start(players[0].first);
    ASSERT_TRUE(signInAndLoad());
    NativeRecorder natives;
    natives.listen("ParseManager.getFBPlayersScoreSortedCallback");
    parse()->getFBPlayersGlobalScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(3);
    ASSERT_EQ(natives.count("ParseManager.getFBPlayersScoreSortedCallback"), 1u);
    // The callback's arguments as used below: names, scores and ids as three parallel lists, then
    // the asking player's own id, then the success flag.
    const auto& a = natives.last("ParseManager.getFBPlayersScoreSortedCallback");
    ASSERT_EQ(a[4], engine::HostValue(true));
    std::vector<std::string> names = engine::HostBridge::stringsFromList(a[0]);
    std::vector<std::string> scores = engine::HostBridge::stringsFromList(a[1]);
    std::vector<std::string> ids = engine::HostBridge::stringsFromList(a[2]);
    ASSERT_GE(names.size(), 3u);
    // Runs of this test before on the same server may lead with bigger totals of their own; this run's
    // three follow each other in order all the same.
    auto at = std::find(names.begin(), names.end(), "Ben-" + run);
    ASSERT_NE(at, names.end());
    const size_t i = static_cast<size_t>(at - names.begin());
    // Guards the ranges below, which read three entries from Ben's place onwards.
    ASSERT_LT(i + 2, names.size());
    EXPECT_EQ(std::vector<std::string>(names.begin() + i, names.begin() + i + 3),
              (std::vector<std::string>{"Ben-" + run, "Cid-" + run, "Ann-" + run}));
    EXPECT_EQ(std::vector<std::string>(scores.begin() + i, scores.begin() + i + 3),
              (std::vector<std::string>{"2000000900", "2000000300", "2000000001"}));
    EXPECT_EQ(ids[i + 2], annId);
    EXPECT_EQ(a[3], engine::HostValue(annId)) << "the asking player";

    // Ben and Ann link Facebook (simulated); the friends board ranks the linked players only.
    for (const std::string& name : {players[1].first, players[0].first}) {
        // Ben is linked first and Ann last, so Ann is still the signed-in player when the friends
        // board is requested after the loop.
        start(name);
        ASSERT_TRUE(signInAndLoad());
        // Results pile up on the shared asker; cleared here, the list must hold exactly one true
        // for this player.
        asker_->results.clear();
        parse()->linkCurrentUserWithFacebook(asker_, callfuncB_selector(Asker::onResult));
        app_.stepFrames(3);
        ASSERT_EQ(asker_->results, std::vector<bool>{true}) << name;
        EXPECT_TRUE(parse()->hasLoggedIntoFacebook());
    }
    natives.listen("ParseManager.getFBFriendsScoreSortedCallback");
    parse()->getFBFriendsScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(3);
    ASSERT_EQ(natives.count("ParseManager.getFBFriendsScoreSortedCallback"), 1u);
    const auto& f = natives.last("ParseManager.getFBFriendsScoreSortedCallback");
    ASSERT_EQ(f[4], engine::HostValue(true));
    names = engine::HostBridge::stringsFromList(f[0]);
    ids = engine::HostBridge::stringsFromList(f[2]);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Cid-" + run), names.end()) << "Cid has no link";
    at = std::find(names.begin(), names.end(), "Ben-" + run);
    ASSERT_NE(at, names.end());
    const size_t b = static_cast<size_t>(at - names.begin());
    // With Cid absent, Ann must come directly after Ben, so one more entry is enough.
    ASSERT_LT(b + 1, names.size());
    EXPECT_EQ(names[b + 1], "Ann-" + run);
    EXPECT_EQ(ids[b + 1].size(), 15u) << "a linked player's row carries the Facebook id";
    EXPECT_EQ(f[3], engine::HostValue(ids[b + 1])) << "Ann, asking, is known by her Facebook id";
}

TEST_F(ParseServerBackendTest, OneSessionCannotWriteAnotherPlayersObject) {
    start(freshProfile("owner"));
    ASSERT_TRUE(signInAndLoad());
    parse()->saveIntValueInUserGameObject("CoinCount", 10);
    parse()->saveUserGameObjectEventually();
    ASSERT_TRUE(drain());
    const std::string ownerId = parse()->getUserId();
    const std::string objectId = manager().gameObjectId();

    const std::string intruder = freshProfile("intruder");
    start(intruder);
    ASSERT_TRUE(signInAndLoad());
    // The intruder's own device queues a save aimed at the other player's object.
    LogCatcher log;
    // The entry is put straight into the store under the intruder's profile. The queue is named by
    // server url and application id joined by a space, and must match what the host uses or the
    // entry would not be sent.
    ASSERT_NE(host_->store().addToOutbox(env_.url + " " + env_.appId, intruder,
                                         {0, "intrude-" + DesktopStore::randomId(12), "PUT",
                                          "classes/Lumerith/" + objectId, "{\"CoinCount\":999999}"}),
              0);
    // The restart gives a new host that finds the planted entry in the stored queue and sends it
    // with the intruder's session. The log catcher is already in place to see the refusal.
    start(intruder);
    ASSERT_TRUE(signInAndLoad());
    EXPECT_EQ(manager().outboxSize(), 0u) << "refused, and the queue goes on";
    EXPECT_TRUE(log.anyErrorContains("refused", objectId)) << testing::PrintToString(log.errors);
    // Read back by the owner's user id, while the planted save named the record by its object id.
    EXPECT_EQ(recordOf(env_, ownerId)["CoinCount"], Json::Value(10)) << "untouched";
}

TEST_F(ParseServerBackendTest, TheRoundPlayedHeadlessLeavesTheRecordOnTheServer) {
    const std::string game = (fs::path(DUVOVO_RES_DIR).parent_path() / "duvovo").string();
    ASSERT_TRUE(fs::exists(game)) << "build the duvovo target";
    test_support::TempDir data;
    const std::string profile = freshProfile("headless");
    // The game runs as a separate process with its own temporary data folder, so it starts without
    // a stored player. The dummy SDL drivers let it run without display or sound, and the
    // credentials are passed through the environment.
    const test_support::ProgramRun run =
        test_support::runProgram({"/usr/bin/env",
                                  "XDG_DATA_HOME=" + data.path(),
                                  "SDL_VIDEODRIVER=dummy",
                                  "SDL_AUDIODRIVER=dummy",
                                  "DUVOVO_SECRET_PARSEAPPLICATIONID=" + env_.appId,
                                  "DUVOVO_SECRET_PARSECLIENTKEY=" + env_.clientKey,
                                  game,
                                  "--headless",
                                  "--autoplay",
                                  "--seed",
                                  "5",
                                  "--rounds",
                                  "1",
                                  "--backend",
                                  "parse",
                                  "--server",
                                  env_.url,
                                  "--profile",
                                  profile,
                                  "--shots",
                                  data.file("shots")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Checked apart from the exit code, since a run can end normally after logging a server error.
    EXPECT_EQ(run.output.find("[error] game server"), std::string::npos)
        << "every request taken: " << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("autoplay: grand total ([0-9]+)"))) << run.output;
    // Converted at once, because the next search reuses m and overwrites the match.
    const long long total = std::stoll(m[1]);
    EXPECT_GT(total, 0);
    ASSERT_TRUE(
        std::regex_search(run.output, m, std::regex("game server: signed in as player ([A-Za-z0-9]+)")))
        << run.output;
    const Json::Value record = recordOf(env_, m[1]);
    ASSERT_TRUE(record.isObject()) << "no record on the server for " << m[1];
    EXPECT_EQ(record["grandTotalScore"].asInt64(), total);
    EXPECT_EQ(record["displayName"].asString(), profile);
    // Every member the run printed as saved is on the server as printed. The main menu writes the
    // platform and version without a save, so a run that ends there leaves those two unsaved.
    std::istringstream lines(run.output);
    std::string line;
    int compared = 0;
    // Matches the indented member lines of the output, such as "  CoinCount = 120", which gives
    // the key CoinCount and the text 120. Other lines are passed over.
    const std::regex member("^  ([A-Za-z]+) = (.*)$");
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, m, member)) continue;
        // Copied out of the match, which merely points into line.
        const std::string key = m[1], shown = m[2];
        SCOPED_TRACE(key);
        // The suffix " (unsaved)" is 10 characters long; the size test keeps the subtraction from
        // wrapping around on shorter text.
        if (shown.size() > 10 && shown.compare(shown.size() - 10, 10, " (unsaved)") == 0) {
            EXPECT_TRUE(key == "Platform" || key == "Version") << "a member the run did not save";
            continue;
        }
        const Json::Value& v = record[key];
        // Rebuilds the printed form: strings in double quotes, booleans as words, numbers as bare
        // text. A member missing on the server gives an empty text, which differs from what was
        // printed.
        const std::string onServer = v.isString() ? "\"" + v.asString() + "\""
                                     : v.isBool() ? (v.asBool() ? "true" : "false")
                                                  : v.asString();
        EXPECT_EQ(onServer, shown);
        ++compared;
    }
    // Without a lower bound, a run that printed no member lines would pass with nothing compared.
    EXPECT_GE(compared, 29);
}

// Stops the server the fixture started and starts it again: no other test may run meanwhile.
class ParseServerKilled : public ParseServerBackendTest {
protected:
    bool killServer() {
        std::ifstream in(env_.dir + "/run/parse.pid");
        pid_t pid = 0;
        // A pid of 0 or below would make kill signal a whole group of processes, and 1 is the init
        // process, so neither is accepted from the file.
        if (!(in >> pid) || pid <= 1) return false;
        if (::kill(pid, SIGKILL) != 0) return false;
        // Signal 0 sends nothing and just asks whether the process exists. The wait lasts at most
        // 200 times 25 ms, which is 5 seconds.
        for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return ::kill(pid, 0) != 0;
    }
    bool startServer() {
        // The single quotes keep a source path with spaces in one piece for the shell.
        const std::string command =
            "'" + std::string(DUVOVO_SOURCE_DIR) + "/scripts/backend' start >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(ParseServerKilled, SavesQueuedWhileTheServerIsDownReachItInOrderOnceItIsBack) {
    const std::string profile = freshProfile("killed");
    start(profile);
    ASSERT_TRUE(signInAndLoad());
    const std::string id = parse()->getUserId();
    parse()->saveIntValueInUserGameObject("CoinCount", 50);
    parse()->saveUserGameObjectEventually();
    ASSERT_TRUE(drain());

    ASSERT_TRUE(killServer()) << "the server's pid file is in " << env_.dir << "/run";
    // Play goes on: three saves, each answered from the working copy and queued.
    for (int coins = 1; coins <= 3; ++coins) {
        // The rounds write 100, 200 and 300 coins with high scores 1001, 1002 and 1003, so the
        // final values tell which save arrived last.
        parse()->saveIntValueInUserGameObject("CoinCount", 100 * coins);
        parse()->saveIntValueInUserGameObject("HighScore", 1000 + coins);
        parse()->saveUserGameObjectEventually();
        app_.stepFrames(5);
        EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 100 * coins);
    }
    parse()->incrementAndSaveKey("dailyBonusStreak", 4);
    app_.stepFrames(5);
    // Three saves and one increment make four entries; the setters queue nothing by themselves.
    EXPECT_EQ(manager().outboxSize(), 4u);
    EXPECT_FALSE(manager().serverReachable());
    // And the game quits while the server is away: the queue stays on disk.
    const std::map<std::string, DesktopValue> local = manager().gameObjectFields();
    // The members were copied by value above, because this call destroys the manager that held
    // them.
    start(profile);
    // No frame has run since the restart, so these four entries were read from disk.
    EXPECT_EQ(manager().outboxSize(), 4u);

    ASSERT_TRUE(startServer());
    ASSERT_TRUE(signInAndLoad()) << "the queue goes first, then the record is read back";
    EXPECT_EQ(manager().outboxSize(), 0u);
    EXPECT_EQ(parse()->getUserId(), id);
    const Json::Value record = recordOf(env_, id);
    EXPECT_EQ(record["CoinCount"], Json::Value(300)) << "the last of the saves, so they went in order";
    EXPECT_EQ(record["HighScore"], Json::Value(1003));
    // The record was new, so 4 means one delivery; an increment sent twice would give 8.
    EXPECT_EQ(record["dailyBonusStreak"], Json::Value(4)) << "the Increment counted once";
    for (const auto& [key, value] : local) {
        SCOPED_TRACE(key);
        // Checked before the lookup below, since at() throws for a missing key.
        ASSERT_EQ(manager().gameObjectFields().count(key), 1u);
        EXPECT_EQ(manager().gameObjectFields().at(key), value) << "the record read back equals the local one";
    }
    // Completes the chain: the local members equal the reloaded ones, and the reloaded ones equal
    // the server's.
    expectRecordMatches(record);
}

}  // namespace
