#include "PrimaryRound/RoundComplete.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

RoundComplete* RoundComplete::create() {
    return engine::createAutoreleased<RoundComplete>([](RoundComplete* l) { return l->init(); });
}

engine::Scene* RoundComplete::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (RoundComplete* layer = create()) scene->addChild(layer);
    }
    return scene;
}

bool RoundComplete::init() {
    return engine::Layer::init();
}

void RoundComplete::initWithScoreAndScene(int score, int roundSetting) {
    roundScore_ = score;
    roundSetting_ = roundSetting;
}

void RoundComplete::touchEvent(engine::Ref*, engine::ui::Widget::TouchEventType) {}
