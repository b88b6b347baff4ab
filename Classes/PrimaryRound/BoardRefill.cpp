// The refill after a removal: coins paid, gaps closed, new tiles drawn with their odds, Materia
// collected at the bottom, the board repaired, and every tile sent falling into place.
//
// The model is settled at once, inside the turn; only the sprites move afterwards. The order of the
// lrand48 draws is part of the round's rules (replays depend on it), so every draw below is made
// exactly where the rules make it, even when its value ends up unused.
#include <cstdlib>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/FeedbackData.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr const char* kAnalyticsSource = "PrimaryGameplay";
constexpr int kMaxMateriaOnBoard = 2;
constexpr int kMaxPowerUpTilesOnBoard = 2;
constexpr int kMateriaAfterTurn = 5;    // Materia turns up from the sixth scoring turn on
constexpr int kFirstStoneTurn = 15;     // the fifteenth scoring turn's refill gives stones only
constexpr int kTutorialMinSeconds = 3;  // no tutorial interrupts the last seconds of a round

constexpr float kFallSeconds = 0.07f;
constexpr float kBounceSeconds = 0.05f;
constexpr float kBounceHeight = 3.f;
constexpr float kFallThreshold = 20.f;  // tiles closer than this to their rest stay where they are

constexpr float kCoinFlightSeconds = 0.5f;
constexpr float kBagFrameDelay = 0.04f;
constexpr int kBagFrames = 18;

long nextRandom() {
    return lrand48();
}

bool tutorialDue(TutorialID id, GameTimer* countdown) {
    if (!countdown || countdown->getTimeRemaining() <= kTutorialMinSeconds) return false;
    return !TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(id);
}

}  // namespace

TileType Board::UsualMateriaOfWorld(int world, bool stoneTier) {
    // Worlds 1 to 4 give copper/earth, silver/fire, gold/air and platinum/water. The later islands go
    // round the same four again (world 5 copper and earth, 6 silver and fire, 7 gold and air), so every
    // world's usual find stays a real Materia of the tier that was drawn.
    const int first = TileTypeValue(stoneTier ? TileType::EarthMateria : TileType::CopperMateria);
    const int offset = world >= 1 ? (world - 1) % 4 : 0;
    return static_cast<TileType>(first + offset);
}

int Board::spawnDivisor(int odds) const {
    // Smaller boards draw extras more often; single precision and truncation, as the odds were tuned.
    const int divisor = static_cast<int>(openCellRatio * static_cast<float>(odds));
    return divisor > 0 ? divisor : 1;
}

void Board::drawNewTile(int index) {
    GameTile* tile = tiles[index].get();
    const int d20 = spawnDivisor(20);
    const int d40 = spawnDivisor(40);

    const long powerUpPick = nextRandom();  // kept for the power-up kind
    const long materiaRoll = nextRandom();

    if (materiaRoll % d20 == 0 && materiaTileCount < kMaxMateriaOnBoard && turnCount > kMateriaAfterTurn) {
        bool stone = false;
        if (turnCount == kFirstStoneTurn) {
            stone = true;
        } else if (turnCount > kFirstStoneTurn) {
            stone = nextRandom() % 3 == 0;
        }
        TileType kind;
        if (nextRandom() % 10 == 0) {
            const int first = TileTypeValue(stone ? TileType::EarthMateria : TileType::CopperMateria);
            kind = static_cast<TileType>(first + static_cast<int>(nextRandom() % 4));
        } else {
            kind = UsualMateriaOfWorld(level, stone);
        }
        tileTypes[index] = kind;
        ++materiaTileCount;
        if (tile) tile->InitWithMateriaTileType(kind, tileZoomFactor);
    } else {
        // The power-up roll is made whether or not any power-up is allowed this round.
        const long powerUpRoll = nextRandom();
        const int powerUpKind = static_cast<int>(powerUpPick % 4);
        if (powerUpRoll % d40 == 0 && powerUpTileCount < kMaxPowerUpTilesOnBoard &&
            (activePowerups >> powerUpKind & 1) != 0) {
            const TileType kind = static_cast<TileType>(TileTypeValue(TileType::Cross) + powerUpKind);
            tileTypes[index] = kind;
            ++powerUpTileCount;
            if (tile) tile->InitWithPowerUpTileType(kind, tileZoomFactor);
        } else {
            const TileType colour = GemOfColour(static_cast<int>(nextRandom() % kGemColourCount));
            const long coinRoll = nextRandom();
            const bool coin = goldRushActive ? coinRoll % 2 == 0 : coinRoll % d20 == 0;
            tileTypes[index] = colour;
            if (tile) tile->InitWithNormalTileType(colour, tileZoomFactor, coin);
        }
    }
    if (tile) tile->setNeedsPlacing(true);
}

