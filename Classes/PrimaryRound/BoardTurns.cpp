// The round's rules engine: touches become turns, turns are scored, the combo streak and bar, the
// round's start with its "Go", board tutorials, pausing and the end of the round.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr const char* kAnalyticsSource = "PrimaryGameplay";
constexpr float kFullBar = 100.f;
constexpr int kTilePoints = 10;  // per listed cell
constexpr int kPowerUpTurnPoints = 100;
constexpr int kMaxComboBonus = 10;  // tenths of the tile points
constexpr int kSpeedWindowFrames = 60;
constexpr int kXpPerScoringTurn = 10;
constexpr int kTimerPowerUpSeconds = 10;
constexpr int kLoudestComboSound = 7;
constexpr int kTutorialMinSeconds = 3;
constexpr float kMeteorArrowOffset = 100.f;  // the arrow points just right of the meteor button

constexpr const char* kGoAtlas = "GameplayTextures/Go.plist";
constexpr const char* kGoFramePattern = "Go/GoAnim00%02d.png";
constexpr int kGoFrames = 14;
constexpr float kGoFrameDelay = 0.04f;
constexpr float kGoHoldSeconds = 0.5f;
constexpr float kGoFadeSeconds = 0.3f;
constexpr int kGoZ = Board::kTileZ + 10;

bool isTouchDead(const engine::Touch* touch) {
    if (touch) return false;
    ENGINE_LOG_ERROR("Board: a touch event came without its touch");
    return true;
}

}  // namespace

// ---- touches --------------------------------------------------------------------------------------

bool Board::onTouchBegan(engine::Touch* touch) {
    // Every touch is claimed, so its end always reaches the board, even while input is off.
    if (!inputEnabled || isTouchDead(touch)) return true;
    // An armed meteor replaces the normal turn in HandleUserTurn, so it takes both a touch on its
    // button and one in stock.
    meteorArmed =
        tray && tray->checkForAOEBombTouch(touch) && UserData::getInstance()->getNumBombPowerUps() > 0;
    // Stock is not checked here; onTouchEnded does that before spending one.
    timerArmed = tray && tray->checkForTimerTouch(touch);
    if (meteorArmed) {
        if (!meteorSprite) InitMeteor();
        if (meteorSprite) {
            meteorSprite->setOpacity(255);
            meteorSprite->setPosition(touch->getLocation());
        }
    }
    return true;
}

void Board::onTouchMoved(engine::Touch* touch) {
    if (!inputEnabled || isTouchDead(touch)) return;
    if (meteorArmed) {
        const engine::Vec2 at = touch->getLocation();
        const int cell = GetIndexOfTileAtPosition(static_cast<int>(at.x), static_cast<int>(at.y));
        // The highlight is renewed only when the finger reaches another cell, not on each small
        // move. Leaving the board counts as a change too, and passes on −1.
        if (cell != meteorHoverIndex) {
            meteorHoverIndex = cell;
            HandleBombAOEFeedback(cell);
        }
        if (meteorSprite) meteorSprite->setPosition(at);
    }
    // Sliding off the timer button disarms it for the rest of the touch. Sliding back does not arm
    // it again, because the test runs only while it is still armed.
    if (timerArmed) timerArmed = tray && tray->checkForTimerTouch(touch);
}

// Resolves a touch in a fixed order: a full bar is spent, then the timer button is tried, then the
// cell under the finger is played. A release off the board plays no turn; an armed meteor is
// simply put away.
void Board::onTouchEnded(engine::Touch* touch) {
    if (!inputEnabled || isTouchDead(touch)) return;
    // A full bar is spent by the next touch, whatever that touch does.
    if (GetComboBarPercentage() >= kFullBar) comboStreak = 0;

    UserData* record = UserData::getInstance();
    if (timerArmed && tray && tray->checkForTimerTouch(touch) && record->getNumTimerPowerUps() > 0) {
        record->setNumTimerPowerUps(record->getNumTimerPowerUps() - 1);
        AnalyticsManager::getInstance()->TrackEvent(kEventPowerUpSinkTimeExt, kAnalyticsSource, 1);
        timerArmed = false;
        if (roundTimer) roundTimer->Addtime(kTimerPowerUpSeconds);
        engine::AudioEngine::getInstance()->playEffect("SFX/timeExtension.wav");
        tray->UpdatePowerUpData();
        return;
    }

    const engine::Vec2 at = touch->getLocation();
    const int cell = GetIndexOfTileAtPosition(static_cast<int>(at.x), static_cast<int>(at.y));
    if (cell != -1) {
        const int scoreBefore = scoreboard ? scoreboard->getScore() : 0;
        HandleUserTurn(cell);
        const int scoreAfter = scoreboard ? scoreboard->getScore() : 0;
        if (scoreAfter > scoreBefore) {
            // Raised after the turn was scored, so each turn is paid for the streak before it and
            // the first gets no combo bonus. The sound uses the new value: sel1.wav for the first
            // scoring turn, sel7.wav from the seventh on.
            ++comboStreak;
            const std::string sound =
                engine::stringFormat("SFX/sel%d.wav", std::min(comboStreak, kLoudestComboSound));
            // Twice at once: the chime is meant to ring out louder than the other effects.
            engine::AudioEngine::getInstance()->playEffect(sound);
            engine::AudioEngine::getInstance()->playEffect(sound);
            record->incrementXpToNextLevel(kXpPerScoringTurn);
        } else {
            comboStreak = 0;
        }

        // While the flag is set no second tile is added. It takes the result of AddDefaultPowerUp,
        // so a failed attempt leaves the way open for another.
        if (GetComboBarPercentage() >= kFullBar && !defaultPowerUpOnBoard) {
            defaultPowerUpOnBoard = AddDefaultPowerUp();
            TutorialManager* tutorials = TutorialManager::getInstance();
            if (defaultPowerUpOnBoard && !tutorials->CheckIfTutorialHasBeenShown(kTutorialPowerTile) &&
                roundTimer && roundTimer->getTimeRemaining() > kTutorialMinSeconds) {
                // Null means no overlay is on screen, so there is no arrow to aim.
                if (Tutorial* tutorial = PauseAndShowTutorial(kTutorialPowerTile)) {
                    for (int i = 0; i < rows * columns; ++i) {
                        if (tileTypes[i] != TileType::DefaultPowerUp) continue;
                        const engine::Vec2 point = GetScreenPositionOfTile(i);
                        tutorial->PointArrowAt(point.x, point.y);
                        break;
                    }
                }
            }
        }
    }

    // Cleared only after the turn, because HandleUserTurn reads meteorArmed to choose the blast.
    meteorArmed = false;
    timerArmed = false;
    if (meteorSprite) meteorSprite->setOpacity(0);
}

