/*
 * Shows a logo on white, waits four seconds and then fades into the loading scene. createScene
 * wraps a new layer in a scene; the layer's init places the pictures and starts a timed action,
 * whose callback builds the next scene and hands it to the director. The layer handles no input
 * here, so that timer is what moves the game on.
 */
#include "Shell/SplashScene.h"

#include "Shell/CustomActivityIndicator.h"
#include "Shell/LoadingScene.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {
const char* const kLogo = "SplashScene/TarskLogo.png";
constexpr float kShowSeconds = 4.f;
constexpr float kFadeSeconds = 0.5f;
}  // namespace

engine::Scene* SplashScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    return engine::createAutoreleased<SplashScene>([](SplashScene* s) { return s->init(); });
}

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    initBGElements();
    return true;
}

void SplashScene::initBGElements() {
    engine::Director* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    // The origin is added because the visible area need not start at 0: origin (0, 60) with a size
    // of 800 by 600 gives (400, 360).
    engine::Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* white = CustomActivityIndicator::rectangleSpriteWithSize(
        engine::Rect(0, 0, visible.width, visible.height), engine::Color3B::WHITE);
    if (white) {
        white->setPosition(centre);
        addChild(white);
    }
    engine::Sprite* logo = engine::Sprite::create(kLogo);
    if (logo) {
        logo->setPosition(centre);
        addChild(logo);
    }
    // The callback holds the bare layer pointer, so it must not run once the layer is gone.
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds),
                                       engine::CallFunc::create([this] { dismissSplashScene(); }), nullptr));
}

void SplashScene::dismissSplashScene() {
    // Built before the director is touched, so a null result leaves the running scene in place.
    engine::Scene* next = LoadingScene::createScene();
    if (!next) {
        ENGINE_LOG_ERROR("splash: the loading scene could not be built; staying on the splash");
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, next, engine::Color3B::BLACK));
}
