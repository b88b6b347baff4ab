// What the desktop's server backend reads from a game server: every answer of a start-up, a few saves,
// a counter, a channel, the Facebook link and both boards, answered with whatever the input holds
// (no server, any status, bytes cut anywhere, or answers of the right shape with fuzzed contents).
//
// Input: FuzzedDataProvider. Checks: each request the game makes is answered at most once, the outbox
// never holds more than was queued, and the working copy answers every read.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "desktop/parse/ParseServerManager.h"
#include "desktop/parse/ParseTransport.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "fuzz/FuzzSupport.h"

using engine::HostValue;

namespace {

engine::testing::TestApp* g_app = nullptr;
// The provider of the input being run. The transport's start() has no parameter for it, so it goes
// through this pointer. It points at a local of the driver and is valid only during one input.
FuzzedDataProvider* g_input = nullptr;

// Answers shaped like the server's, with the input's bytes where the values go.
std::string shaped(FuzzedDataProvider& in) {
    // Both texts are drawn before the shape is chosen and go in unescaped. Inside quotes they act
    // as strings; without quotes they can be any JSON or break it. In the second shape, b as 7
    // gives a proper CoinCount, while a lone brace makes the body unreadable.
    const std::string a = in.ConsumeRandomLengthString(64);
    const std::string b = in.ConsumeRandomLengthString(64);
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            return "{\"objectId\":\"" + a + "\",\"sessionToken\":\"" + b + "\"}";
        case 1:
            return "{\"results\":[{\"objectId\":\"" + a + "\",\"CoinCount\":" + b + "}]}";
        case 2:
            return "{\"results\":[" + a + "," + b + "]}";
        case 3:
            return "{\"params\":{\"tuningTexts\":[\"" + a + "\"," + b + "]}}";
        case 4:
            return "{\"code\":" + std::to_string(in.ConsumeIntegral<int16_t>()) + ",\"error\":\"" + a + "\"}";
        case 5:
            return "{\"objectId\":\"" + a + "\",\"fbId\":" + b + ",\"displayName\":\"" + a + "\"}";
        default:
            return "{\"results\":[{\"objectId\":\"o\",\"grandTotalScore\":" + a + ",\"owner\":" + b + "}]}";
    }
}

// Takes the place of the network. It ignores the request and calls done exactly once, before
// start() returns, so the caller must cope with an answer that arrives inside its own call.
class FuzzTransport final : public ParseTransport {
public:
    void start(Request, std::function<void(Result)> done) override {
        Result r;
        FuzzedDataProvider& in = *g_input;
        // One draw in eight fails, and so does every request after the input is used up, which
        // gives long runs a defined end.
        if (in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            r.error = "no server";
        } else {
            r.ok = true;
            static const long kStatuses[] = {200, 201, 200, 400, 404, 500, 209, 0};
            r.status = kStatuses[in.ConsumeIntegralInRange<size_t>(0, 7)];
            // The 0 in the table is a marker for any 16-bit status, negative ones included.
            if (r.status == 0) r.status = in.ConsumeIntegral<int16_t>();
            r.body = in.ConsumeBool() ? shaped(in) : in.ConsumeRandomLengthString(2048);
        }
        done(std::move(r));
    }
};

void shutDown() {
    delete g_app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Set before the app is built, so whatever asks for the temporary folder from then on is sent
    // to the scratch folder.
    setenv("TMPDIR", fuzz::scratchDir().c_str(), 1);
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    std::atexit(shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    g_input = &in;
    // Counts the callbacks by name. The natives hold a reference to this map, so it is declared
    // outside the host's block and must live until they are unregistered.
    std::map<std::string, int> answers;
    const char* natives[] = {"ParseManager.gameDataCallBack",
                             "ParseManager.enableAutomaticAnonymousUserCallBack",
                             "ParseManager.refreshUserCallback",
                             "ParseManager.initGameObjectCallback",
                             "ParseManager.saveUserGameObjectCallback",
                             "ParseManager.linkCurrentUserWithFacebookCallBack",
                             "ParseManager.getFBFriendsScoreSortedCallback",
                             "ParseManager.getFBPlayersScoreSortedCallback"};
    engine::HostBridge* bridge = engine::HostBridge::getInstance();
    for (const char* name : natives)
        bridge->registerNative(name, [&answers, name](const std::vector<HostValue>&) { ++answers[name]; });
    {
        DesktopOptions options;
        options.setBackend(DesktopOptions::Backend::Parse);
        options.setStorePath(":memory:");
        // A new host and transport for each input, owned by this block. The server reference below
        // belongs to the host and ends with it.
        DesktopHost host(options, std::make_unique<FuzzTransport>());
        host.install();
        ParseServerManager& server = *host.serverManager();
        server.setLockstep(true);
        // Calls a host method the way the game does, by name and signature. A method that cannot
        // be found fails the check, so a renamed one does not go unnoticed. The two frames give
        // the answer time to arrive before the next call.
        auto call = [&](const char* method, const char* signature, std::vector<HostValue> args) {
            engine::HostMethodInfo info;
            FUZZ_CHECK(bridge->getStaticMethodInfo(info, "ParseManager", method, signature));
            bridge->callStaticMethodWithValues(info, std::move(args));
            g_app->stepFrames(2);
        };
        // The start-up sequence: game data, then the user, then the user's object, which the saves
        // below write to.
        call("getGameDataFromParse", "(I)V", {HostValue(3)});
        call("enableAutomaticAnonymousUser", "()V", {});
        call("refreshUser", "()V", {});
        call("initGameObject", "(Ljava/lang/String;)V", {HostValue("Lumerith")});
        g_app->stepFrames(3);
        call("saveIntValueInUserGameObject", "(Ljava/lang/String;I)V",
             {HostValue("CoinCount"), HostValue(5)});
        call("saveGameObjectEventually", "()V", {});
        call("incrementAndSaveKey", "(Ljava/lang/String;I)V", {HostValue("CoinCount"), HostValue(2)});
        call("subscribeToChannel", "(Ljava/lang/String;)V", {HostValue("SCORE_TIER_1")});
        call("saveUserGameObject", "()V", {});
        call("linkCurrentUserWithFacebook", "()V", {});
        call("getFBPlayersScoreSorted", "(Ljava/lang/String;)V", {HostValue("grandTotalScore")});
        call("getFBFriendsScoreSorted", "(Ljava/lang/String;)V", {HostValue("grandTotalScore")});
        g_app->stepFrames(4);
        // Reads made after every answer has had its chance, good or bad. The results are dropped;
        // what counts is that the calls return.
        call("getIntValueInUserGameObject", "(Ljava/lang/String;I)I", {HostValue("CoinCount"), HostValue(0)});
        call("getStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
             {HostValue("weaponsData"), HostValue("")});
        // At most the four saves queued above (a refused one may be split into its members: two).
        FUZZ_CHECK(server.outboxSize() <= 5);
        for (const auto& [name, count] : answers)
            FUZZ_CHECK(count <= 1 || std::string(name).find("save") != std::string::npos);
        // The one registered name the loop lets through, as it contains "save", is held to the
        // same limit here. If it was never called, the lookup adds a zero, which passes.
        FUZZ_CHECK(answers["ParseManager.saveUserGameObjectCallback"] <= 1);
    }
    // The host is gone by now but the natives are still registered, so work left for a later frame
    // runs while the map they count into exists.
    g_app->stepFrames(2);
    for (const char* name : natives) bridge->unregisterNative(name);
    fuzz::drainAutoreleased();
    // The provider is a local of this function, so the pointer must not outlast it.
    g_input = nullptr;
    return 0;
}