// ---- the turn -------------------------------------------------------------------------------------

void Board::HandleUserTurn(int index) {
    const int cellCount = rows * columns;
    if (index < 0 || index >= cellCount) {
        ENGINE_LOG_ERROR("Board: no turn at cell %d, which is off the board", index);
        return;
    }
    CellIndexList list;
    // Read before the cells are handled, so HandlePowerUpFeedback can still be told which power-up
    // was played.
    TileType type = tileTypes[index];
    const bool powerUpTurn = IsPowerUpTile(type) || meteorArmed;
    if (powerUpTurn) {
        if (meteorArmed) {
            HandleAOEBomb(index, list.data());
            type = TileType::Meteor;
        } else {
            HandlePowerUp(index, list.data());
        }
    } else {
        MarkTilesToRemoveWithTouchAtIndex(index, list.data());
    }
    const int n = list.size();

    // Only plain clumps have a minimum size. The early return leaves framesSinceTurn running, so a
    // bad touch does not win back the speed factor.
    if (!powerUpTurn && n < kMinimumClump) {
        HandleBadTouchFeedback(list.data(), n);
        comboStreak = 0;
        return;
    }

    // Must come before framesSinceTurn is set back to 0; otherwise each turn would earn the top
    // speed factor of 6.
    const int points = TurnPoints(n, powerUpTurn);
    if (scoreboard) {
        scoreboard->AddScore(points);
    } else {
        ENGINE_LOG_ERROR("Board: no score display for a turn worth %d", points);
    }
    framesSinceTurn = 0;
    ++turnCount;

    // The refill walks the cells from the top down.
    std::sort(list.data(), list.data() + n, std::greater<int>());
    if (powerUpTurn) {
        HandlePowerUpFeedback(list.data(), n, type);
    } else {
        HandleNormalTileFeedback(list.data(), n);
    }
    HandleTileGenerationAndCleanup(list.data(), n);

    // Board operations append to the list, so the old cells must be wiped before it is used again.
    // The Materia search runs after the first refill and sees the board as that left it.
    list.clear();
    const int collected = CheckForMateria(list.data());
    // Two from one column: the upper one first, as for any refill.
    std::sort(list.data(), list.data() + collected, std::greater<int>());
    HandleTileGenerationAndCleanup(list.data(), collected);

    // Comes last, because a hint chosen before the refills could mark gems that are gone.
    FindAndMarkHint();
}

// Multiplies tile, power-up and combo points by a speed factor. Five gems with a streak of 3, 15
// frames after the last turn: 50 + 3 × 5 = 65, speed (60 − 15) / 10 = 4, so 260 points.
int Board::TurnPoints(int listed, bool powerUpTurn) const {
    int base = kTilePoints * listed + (powerUpTurn ? kPowerUpTurnPoints : 0);
    // The combo adds a tenth of the tile points per turn of the streak, ten tenths at most.
    base += std::min(comboStreak, kMaxComboBonus) * listed;
    // Integer division gives 6 only at 0 frames, 5 for frames 1 to 10, and 1 from frame 41. From
    // frame 51 it would be 0 or less, and the floor of 1 keeps a slow turn worth its base points.
    int speed = (kSpeedWindowFrames - framesSinceTurn) / 10;
    if (speed <= 0) speed = 1;
    return base * speed;
}