void Board::HandleTileGenerationAndCleanup(int* list, int count) {
    if (count > 0 && !list) {
        ENGINE_LOG_ERROR("Board: a refill of %d cells came without its list", count);
        count = 0;
    }
    if (count > CellIndexList::kCapacity) {
        ENGINE_LOG_ERROR("Board: a refill of %d cells is more than a list holds; refilling %d", count,
                         CellIndexList::kCapacity);
        count = CellIndexList::kCapacity;
    }
    payCoinsOf(list, count);
    CloseGapsAndDrawNewTiles(list, count);
    offerRefillTutorials();
    placeNewTiles();
    RepairBoardUntilATurnExists();
    restartFalls();
}

void Board::payCoinsOf(const int* list, int count) {
    const int cellCount = rows * columns;
    for (int k = 0; k < count; ++k) {
        const int p = list[k];
        if (p < 0 || p >= cellCount) continue;
        GameTile* tile = tiles[p].get();
        if (!tile || !tile->hasCoin()) continue;
        UserData* record = UserData::getInstance();
        record->setCoinCount(record->getCoinCount() + 1);
        InitCoinTweenAnimationFromIndex(p);
        AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, kAnalyticsSource, 1);
    }
}

void Board::CloseGapsAndDrawNewTiles(const int* list, int count) {
    const int cellCount = rows * columns;
    if (!list) return;
    // Each removed tile rises to the top of its open stretch of column and becomes the new tile there;
    // everything above the gap comes down one cell with its sprite and coin.
    for (int k = 0; k < count && k < CellIndexList::kCapacity; ++k) {
        int p = list[k];
        if (p < 0 || p >= cellCount || shapeMask[p] == kClosedCell) {
            ENGINE_LOG_ERROR("Board: cell %d cannot be refilled", p);
            continue;
        }
        while (p + columns < cellCount && shapeMask[p + columns] != kClosedCell) {
            std::swap(tiles[p], tiles[p + columns]);
            std::swap(tileTypes[p], tileTypes[p + columns]);
            p += columns;
        }
        drawNewTile(p);
    }
}

void Board::placeNewTiles() {
    // New tiles start above the board, each row and column a little higher than the last.
    const int cellCount = rows * columns;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float cell = tileZoomFactor * 100.f;
    for (int i = 0; i < cellCount; ++i) {
        GameTile* tile = tiles[i].get();
        if (!tile || !tile->isNeedsPlacing()) continue;
        tile->setNeedsPlacing(false);
        const float rowsUp = static_cast<float>(i) / static_cast<float>(columns);
        tile->setPositionY(rowsUp * cell + visible.height / 2.f + cell * static_cast<float>(columns) / 2.f);
    }
}

void Board::restartFalls() {
    // Falls still running from an earlier turn stop where they are and start again from there.
    const int cellCount = rows * columns;
    for (int i = 0; i < cellCount; ++i) {
        if (GameTile* tile = tiles[i].get()) tile->ResetAnimations();
    }
    landingSoundPlayed = false;
    for (int i = 0; i < cellCount; ++i) {
        if (GameTile* tile = tiles[i].get()) InitTweenSequenceAfterMatch(tile, i);
    }
}

void Board::offerRefillTutorials() {
    const int cellCount = rows * columns;
    if (tutorialDue(kTutorialCoins, roundTimer)) {
        int highestCoin = 0;
        for (int i = 0; i < cellCount; ++i) {
            if (tiles[i] && tiles[i]->hasCoin()) highestCoin = i;
        }
        // Only a coin still up in the top row: the player gets to watch it come down.
        if (highestCoin != 0 && highestCoin >= (rows - 1) * columns) {
            if (Tutorial* tutorial = PauseAndShowTutorial(kTutorialCoins)) {
                const engine::Vec2 at = GetScreenPositionOfTile(highestCoin);
                tutorial->PointArrowAt(at.x, at.y);
            }
        }
    }
    if (tutorialDue(kTutorialMateria, roundTimer)) {
        for (int i = 0; i < cellCount; ++i) {
            if (!IsMetalMateria(tileTypes[i])) continue;
            if (Tutorial* tutorial = PauseAndShowTutorial(kTutorialMateria)) {
                const engine::Vec2 at = GetScreenPositionOfTile(i);
                tutorial->PointArrowAt(at.x, at.y);
            }
            break;
        }
    }
}

void Board::InitTweenSequenceAfterMatch(GameTile* tile, int index) {
    if (!tile) return;
    const engine::Vec2 rest = GetRestPositionOfTile(index);
    if (tile->getPositionY() <= rest.y + kFallThreshold) return;

    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(static_cast<float>(refillDelayFrames) / 60.f));
    steps.push_back(engine::MoveTo::create(kFallSeconds, rest));
    if (!landingSoundPlayed) {
        // One click per wave, from the first tile that lands.
        landingSoundPlayed = true;
        steps.push_back(engine::CallFunc::create([this] { playTileLandedSound(); }));
    }
    steps.push_back(engine::MoveTo::create(kBounceSeconds, rest + engine::Vec2(0.f, kBounceHeight)));
    steps.push_back(engine::MoveTo::create(kBounceSeconds, rest));
    tile->runAction(engine::Sequence::create(steps));
}

