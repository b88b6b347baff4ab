/*
 * Checks how the desktop host's settings are put together from built-in defaults, a JSON config
 * and command-line flags, and how each source treats bad input. A bad flag makes parseArguments
 * fail with a message, while a bad entry in a config is logged and leaves the setting as it was.
 * Flags the options recognise are taken out of the argument list, so whatever remains can go to
 * another parser. configure() joins the steps, reading the file first so that flags override it.
 * Secrets are looked up separately, with the environment ahead of the file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "desktop/DesktopOptions.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/testing/TestApp.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;
using desktoptest::LogCatcher;

TEST(DesktopOptions, DefaultsAnswerEverythingWithSuccessOneFrameLaterAndVideosAfterTwoSeconds) {
    DesktopOptions o;
    // The cast relies on the Service values running from 0 to kServiceCount - 1 without gaps, so a
    // service added inside that range is covered too.
    for (int i = 0; i < DesktopOptions::kServiceCount; ++i) {
        Service s = static_cast<Service>(i);
        SCOPED_TRACE(DesktopOptions::serviceName(s));
        EXPECT_EQ(o.outcome(s), Outcome::Success);
        // A delay of at least 1 keeps an answer out of the frame that made the request, as a
        // caller of a real network service would expect.
        EXPECT_GE(o.delayFrames(s), 1);
    }
    EXPECT_EQ(o.delayFrames(Service::GameData), 1);
    // Two seconds at 60 frames a second.
    EXPECT_EQ(o.delayFrames(Service::Video), 120);
    EXPECT_EQ(o.profile(), "default");
    EXPECT_FALSE(o.isOffline());
    EXPECT_FALSE(o.isForceUpdate());
}

TEST(DesktopOptions, FlagsChooseOutcomesAndDelaysAndLeaveOtherArgumentsAlone) {
    DesktopOptions o;
    // Mixes the two accepted forms, "--flag value" and "--flag=value". In "--slow=save=30" only
    // the first '=' ends the flag's name; the value is "save=30", which is then split into service
    // and frame count.
    std::vector<std::string> args = {"--headless",
                                     "--outcome",
                                     "gameData=failure",
                                     "--slow=save=30",
                                     "--frames",
                                     "600",
                                     "--outcome=video=unavailable",
                                     "--profile",
                                     "Alice",
                                     "--tuning=/tmp/t",
                                     "--store",
                                     "/tmp/x.sqlite",
                                     "--facebook-name",
                                     "Alice B",
                                     "--graph-root",
                                     "https://graph.example.test/v2",
                                     "--outcome=billing=cancelled",
                                     "--force-update"};
    std::string error;
    ASSERT_TRUE(o.parseArguments(args, error)) << error;
    // What is left keeps its order, and "600" stays behind "--frames" even though neither is known
    // to these options.
    EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--frames", "600"}));
    EXPECT_EQ(o.outcome(Service::GameData), Outcome::Failure);
    // "unavailable" is accepted as another word for Failure, just as "cancelled" below is accepted
    // for Canceled.
    EXPECT_EQ(o.outcome(Service::Video), Outcome::Failure);
    EXPECT_EQ(o.delayFrames(Service::Save), 30);
    // --slow changed the delay of this service and left its outcome alone.
    EXPECT_EQ(o.outcome(Service::Save), Outcome::Success);
    EXPECT_EQ(o.profile(), "Alice");
    EXPECT_EQ(o.tuningDir(), "/tmp/t");
    EXPECT_EQ(o.storePath(), "/tmp/x.sqlite");
    EXPECT_EQ(o.facebookName(), "Alice B");
    // The root was given without a final '/', and one is added.
    EXPECT_EQ(o.graphRoot(), "https://graph.example.test/v2/");
    EXPECT_EQ(o.outcome(Service::Billing), Outcome::Canceled);
    // Read from a fresh object, because o has had its root replaced by the flag.
    EXPECT_EQ(DesktopOptions().graphRoot(), DesktopOptions::kDefaultGraphRoot);
    EXPECT_TRUE(o.isForceUpdate());
}

TEST(DesktopOptions, AllAndOfflineReachEveryNetworkServiceButTheLocalMovie) {
    DesktopOptions o;
    std::vector<std::string> args = {"--slow", "all=7", "--offline"};
    std::string error;
    ASSERT_TRUE(o.parseArguments(args, error)) << error;
    EXPECT_TRUE(args.empty());
    for (int i = 0; i < DesktopOptions::kServiceCount; ++i) {
        Service s = static_cast<Service>(i);
        SCOPED_TRACE(DesktopOptions::serviceName(s));
        EXPECT_EQ(o.delayFrames(s), 7);
        // Offline turns a planned Success into Offline for each service except the intro movie,
        // which needs no network. The movie still takes the delay from "all=7", so the two flags
        // differ in reach.
        EXPECT_EQ(o.outcome(s), s == Service::IntroMovie ? Outcome::Success : Outcome::Offline);
    }
    // An explicit failure stays a failure when offline.
    o.setPlan(Service::Save, {Outcome::Silent, 3});
    // o is still offline at this point; the planned Silent is reported because it is not a Success
    // for offline to replace.
    EXPECT_EQ(o.outcome(Service::Save), Outcome::Silent);
}

TEST(DesktopOptions, BadFlagsAreErrorsThatNameTheProblem) {
    struct Bad {
        std::vector<std::string> args;
        // A fragment the message must contain, so the rest of its wording can change without
        // breaking the test.
        const char* says;
    };
    // The delays cover both ends of the range as well as text: 0 and -3 are too small, 99999999 is
    // too large and "ten" is no number. "all=cancel" is refused because it would also cancel
    // services other than billing.
    const Bad bad[] = {
        {{"--outcome"}, "needs a value"},
        {{"--outcome", "gameData"}, "SERVICE=OUTCOME"},
        {{"--outcome", "weather=success"}, "unknown service"},
        {{"--outcome", "save=maybe"}, "unknown outcome"},
        {{"--slow", "save=0"}, "frames"},
        {{"--slow", "save=-3"}, "frames"},
        {{"--slow", "save=ten"}, "frames"},
        {{"--slow", "save=99999999"}, "frames"},
        {{"--profile", ""}, "--profile"},
        {{"--graph-root", "file:///etc/"}, "http"},
        {{"--outcome", "save=canceled"}, "only billing"},
        {{"--outcome", "all=cancel"}, "only billing"},
        {{"--graph-root", "graph.example.test"}, "http"},
    };
    for (const Bad& b : bad) {
        DesktopOptions o;
        // parseArguments edits the vector it is given, and the table is const, so each case works
        // on a copy.
        std::vector<std::string> args = b.args;
        std::string error;
        SCOPED_TRACE(b.args.size() > 1 ? b.args[1] : b.args[0]);
        EXPECT_FALSE(o.parseArguments(args, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(DesktopOptions, ConfigTextSetsServicesAndKeepsDefaultsForBadEntries) {
    DesktopOptions o;
    LogCatcher log;
    // A service may be given as an object with outcome and delayFrames or as a bare outcome
    // string. Loading still returns true with bad entries among them, because each is judged by
    // itself.
    ASSERT_TRUE(o.loadConfigText(R"({
        "profile": "Bob", "offline": false, "forceUpdate": true, "facebookName": "Bobby", "graphRoot": "ftp://x/",
        "services": {
            "gameObject": {"outcome": "silent", "delayFrames": 12},
            "leaderboard": "no-network",
            "save": {"delayFrames": 0},
            "video": {"outcome": "sometimes"},
            "billing": "canceled",
            "user": "canceled",
            "weather": "success"
        },
        "colour": "blue"
    })",
                                 "test.json"));
    EXPECT_EQ(o.profile(), "Bob");
    EXPECT_EQ(o.facebookName(), "Bobby");
    EXPECT_TRUE(o.isForceUpdate());
    EXPECT_EQ(o.outcome(Service::GameObject), Outcome::Silent);
    EXPECT_EQ(o.delayFrames(Service::GameObject), 12);
    // "no-network" is another word for Offline.
    EXPECT_EQ(o.outcome(Service::Leaderboard), Outcome::Offline);
    // A delay of 0 is refused and logged, so the default of 1 frame stays.
    EXPECT_EQ(o.delayFrames(Service::Save), 1);
    EXPECT_EQ(o.outcome(Service::Video), Outcome::Success);
    EXPECT_EQ(o.outcome(Service::Billing), Outcome::Canceled);
    EXPECT_EQ(o.outcome(Service::User), Outcome::Success) << "only billing can be canceled";
    EXPECT_TRUE(log.anyErrorContains("test.json", "delayFrames"));
    EXPECT_TRUE(log.anyErrorContains("test.json", "video", "outcome"));
    EXPECT_TRUE(log.anyErrorContains("test.json", "weather"));
    EXPECT_EQ(o.graphRoot(), DesktopOptions::kDefaultGraphRoot);
    // The refused address appears in the log, which helps to find the faulty entry in the
    // settings.
    EXPECT_TRUE(log.anyErrorContains("picture root", "ftp://x/"));
}

TEST(DesktopOptions, ConfigThatDoesNotParseIsLoggedAndChangesNothing) {
    LogCatcher log;
    // The cases include text that is not JSON as well as valid JSON whose top level is an array or
    // a string; settings must be an object.
    for (const char* text : {"{ not json", "[1, 2]", "", "\"text\""}) {
        SCOPED_TRACE(text);
        DesktopOptions o;
        // Set beforehand so that a failed load which reset the options to their defaults would
        // show up as "default" instead of "kept".
        o.setProfile("kept");
        EXPECT_FALSE(o.loadConfigText(text, "broken.json"));
        EXPECT_EQ(o.profile(), "kept");
        EXPECT_EQ(o.outcome(Service::GameData), Outcome::Success);
    }
    EXPECT_TRUE(log.anyErrorContains("broken.json"));
}

// Uses a TestApp for its writable directory, where configure() looks for desktop.json.
TEST(DesktopOptions, ConfigureReadsTheFileInTheWritableDirectoryThenTheFlagsWin) {
    engine::testing::TestApp app;
    desktoptest::writeFile(app.writableDir() + "desktop.json",
                           R"({"profile": "fromFile", "services": {"save": "failure", "user": "failure"}})");
    DesktopOptions o;
    // The file sets both save and user to failure, and the flag names save alone. Save must end as
    // Success and user stay Failure, which shows that flags override single settings and do not
    // discard the file.
    std::vector<std::string> args = {"--outcome", "save=success"};
    std::string error;
    ASSERT_TRUE(o.configure(args, app.writableDir(), error)) << error;
    EXPECT_EQ(o.profile(), "fromFile");
    EXPECT_EQ(o.outcome(Service::Save), Outcome::Success);
    EXPECT_EQ(o.outcome(Service::User), Outcome::Failure);

    // --desktop-config points somewhere else and is consumed like the other host flags.
    desktoptest::writeFile(app.writableDir() + "other.json", R"({"profile": "other"})");
    DesktopOptions p;
    // desktop.json from the first half is still in the writable directory, yet the profile must
    // come from the file named here.
    std::vector<std::string> args2 = {"--desktop-config", app.writableDir() + "other.json", "--headless"};
    ASSERT_TRUE(p.configure(args2, app.writableDir(), error)) << error;
    EXPECT_EQ(p.profile(), "other");
    EXPECT_EQ(args2, std::vector<std::string>{"--headless"});

    // No file at all is the ordinary case.
    DesktopOptions q;
    std::vector<std::string> none;
    // A directory without a settings file is no error: configure() succeeds and the defaults
    // stand.
    EXPECT_TRUE(q.configure(none, app.writableDir() + "missing/", error));
    EXPECT_EQ(q.profile(), "default");
}

TEST(DesktopOptions, SecretsComeFromTheEnvironmentOrTheFileAndAreNeverDescribed) {
    DesktopOptions o;
    ASSERT_TRUE(o.loadConfigText(R"({"secrets": {"parseClientKey": "file-key-123", "chartboostAppId": ""}})",
                                 "secrets.json"));
    EXPECT_EQ(o.secret("parseClientKey"), "file-key-123");
    EXPECT_EQ(o.secret("facebookAppId"), "");
    // The variable's name is the fixed prefix followed by the key in capitals. Setting it after
    // the file was loaded still changes the answer, so the environment is consulted when secret()
    // is called.
    setenv("DUVOVO_SECRET_PARSECLIENTKEY", "env-key-456", 1);
    EXPECT_EQ(o.secret("parseClientKey"), "env-key-456");
    // The environment belongs to the whole process, so the variable has to go before other tests
    // run. It also leaves the file's value in force for the summary below.
    unsetenv("DUVOVO_SECRET_PARSECLIENTKEY");

    // The summary may say whether a key is set but must not contain its value, so it can be
    // printed or logged.
    std::string summary = o.describe();
    EXPECT_EQ(summary.find("file-key-123"), std::string::npos);
    EXPECT_NE(summary.find("parseClientKey set"), std::string::npos);
    EXPECT_NE(summary.find("chartboostAppId unset"), std::string::npos);
}

}  // namespace

namespace {

TEST(DesktopOptions, TheBackendIsTheLocalStoreUnlessTheSettingsOrTheFlagsChooseAServer) {
    DesktopOptions o;
    EXPECT_EQ(o.backend(), DesktopOptions::Backend::Local);
    EXPECT_EQ(o.serverUrl(), "http://127.0.0.1:1337/parse");

    ASSERT_TRUE(
        o.loadConfigText(R"({"backend": "parse", "server": "https://games.example.org/parse/"})", "t"));
    EXPECT_EQ(o.backend(), DesktopOptions::Backend::Parse);
    // A final '/' is removed from the server address, the opposite of the graph root, which gains
    // one.
    EXPECT_EQ(o.serverUrl(), "https://games.example.org/parse") << "no final '/'";

    std::vector<std::string> args = {"--backend", "local", "--server=http://10.0.0.5:1337/parse",
                                     "--headless"};
    std::string error;
    ASSERT_TRUE(o.parseArguments(args, error)) << error;
    // The flags are parsed into the object that already holds the config's values, so they replace
    // them. The server address is kept even though the local backend is chosen.
    EXPECT_EQ(o.backend(), DesktopOptions::Backend::Local);
    EXPECT_EQ(o.serverUrl(), "http://10.0.0.5:1337/parse");
    EXPECT_EQ(args, std::vector<std::string>{"--headless"});

    // Covers an unknown backend, a flag without its value, a scheme other than http or https, and
    // an address with no scheme at all.
    const std::vector<std::vector<std::string>> bad = {
        {"--backend", "cloud"}, {"--backend"}, {"--server", "ftp://x/parse"}, {"--server", "127.0.0.1:1337"}};
    // Taken by value, since parseArguments needs a vector it can change and the table is const.
    for (std::vector<std::string> b : bad) {
        SCOPED_TRACE(b[0] + (b.size() > 1 ? " " + b[1] : ""));
        DesktopOptions fresh;
        EXPECT_FALSE(fresh.parseArguments(b, error));
        EXPECT_FALSE(error.empty());
    }
    LogCatcher log;
    DesktopOptions kept;
    // The same kinds of mistake in a config do not stop loading: each is logged with its key and
    // the refused value, and both settings keep their defaults.
    kept.loadConfigText(R"({"backend": "cloud", "server": "file:///etc/passwd"})", "t");
    EXPECT_EQ(kept.backend(), DesktopOptions::Backend::Local);
    EXPECT_EQ(kept.serverUrl(), "http://127.0.0.1:1337/parse");
    EXPECT_TRUE(log.anyErrorContains("backend", "cloud"));
    EXPECT_TRUE(log.anyErrorContains("server", "file:///etc/passwd"));
}

}  // namespace
