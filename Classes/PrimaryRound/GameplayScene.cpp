#include "PrimaryRound/GameplayScene.h"

#include "engine/core/RefPtr.h"

GameplayScene* GameplayScene::create() {
    return engine::createAutoreleased<GameplayScene>([](GameplayScene* s) { return s->init(); });
}

GameplayScene::~GameplayScene() = default;

void GameplayScene::InitSceneComponents(int level) {
    level_ = level;
}

void GameplayScene::Update(float) {}
void GameplayScene::OnPowerUpPurchaseScreenDismissed(int) {}
void GameplayScene::OnPauseButtonClicked() {}
void GameplayScene::PauseAllElements() {}
void GameplayScene::ResumeAllElements() {}
void GameplayScene::pause() { engine::Scene::pause(); }
void GameplayScene::resume() { engine::Scene::resume(); }
