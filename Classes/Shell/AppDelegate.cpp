#include "Shell/AppDelegate.h"

#include <cstdlib>

#include "Online/ParseAdapterJni.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "RewardsAndPacks/RevmobJni.h"
#include "Shell/SplashScene.h"
#include "Shell/ZundVideoPlayerJni.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

namespace {
const char* const kWindowTitle = "My Game";
const char* const kResourcePath = "res";
constexpr float kDesignWidth = 768.f;
constexpr float kDesignHeight = 1136.f;
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) director->setView(engine::View::createWithTitle(kWindowTitle));

    // One seed for the whole process; every rule of the game draws from this sequence.
    srand48(static_cast<long>(engine::Clock::now().seconds));

    director->setDisplayStats(false);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    engine::FileUtils::getInstance()->addSearchPath(kResourcePath, false);
    // Purchases are answered to the pack catalogue, purchases paid earlier and never finished too.
    BillingPlugin::setListener(IAPHelper::getInstance());
    BillingPlugin::init();
    // The host answers backend calls through these entry points from now on.
    ParseAdapterJni::registerNativeCallbacks();
    ChartboostJni::registerNativeCallbacks();
    RevmobJni::registerNativeCallbacks();
    // ... and report the end of the intro movie.
    ZundVideoPlayerJni::registerNativeCallbacks();

    director->runWithScene(SplashScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    if (engine::Scene* scene = director->getRunningScene()) scene->pause();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    if (engine::Scene* scene = director->getRunningScene()) scene->resume();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