int Board::FindCollectableMateria(int* list) {
    if (!list) return 0;
    int found = 0;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const int cell = row * columns + column;
            if (shapeMask[cell] == kClosedCell) continue;
            if (!IsMateria(tileTypes[cell])) break;
            --materiaTileCount;
            list[found++] = cell;
        }
    }
    return found;
}

int Board::CheckForMateria(int* list) {
    if (TileFeebackHandler* previous = materiaFeedback.get()) previous->RemoveNode();
    materiaFeedback.reset();
    if (!list) {
        ENGINE_LOG_ERROR("Board: the Materia check came without its list");
        return 0;
    }
    const int found = FindCollectableMateria(list);
    if (found == 0) return 0;

    FeedbackData collected;
    collected.kind = FeedbackData::kMateria;
    collected.count = found;
    for (int k = 0; k < found; ++k) {
        const TileType type = tileTypes[list[k]];
        collected.cells[k] = list[k];
        collected.types[k] = TileTypeValue(type);
        if (tray) {
            tray->AddMateria(type);
        } else {
            ENGINE_LOG_ERROR("Board: no tray to credit Materia %d to", TileTypeValue(type));
        }
    }

    engine::Scene* scene = getScene();
    if (!scene) scene = engine::Director::getInstance()->getRunningScene();
    TileFeebackHandler* overlay = TileFeebackHandler::create();
    if (overlay && scene) {
        overlay->SetDimensions(columns, rows);
        overlay->initFeedbackWithTypeTilesAndPositions(collected, this);
        scene->addChild(overlay);
        materiaFeedback = overlay;
    }
    InitBagAnimation();
    return found;
}

// ---- a board of types only ------------------------------------------------------------------------

void Board::InitModelWithSizeAndLevel(int boardRows, int boardColumns, int boardLevel) {
    if (touchListener || tiles[0]) {
        ENGINE_LOG_ERROR("Board: already built; a model-only build is ignored");
        return;
    }
    if (boardRows != kRows || boardColumns != kColumns || boardLevel < 1 || boardLevel > 7) {
        ENGINE_LOG_ERROR("Board: no %d x %d board of world %d; building world 1's 8 x 8", boardRows,
                         boardColumns, boardLevel);
        boardLevel = boardLevel >= 1 && boardLevel <= 7 ? boardLevel : 1;
    }
    // The same steps and draws as the round's build, less everything that shows or listens.
    SetGrid(boardLevel);
    level = boardLevel;
    rows = kRows;
    columns = kColumns;
    tileZoomFactor = 624.f / (100.f * static_cast<float>(kRows));
    int openCells = 0;
    for (int i = 0; i < kCellCount; ++i) {
        if (shapeMask[i] == kClosedCell) {
            tileTypes[i] = TileType::Closed;
        } else {
            tileTypes[i] = GemOfColour(static_cast<int>(nextRandom() % kGemColourCount));
            ++openCells;
        }
    }
    openCellRatio = static_cast<float>(openCells) / 100.f;
    materiaTileCount = 0;
    powerUpTileCount = 0;
    for (int i = 0; i < kCellCount; ++i) {
        if (shapeMask[i] != kClosedCell)
            tileTypes[i] = GemOfColour(static_cast<int>(nextRandom() % kGemColourCount));
    }
    RepairBoardUntilATurnExists();
}

void Board::InitCoinTweenAnimationFromIndex(int index) {
    engine::Scene* scene = getScene();
    if (!scene) return;
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("CommonTextures/coin.png");
    if (!coin) return;
    coin->setScale(tileZoomFactor);
    coin->setPosition(GetRestPositionOfTile(index));
    scene->addChild(coin);
    engine::AudioEngine::getInstance()->playEffect("SFX/coinSFX.wav");
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 counter(window.width * 0.15f, window.height * 0.95f);
    coin->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveTo::create(kCoinFlightSeconds, counter)),
        engine::RemoveSelf::create(), nullptr));
}

void Board::InitBagAnimation() {
    engine::Sprite* bag = bagSprite.get();
    if (!bag) return;
    bag->stopAllActions();
    // Open up (01…17), then close again from 18 back down to 02.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i < kBagFrames; ++i)
        frames.push_back(
            cache->getSpriteFrameByName(engine::stringFormat("CommonTextures/BagAnim/BagAnim00%02d.png", i)));
    for (int i = kBagFrames; i >= 2; --i)
        frames.push_back(
            cache->getSpriteFrameByName(engine::stringFormat("CommonTextures/BagAnim/BagAnim00%02d.png", i)));
    if (engine::Animation* gulp = engine::Animation::createWithSpriteFrames(frames, kBagFrameDelay)) {
        bag->runAction(engine::Animate::create(gulp));
    }
}
