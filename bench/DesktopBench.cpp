// The desktop's headless play: a whole round played by the autoplay on the null renderer, and the way
// from the delegate's launch to the first frame whose board takes a touch.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "Menus/MenuScene.h"
#include "Objectives/TutorialManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameplayScene.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopHost.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"

namespace {

// The program's start-up over a fresh record, up to the launch: engine, host, natives.
struct Launch {
    Launch() : app(std::make_unique<engine::testing::TestApp>()), host(std::make_unique<DesktopHost>()) {
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        host->install();
    }
    ~Launch() {
        host->uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        host.reset();
        app.reset();
    }
    std::unique_ptr<engine::testing::TestApp> app;
    std::unique_ptr<DesktopHost> host;
    AppDelegate delegate;
};

bool boardTakesInput() {
    auto* round = dynamic_cast<GameplayScene*>(engine::Director::getInstance()->getRunningScene());
    return round && round->getBoard() && round->getBoard()->isInputEnabled();
}

// One round of the shipped length as the autoplay plays it, from the launch to the counted completion
// panel. The counter is how many seconds of game time pass per second of computing.
void BM_AutoplayRound(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    double gameSeconds = 0;
    int64_t frames = 0;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto launch = std::make_unique<Launch>();
        DesktopAutoplay::Settings settings;
        settings.seeded = true;
        settings.seed = 20240601;
        settings.rounds = 1;
        DesktopAutoplay bot(settings, *launch->host, nullptr);
        state.ResumeTiming();

        launch->delegate.applicationDidFinishLaunching();
        bot.begin();
        failed = !bot.play([&] {
            launch->app->stepFrames(1);
            return true;
        }) || failed;

        state.PauseTiming();
        frames += bot.getFrames();
        gameSeconds += static_cast<double>(bot.getFrames()) / 60.0;
        launch.reset();
        state.ResumeTiming();
    }
    engine::setLogLevel(engine::LogLevel::Info);
    if (failed) state.SkipWithError("the autoplay did not finish its round");
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayRound)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// From the delegate's launch (splash, loading through the host, the main menu and its first island
// touched by the bot, the round's drop-in and "Go") to the first frame on which the board takes a
// touch: in frames, in the milliseconds those frames last at 60 a second, and in milliseconds of
// computing them headless. The player has played before on this device: a new player's menu waits
// behind the welcome and its first board behind the touch tutorial until their OK.
void BM_LaunchToFirstTouchableBoard(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    int64_t frames = 0;
    double wallMs = 0;
    bool failed = false;
    constexpr int kPatience = 60 * 60;
    for (auto _ : state) {
        state.PauseTiming();
        auto launch = std::make_unique<Launch>();
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialSmashClump);
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialMeteorStrike);
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialStoryIntro);
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        DesktopAutoplay::Settings settings;
        settings.rounds = 1;
        DesktopAutoplay bot(settings, *launch->host, nullptr);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        launch->delegate.applicationDidFinishLaunching();
        bot.begin();
        int n = 0;
        while (!boardTakesInput() && n < kPatience) {
            launch->app->stepFrames(1);
            bot.afterFrame();
            ++n;
        }
        const auto end = std::chrono::steady_clock::now();

        state.PauseTiming();
        failed = failed || !boardTakesInput();
        frames += n;
        wallMs += std::chrono::duration<double, std::milli>(end - start).count();
        launch.reset();
        state.ResumeTiming();
    }
    engine::setLogLevel(engine::LogLevel::Info);
    if (failed) state.SkipWithError("no board took input within a minute of frames");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["game_ms"] = static_cast<double>(frames) / iterations * 1000.0 / 60.0;
    state.counters["wall_ms"] = wallMs / iterations;
}
BENCHMARK(BM_LaunchToFirstTouchableBoard)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
