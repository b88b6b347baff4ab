// The desktop entry: a window (or a headless run) driving the game's frame loop at 60 frames a second,
// and the autoplay, which plays rounds headless with a simple bot.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "DemoScene.h"
#include "DesktopAnalyticsSink.h"
#include "DesktopAutoplay.h"
#include "DesktopFrameClock.h"
#include "DesktopHost.h"
#include "DesktopOptions.h"
#include "DesktopParseManager.h"
#include "DesktopQuestEntry.h"
#include "desktop/parse/ParseServerManager.h"
#include "Online/FacebookHelper.h"
#include "Shell/AppDelegate.h"
#include "Shell/MiscAdapter.h"
#include "autoplay/Tour.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/AlertDialog.h"

namespace {

// A seeded run starts its clock here rather than at the time of day, so that what the game stores
// from the clock (life regeneration, the first day) repeats as well.
constexpr int64_t kSeededClockStart = 1'750'000'000;
constexpr int kMaxRounds = 100;
// Rounds the quest's autoplay plays at most to pay for its first weapons.
constexpr int kQuestRounds = 12;

struct Options {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    engine::Size frame{768.f, 1136.f};
    std::string resDir = DUVOVO_RES_DIR;
    bool direct = false;  // run a demo scene directly instead of the game's start-up
    DemoScene::Kind scene = DemoScene::Kind::Sprites;
    bool autoplay = false;
    bool tour = false;    // the autoplay visits every screen once, as a fresh player
    bool window = false;  // autoplay in a window
    bool seeded = false;
    long seed = 0;
    std::string shots;
    int rounds = 2;
    bool roundsGiven = false;
    bool quest = false;  // the start-up ends in the quest rather than a round
    int world = 0;       // the quest's world, 1 to 7 (0: the highest open one)
};

void usage() {
    std::printf(
        "usage: duvovo [--headless] [--frames N] [--screenshot FILE.png] [--frame WxH] [--res DIR]\n"
        "       duvovo --autoplay [--tour] [--seed N] [--shots DIR] [--rounds N] [--window]\n"
        "  --headless      render offscreen, no window (needs no display)\n"
        "  --frames N      stop after N frames (headless default 600; autoplay: give up after N)\n"
        "  --screenshot F  write the last frame as PNG\n"
        "  --frame WxH     screen size in pixels (default 768x1136; 640x1136 is the small screen)\n"
        "  --res DIR       resource folder (default: the built placeholder pack)\n"
        "  --scene NAME    skip the start-up and show demo (sprites) or sampler (widgets, labels,\n"
        "                  particles); quest: start up as usual and go from the main menu to the quest\n"
        "                  (a player with no weapon gets the first weapons their Materia pays for,\n"
        "                  as the workshop would forge them; one it pays none for stays on the menu)\n"
        "  --world N       with --scene quest: the quest's world, 1 to 7, when it is open (default: the\n"
        "                  highest open world not above the stage progress)\n"
        "  --autoplay      a bot plays headless: splash, loading, the main menu, a round on the first\n"
        "                  island, its panel, one more round for a life, home to the menu, and with a\n"
        "                  weapon in hand the quest and back; screenshots of each screen, then the\n"
        "                  player record. With --scene quest: rounds until the\n"
        "                  Materia pays for two weapons, the workshop to forge them, then the quest\n"
        "                  from the menu: a fight, a\n"
        "                  general, its rewards collected, and what was won\n"
        "  --seed N        restart the game's random sequence from N after the launch: the run repeats\n"
        "  --shots DIR     the autoplay's screenshot folder (default: a new one in the data folder's\n"
        "                  autoplay/)\n"
        "  --rounds N      rounds the autoplay plays (default 2)\n"
        "  --tour          the autoplay visits every screen and popup once, in the player's order, as a\n"
        "                  fresh player of its own with two lives; exits 1 naming any it missed\n"
        "  --window        show the autoplay in a window\n"
        "%s",
        DesktopOptions::usage().c_str());
}

bool parseWhole(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return *text && !*end;
}

bool parse(const std::vector<std::string>& args, Options& o) {
    const int argc = static_cast<int>(args.size());
    for (int i = 0; i < argc; ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "duvovo: %s needs a value\n", name);
                return nullptr;
            }
            return args[++i].c_str();
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            if (!parseWhole(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "duvovo: --frames takes a whole number\n");
                return false;
            }
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--frame") {
            const char* v = value("--frame");
            if (!v) return false;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "duvovo: --frame takes WxH, e.g. 640x1136\n");
                return false;
            }
            o.frame = engine::Size(static_cast<float>(w), static_cast<float>(h));
        } else if (a == "--res") {
            const char* v = value("--res");
            if (!v) return false;
            std::error_code ec;
            if (!std::filesystem::is_directory(v, ec)) {
                std::fprintf(stderr, "duvovo: --res %s: no such folder\n", v);
                return false;
            }
            o.resDir = v;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            std::string name = v;
            if (name == "quest") {
                o.quest = true;
                continue;
            }
            o.direct = true;
            if (name == "sampler") {
                o.scene = DemoScene::Kind::Sampler;
            } else if (name != "demo") {
                std::fprintf(stderr, "duvovo: --scene takes demo, sampler or quest\n");
                return false;
            }
        } else if (a == "--world") {
            const char* v = value("--world");
            if (!v) return false;
            long n = 0;
            if (!parseWhole(v, n) || n < 1 || n > 7) {
                std::fprintf(stderr, "duvovo: --world takes a world from 1 to 7\n");
                return false;
            }
            o.world = static_cast<int>(n);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--tour") {
            o.tour = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            if (!parseWhole(v, o.seed)) {
                std::fprintf(stderr, "duvovo: --seed takes a whole number\n");
                return false;
            }
            o.seeded = true;
        } else if (a == "--shots") {
            const char* v = value("--shots");
            if (!v) return false;
            if (!*v) {
                std::fprintf(stderr, "duvovo: --shots takes a folder\n");
                return false;
            }
            o.shots = v;
        } else if (a == "--rounds") {
            const char* v = value("--rounds");
            if (!v) return false;
            long n = 0;
            if (!parseWhole(v, n) || n < 1 || n > kMaxRounds) {
                std::fprintf(stderr, "duvovo: --rounds takes a number from 1 to %d\n", kMaxRounds);
                return false;
            }
            o.rounds = static_cast<int>(n);
            o.roundsGiven = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "duvovo: unknown option %s\n", a.c_str());
            usage();
            return false;
        }
    }
    if (o.tour && !o.autoplay) {
        std::fprintf(stderr, "duvovo: --tour goes with --autoplay\n");
        return false;
    }
    if (o.world != 0 && !o.quest) {
        std::fprintf(stderr, "duvovo: --world goes with --scene quest\n");
        return false;
    }
    if (o.quest && o.direct) {
        std::fprintf(stderr, "duvovo: --scene takes one scene\n");
        return false;
    }
    // In the quest the rounds are only the ones a player without a weapon plays to pay for one.
    if (o.quest && !o.roundsGiven) o.rounds = kQuestRounds;
    if (o.autoplay && o.direct) {
        std::fprintf(stderr, "duvovo: --autoplay plays the game; it does not go with --scene\n");
        return false;
    }
    if (o.autoplay && !o.screenshot.empty()) {
        std::fprintf(stderr,
                     "duvovo: the autoplay takes its own screenshots; name their folder with --shots\n");
        return false;
    }
    if (!o.autoplay && (o.window || !o.shots.empty())) {
        std::fprintf(stderr, "duvovo: --window and --shots go with --autoplay\n");
        return false;
    }
    if (o.autoplay && o.window && o.headless) {
        std::fprintf(stderr, "duvovo: --window and --headless exclude each other\n");
        return false;
    }
    // The autoplay needs no display unless asked to show itself.
    if (o.autoplay && !o.window) o.headless = true;
    if (o.headless && !o.autoplay && o.frames < 0) o.frames = 600;
    return true;
}

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // The host's flags (outcomes of the simulated services, profile, config file) go first; ours are
    // what is left.
    std::vector<std::string> args(argv + 1, argv + argc);
    DesktopOptions hostOptions;
    std::string error;
    if (!hostOptions.configure(args, engine::FileUtils::getInstance()->getWritablePath(), error)) {
        std::fprintf(stderr, "duvovo: %s\n", error.c_str());
        usage();
        return 2;
    }
    Options options;
    if (!parse(args, options)) return 2;

    engine::FileUtils::getInstance()->addSearchPath(options.resDir);
    // The tour plays a fresh player in a data folder of its own, so the player's record and stored
    // settings are left alone and the welcome shows. Its first tuning request fails (the retry popup).
    std::string tourData;
    if (options.tour) {
        std::string pattern = (std::filesystem::temp_directory_path() / "duvovo-tour-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "duvovo: no folder for the tour's player\n");
            return 1;
        }
        tourData = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(tourData);
        autoplay::prepareTourOptions(hostOptions, tourData + "tour.sqlite");
    }
    DesktopHost host(hostOptions);
    if (!host.install()) std::fprintf(stderr, "duvovo: the desktop host could not start; playing offline\n");
    // Profile pictures: the local players' from the host, a real root's from the network. The service
    // refers to the host, so the client lets go of it first, on every way out.
    FacebookHelper::getInstance()->setGraphServiceRoot(host.options().graphRoot());
    engine::HttpClient::getInstance()->setTransport(
        host.makePictureService(std::make_unique<engine::CurlTransport>()));
    struct PicturesGoFirst {
        ~PicturesGoFirst() { engine::HttpClient::getInstance()->reset(); }
    } picturesGoFirst;
    // The game's analytics events go to analytics.jsonl in the data folder.
    DesktopAnalyticsSink analytics;
    analytics.attach();
    engine::Director* director = engine::Director::getInstance();

    // Simulated runs (headless, or the autoplay in any view) keep game time by the frame: a round of 60
    // seconds is 3600 frames however fast they are computed. A player in a window has the real clock.
    const bool frameTime = options.headless || options.autoplay;
    DesktopFrameClock clock(options.seeded ? kSeededClockStart : engine::RealClock().read().seconds);
    if (frameTime) engine::Clock::install(&clock);
    // Frames that are only counted must not outrun the game server: each request is waited for.
    if (frameTime && host.serverManager()) host.serverManager()->setLockstep(true);
    // The tour's player has two lives left and their clock has just started: none comes back.
    if (options.tour) autoplay::seedTourPlayer(host.backend(), engine::Clock::now().seconds);

    engine::View* view = nullptr;
    if (options.autoplay && !options.window) {
        // Frames are only drawn for the screenshots.
        view = engine::View::createNull(options.frame);
    } else if (options.headless) {
        view = engine::View::createOffscreen(options.frame);
    } else {
        view = engine::View::createWindow("My Game", options.frame);
        if (!view) {
            std::fprintf(
                stderr,
                "duvovo: no display; try --autoplay, or --headless --frames 600 --screenshot shot.png\n");
            engine::Clock::install(nullptr);
            return 1;
        }
    }
    const bool window = view->isWindow();
    if (window) engine::setSystemAlertsEnabled(true);
    // Headless runs stay silent; a window gets real sound (silent too when there is no audio device).
    if (window)
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    director->setView(view);
    director->setFrameSize(options.frame);

    AppDelegate app;
    app.initGLContextAttrs();
    if (options.direct) {
        director->runWithScene(DemoScene::create(options.scene));
    } else {
        // The loading screen's corner shows which build this is.
        app.setVersionName("v" + MiscAdapter::getInstance()->getSystemVersion());
        if (options.quest) DesktopQuestEntry::enable(options.world);
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "duvovo: the game did not start\n");
            engine::Clock::install(nullptr);
            return 1;
        }
        // After the delegate's own seeding from the clock.
        if (options.seeded && !options.autoplay) srand48(options.seed);
    }

    const float dt = director->getAnimationInterval();
    const float scale = director->getContentScale();
    engine::EventDispatcher* events = director->getEventDispatcher();
    auto touch = [&](int phase, int id, float x, float y) {
        // Frame pixels (top-left origin) to design points (bottom-left origin).
        engine::Vec2 p(x / scale, director->getVisibleSize().height - y / scale);
        switch (phase) {
            case 0:
                events->touchBegan(id, p);
                break;
            case 1:
                events->touchMoved(id, p);
                break;
            case 2:
                events->touchEnded(id, p);
                break;
            default:
                events->touchCancelled(id, p);
                break;
        }
    };
    // Losing the window's focus is the desktop's "going to the background".
    auto focus = [&](bool focused) {
        if (focused) {
            app.applicationWillEnterForeground();
        } else {
            app.applicationDidEnterBackground();
        }
    };
    auto shoot = [&](const std::string& path) {
        engine::RefPtr<engine::View> shot = engine::View::createOffscreen(options.frame);
        if (!shot) return false;
        shot->present(director->buildDrawList(), director->getVisibleSize());
        return shot->screenshot(path);
    };

    auto next = std::chrono::steady_clock::now();
    const auto frameLength = std::chrono::microseconds(16667);
    auto stepFrame = [&]() -> bool {
        if (director->isEnding()) return false;
        if (window && !view->pollEvents(touch, focus)) return false;
        if (frameTime) clock.nextFrame();
        director->mainLoop(dt);
        // A player's --scene quest: the quest opens from the main menu for them (the bot presses its
        // button itself).
        if (options.quest && !options.autoplay) DesktopQuestEntry::openFromMenu();
        if (window) {
            next += frameLength;
            std::this_thread::sleep_until(next);
        }
        return true;
    };

    int rc = 0;
    if (options.autoplay) {
        DesktopAutoplay::Settings settings;
        settings.seeded = options.seeded;
        settings.seed = options.seed;
        settings.rounds = options.rounds;
        settings.tour = options.tour;
        if (options.tour) settings.rounds = autoplay::kTourRounds;
        if (options.frames >= 0) settings.maxFrames = options.frames;
        settings.shotsDir =
            options.shots.empty()
                ? DesktopAutoplay::freshShotsDir(engine::FileUtils::getInstance()->getWritablePath())
                : options.shots;
        settings.print = printLine;
        printLine("autoplay: screenshots go to " +
                  (settings.shotsDir.empty() ? "(nowhere)" : settings.shotsDir));
        DesktopAutoplay bot(settings, host, shoot);
        bot.begin();
        if (!bot.play(stepFrame)) rc = 1;
    } else {
        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (!stepFrame()) break;
        }
        if (!options.screenshot.empty()) {
            if (window) {
                if (!shoot(options.screenshot)) rc = 1;
            } else if (!view->screenshot(options.screenshot)) {
                rc = 1;
            }
            if (rc == 0) std::printf("duvovo: wrote %s\n", options.screenshot.c_str());
        }
    }
    analytics.detach();
    engine::HttpClient::getInstance()->reset();
    // Scenes go before the host: what they save on their way out (the quest's record) still reaches it.
    director->reset();
    host.uninstall();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::Clock::install(nullptr);
    return rc;
}