// Advances the frame count that TurnPoints reads. Because it stops while the bar is full, the
// speed factor stops falling as well.
void Board::step(float /*dt*/) {
    HandleBonusGoldPowerUp();
    // A full bar holds still until the next touch spends it.
    if (GetComboBarPercentage() < kFullBar) ++framesSinceTurn;
}

// ---- the round's start and end --------------------------------------------------------------------

void Board::StartGoSequence(float dropInSeconds) {
    // The round opens only at the end of the chain built below: after the drop-in come 14 × 0.04 =
    // 0.56 s of animation, 0.5 s of hold and 0.3 s of fade, so StartTimer runs about 1.36 s after
    // the sound.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(kGoAtlas);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= kGoFrames; ++i)
        frames.push_back(cache->getSpriteFrameByName(engine::stringFormat(kGoFramePattern, i)));

    if (goSprite) goSprite->removeFromParent();
    goSprite = engine::Sprite::createWithSpriteFrame(frames.front());
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kGoFrameDelay);
    if (!goSprite || !animation) {
        // Without the "Go" the round must still start.
        ENGINE_LOG_ERROR("Board: no \"Go\" sprite; the round starts without it");
        StartTimer();
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    goSprite->setName(kGoSpriteName);
    goSprite->setPosition(window.width / 2.f, window.height / 2.f);
    addChild(goSprite.get(), kGoZ);
    // The sprite stays on the board, faded out.
    goSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(dropInSeconds), engine::CallFunc::create([this] { PlayGoSound(); }),
        engine::Animate::create(animation), engine::DelayTime::create(kGoHoldSeconds),
        engine::FadeOut::create(kGoFadeSeconds), engine::CallFunc::create([this] { StartTimer(); }),
        nullptr));
}

void Board::PlayGoSound() {
    engine::AudioEngine::getInstance()->playEffect("res/SFX/goAnim.wav");
}

// Opens play, either from the end of the "Go" chain or directly when there is no sprite. Timer and
// input are switched on before a tutorial is tried, because PauseAndShowTutorial switches them off
// again; in the other order they would run under the overlay.
void Board::StartTimer() {
    goOver = true;
    if (roundTimer) roundTimer->ResumeTimer();
    inputEnabled = true;
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (!tutorials->CheckIfTutorialHasBeenShown(kTutorialSmashClump)) {
        // One tutorial per start at most: the return leaves the meteor one for a later start.
        PauseAndShowTutorial(kTutorialSmashClump);
        return;
    }
    if (tutorials->CheckIfTutorialHasBeenShown(kTutorialMeteorStrike)) return;
    if (Tutorial* tutorial = PauseAndShowTutorial(kTutorialMeteorStrike)) {
        if (tray) {
            const engine::Vec2 button = tray->getPositionOfPowerupButton();
            tutorial->PointArrowAt(button.x + kMeteorArrowOffset, button.y);
        }
    }
}

// Closes input and stops the tiles' own actions, so a gem caught in mid-pulse returns to its
// proper size.
void Board::EndGameplay() {
    inputEnabled = false;
    for (int i = 0; i < rows * columns; ++i) {
        if (GameTile* tile = tiles[i].get()) tile->ResetAnimations();
    }
}

void Board::pause() {
    // The sprite's chain ends in StartTimer, so it must be held too, or the round could start
    // during a pause.
    if (goSprite) goSprite->pause();
    engine::Layer::pause();
    if (GameTimer* rush = goldRushTimer.get()) rush->PauseTimer();
    for (int i = 0; i < rows * columns; ++i) {
        if (GameTile* tile = tiles[i].get()) tile->pause();
    }
}

void Board::resume() {
    if (goSprite) goSprite->resume();
    engine::Layer::resume();
    if (GameTimer* rush = goldRushTimer.get()) rush->ResumeTimer();
    for (int i = 0; i < rows * columns; ++i) {
        if (GameTile* tile = tiles[i].get()) tile->resume();
    }
}

// ---- board tutorials ------------------------------------------------------------------------------

engine::Vec2 Board::GetScreenPositionOfTile(int index) const {
    const engine::Vec2 rest = GetRestPositionOfTile(index);
    const float s = getScale();
    if (s == 1.f) return rest;
    // The zoomed board grows about the window's centre.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // In a window 640 wide at scale 1.5, a tile at x = 200 lies 120 left of the centre and lands
    // at 320 − 180 = 140. Fractions are cut off.
    const float x = std::trunc((rest.x - window.width / 2.f) * s + window.width / 2.f);
    const float y = std::trunc((rest.y - window.height / 2.f - 10.f) * s + window.height / 2.f - 10.f);
    return engine::Vec2(x, y);
}

// Returns the overlay so the caller can aim its arrow, or null if it was not shown. A request made
// while another tutorial is up is dropped without being marked as shown, so it can be offered
// again.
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
    // Timer and input are left alone until the checks have passed, so a failure does not stop the
    // round. ResumeAfterTutorial undoes these three settings when the overlay calls back.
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
