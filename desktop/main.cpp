// The desktop entry: a window (or a headless run) driving the game's frame loop at 60 frames a second.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DemoScene.h"
#include "DesktopHost.h"
#include "DesktopOptions.h"
#include "Shell/AppDelegate.h"
#include "Shell/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/AlertDialog.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    engine::Size frame{768.f, 1136.f};
    std::string resDir = DUVOVO_RES_DIR;
    bool direct = false;  // run a demo scene directly instead of the game's start-up
    DemoScene::Kind scene = DemoScene::Kind::Sprites;
};

void usage() {
    std::printf(
        "usage: duvovo [--headless] [--frames N] [--screenshot FILE.png] [--frame WxH] [--res DIR]\n"
        "  --headless      render offscreen, no window (needs no display)\n"
        "  --frames N      stop after N frames (headless default 600)\n"
        "  --screenshot F  write the last frame as PNG\n"
        "  --frame WxH     screen size in pixels (default 768x1136; 640x1136 is the small screen)\n"
        "  --res DIR       resource folder (default: the built placeholder pack)\n"
        "  --scene NAME    skip the start-up and show demo (sprites) or sampler (widgets, labels, particles)\n"
        "%s",
        DesktopOptions::usage().c_str());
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
            char* end = nullptr;
            o.frames = std::strtol(v, &end, 10);
            if (*end || o.frames < 0) {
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
            o.resDir = v;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            std::string name = v;
            o.direct = true;
            if (name == "sampler") {
                o.scene = DemoScene::Kind::Sampler;
            } else if (name != "demo") {
                std::fprintf(stderr, "duvovo: --scene takes demo or sampler\n");
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "duvovo: unknown option %s\n", a.c_str());
            usage();
            return false;
        }
    }
    if (o.headless && o.frames < 0) o.frames = 600;
    return true;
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
    DesktopHost host(hostOptions);
    if (!host.install()) std::fprintf(stderr, "duvovo: the desktop host could not start; playing offline\n");
    engine::Director* director = engine::Director::getInstance();

    engine::View* view = nullptr;
    if (options.headless) {
        view = engine::View::createOffscreen(options.frame);
    } else {
        view = engine::View::createWindow("My Game", options.frame);
        if (!view) {
            std::fprintf(stderr, "duvovo: no display; try --headless --frames 600 --screenshot shot.png\n");
            return 1;
        }
    }
    if (!options.headless) engine::setSystemAlertsEnabled(true);
    // Headless runs stay silent; a window gets real sound (silent too when there is no audio device).
    if (!options.headless) engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    director->setView(view);
    director->setFrameSize(options.frame);

    AppDelegate app;
    app.initGLContextAttrs();
    if (options.direct) {
        director->runWithScene(DemoScene::create(options.scene));
    } else {
        // The splash hands over to the sprite demo until the loading scene exists.
        SplashScene::setNextSceneFactory([] { return DemoScene::create(DemoScene::Kind::Sprites); });
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "duvovo: the game did not start\n");
            return 1;
        }
    }

    const float dt = director->getAnimationInterval();
    const float scale = director->getContentScale();
    engine::EventDispatcher* events = director->getEventDispatcher();
    auto touch = [&](int phase, int id, float x, float y) {
        // Frame pixels (top-left origin) to design points (bottom-left origin).
        engine::Vec2 p(x / scale, director->getVisibleSize().height - y / scale);
        switch (phase) {
            case 0: events->touchBegan(id, p); break;
            case 1: events->touchMoved(id, p); break;
            case 2: events->touchEnded(id, p); break;
            default: events->touchCancelled(id, p); break;
        }
    };

    auto next = std::chrono::steady_clock::now();
    const auto frameTime = std::chrono::microseconds(16667);
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (director->isEnding()) break;
        if (!options.headless) {
            if (!view->pollEvents(touch)) break;
        }
        director->mainLoop(dt);
        if (!options.headless) {
            next += frameTime;
            std::this_thread::sleep_until(next);
        }
    }

    int rc = 0;
    if (!options.screenshot.empty()) {
        if (options.headless) {
            if (!view->screenshot(options.screenshot)) rc = 1;
        } else {
            engine::RefPtr<engine::View> shot = engine::View::createOffscreen(options.frame);
            shot->present(director->buildDrawList(), director->getVisibleSize());
            if (!shot->screenshot(options.screenshot)) rc = 1;
        }
        if (rc == 0) std::printf("duvovo: wrote %s\n", options.screenshot.c_str());
    }
    host.uninstall();
    director->reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    return rc;
}
