#pragma once
// A round's board with its instruments, put together the way the round scene does it, for the board's
// refill, turn and power-up tests.

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/TestApp.h"

namespace round_test {

/// The pieces of a round the board talks to.
struct Round {
    Board* board = nullptr;
    Scoreboard* score = nullptr;
    GameTimer* countdown = nullptr;
    MateriaCountDisplay* tray = nullptr;
    engine::Sprite* bag = nullptr;
};

/// The record of a player who has played a little: hints on, a known stock, no Materia.
inline void resetPlayer() {
    UserData* record = UserData::getInstance();
    record->setHintsStatus(true);
    record->setCoinCount(0);
    record->setNumBombPowerUps(20);
    record->setNumTimerPowerUps(0);
    record->setCurrentLevel(1);
    record->setXPOnCurrLevel(0);
    record->setNumCopperMateria(0);
    record->setNumSilverMateria(0);
    record->setNumGoldMateria(0);
    record->setNumPlatinumMateria(0);
    record->setNumEarthMateria(0);
    record->setNumFireMateria(0);
    record->setNumAirMateria(0);
    record->setNumWaterMateria(0);
}

/// Every tutorial the board can show, marked as seen (tests of tutorials clear the ones they need).
inline void markBoardTutorialsShown() {
    for (TutorialID id :
         {kTutorialSmashClump, kTutorialCoins, kTutorialMateria, kTutorialPowerTile, kTutorialMeteorStrike}) {
        TutorialManager::getInstance()->setTutorialAsShown(id);
    }
}

/// Builds world `level`'s board from `seed` with the round's instruments, as the round scene does,
/// and lets the drop-in and the "Go" run when `settle` is set.
inline Round buildRound(engine::testing::TestApp& app, engine::Scene* scene, int level, long seed,
                        int activePowerups = 0, bool settle = true, int roundSeconds = 60) {
    Round r;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameplayTextures/CommonTextures.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameplayTextures/PowerUpAnims.plist");
    r.bag = engine::Sprite::createWithSpriteFrameName("CommonTextures/BagAnim/BagAnim0001.png");
    srand48(seed);
    r.board = Board::create();
    scene->addChild(r.board);
    r.board->InitBoardWithSizeAndLevel(8, 8, level);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    r.score = Scoreboard::create();
    r.score->setPosition(visible.width / 2 + 100, visible.height * 0.88f);
    scene->addChild(r.score);
    r.countdown = GameTimer::create();
    r.countdown->setPosition(visible.width / 2 - 230, visible.height * 0.88f);
    r.countdown->InitCountdown(roundSeconds);
    scene->addChild(r.countdown);
    r.tray = MateriaCountDisplay::create();
    r.tray->setPosition(visible.width / 2, r.tray->getContentSize().height / 2);
    scene->addChild(r.tray);
    r.board->SetScoreBoardInstance(r.score, r.tray, r.countdown, r.bag);
    r.bag->setAnchorPoint(engine::Vec2(0, 0));
    r.bag->setScale(0.8f);
    scene->addChild(r.bag);
    // The countdown waits for the end of the "Go".
    r.countdown->PauseTimer();
    r.board->setActivePowerups(activePowerups);
    r.tray->UpdatePowerUpData();
    if (settle) app.stepSeconds(3.0);
    return r;
}

/// Types by index; −2 entries are left to the shape.
inline void paint(Board* board, const std::vector<int>& types) {
    for (int i = 0; i < static_cast<int>(types.size()) && i < 64; ++i) {
        if (types[static_cast<size_t>(i)] == -2 || board->getShapeMask(i) != Board::kOpenCell) continue;
        board->SetTileAtIndex(i, static_cast<TileType>(types[static_cast<size_t>(i)]));
    }
}

/// Colour (column + 2 × row) mod 5 on every open cell: no two neighbours alike, so no move at all.
inline void paintWithoutMoves(Board* board) {
    for (int i = 0; i < 64; ++i) {
        if (board->getShapeMask(i) == Board::kOpenCell)
            board->SetTileAtIndex(i, GemOfColour((i % 8 + 2 * (i / 8)) % 5));
    }
}

/// The model's types, index order.
inline std::vector<int> typesOf(const Board* board) {
    std::vector<int> out;
    for (int i = 0; i < 64; ++i) out.push_back(TileTypeValue(board->getTileType(i)));
    return out;
}

/// Where a cell's tile rests, as a touch on the window sees it (the board at scale 1).
inline engine::Vec2 cellPoint(const Board* board, int index) {
    return board->GetRestPositionOfTile(index);
}

}  // namespace round_test
