// The round's rules engine: touches become turns, turns are scored, the combo streak and bar, the
// round's start with its "Go", board tutorials, pausing and the end of the round.
#include <cmath>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// ---- board tutorials ------------------------------------------------------------------------------

engine::Vec2 Board::GetScreenPositionOfTile(int index) const {
    const engine::Vec2 rest = GetRestPositionOfTile(index);
    const float s = getScale();
    if (s == 1.f) return rest;
    // The zoomed board grows about the window's centre.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float x = std::trunc((rest.x - window.width / 2.f) * s + window.width / 2.f);
    const float y = std::trunc((rest.y - window.height / 2.f - 10.f) * s + window.height / 2.f - 10.f);
    return engine::Vec2(x, y);
}

Tutorial* Board::PauseAndShowTutorial(TutorialID id) {
    if (tutorialShowing) return nullptr;
    TutorialManager* tutorials = TutorialManager::getInstance();
    Tutorial* overlay = tutorials->getTutorialForID(id);
    if (!UserData::getInstance()->getHintsStatus()) {
        // Hints off: never shown, and never offered again either.
        tutorials->setTutorialAsShown(id);
        return nullptr;
    }
    engine::Scene* scene = getScene();
    if (!overlay || !scene) {
        ENGINE_LOG_ERROR("Board: tutorial %d cannot be shown", static_cast<int>(id));
        return nullptr;
    }
    if (roundTimer) roundTimer->PauseTimer();
    inputEnabled = false;
    tutorialShowing = true;
    tutorials->setTutorialAsShown(id);
    overlay->tutorialCallbackFunc(this, callfuncN_selector(Board::ResumeAfterTutorial));
    scene->addChild(overlay);
    return overlay;
}

void Board::ResumeAfterTutorial(engine::Node* /*overlay*/) {
    tutorialShowing = false;
    if (roundTimer) roundTimer->ResumeTimer();
    inputEnabled = true;
}
