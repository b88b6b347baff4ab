// Everything on the board that is not a plain clump: the four tile power-ups a round may be bought,
// the clean sweep a full combo bar drops, the meteor dragged from the tray, the time tile and the
// gold rush with its own countdown and crown.
#include <cstdlib>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleExplosion.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Works out which cells a power-up or meteor clears and applies its side effects: seconds added,
// gems repainted, a gold rush started, a bomb spent. HandlePowerUp and HandleAOEBomb only write
// cell indices into the caller's list; removing those tiles, showing the overlay and refilling are
// left to other Board methods. A paint ball instead leaves its result in paintedCells and
// paintedOldTypes, which HandlePowerUpFeedback reads. The clean sweep needs InitDefaultPowerup to
// have made its icon before AddDefaultPowerUp can send it flying. A gold rush lives in
// goldRushTimer until HandleBonusGoldPowerUp finds it run out and clears it away.
constexpr const char* kAnalyticsSource = "PrimaryGameplay";
constexpr int kTimeTileSeconds = 5;
constexpr int kGoldRushSeconds = 10;
// Each try costs one lrand48 draw from the same sequence the refill uses, so another limit can
// shift every later draw.
constexpr int kDefaultPowerUpTries = 1001;
constexpr int kDefaultPowerUpRows = 3;  // the clean sweep lands in the bottom three rows
// Has to match DefaultPowerUpAddFeedback, where the icon flies for 1 second and the ghost lasts
// 0.8 + 0.2 seconds; a shorter wait would show the power-up before its icon arrives.
constexpr float kDefaultPowerUpRevealSeconds = 1.f;
constexpr float kFrameDelay = 0.04f;

// Both ends are included: 1 to 11 gives eleven frames, which at 0.04 seconds each make a loop of
// 0.44 seconds.
engine::Animation* numberedAnimation(const char* pattern, int first, int last, float delay) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = first; i <= last; ++i)
        frames.push_back(cache->getSpriteFrameByName(engine::stringFormat(pattern, i)));
    return engine::Animation::createWithSpriteFrames(frames, delay);
}

// A sprite on the first frame of `pattern`, looping frames first…last forever.
engine::Sprite* loopingSprite(const char* pattern, int first, int last) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(pattern, first));
    if (!sprite) return nullptr;
    // Without an animation the sprite is still returned, standing on its first frame. The caller
    // has to give it a parent.
    if (engine::Animation* loop = numberedAnimation(pattern, first, last, kFrameDelay)) {
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(loop)));
    }
    return sprite;
}

void track(eventType kind) {
    AnalyticsManager::getInstance()->TrackEvent(kind, kAnalyticsSource, 1);
}

// Shared by InitDefaultPowerup and DefaultPowerUpAddFeedback, so the icon returns to the very
// place it started from. A visible area of 1000 by 1000 gives (840, 830).
engine::Vec2 defaultPowerUpIconPlace() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return engine::Vec2(visible.width * 0.84f, visible.height * 0.83f);
}

}  // namespace

// ---- tile power-ups -------------------------------------------------------------------------------

void Board::HandlePowerUp(int index, int* list) {
    // Fills `list` from its start and returns no count; entries past the last one written keep
    // what they held. The power-up's own cell comes first, except for a paint ball, which lists
    // nothing.
    const int cellCount = rows * columns;
    if (!list || index < 0 || index >= cellCount) {
        ENGINE_LOG_ERROR("Board: no power-up at cell %d", index);
        return;
    }
    --powerUpTileCount;  // used up, whatever it was
    const TileType type = tileTypes[index];
    const int row = index / columns;
    const int column = index % columns;
    int listed = 0;
    auto add = [&](int cell) {
        if (listed < CellIndexList::kCapacity) list[listed++] = cell;
    };
    // The used tile is not a gem while its type stands in tileTypes, so a sweep along its row or
    // column passes over it and the earlier add(index) remains its only entry.
    auto addGem = [&](int cell) {
        if (IsGem(tileTypes[cell])) add(cell);
    };

    switch (type) {
        case TileType::RemoveColor: {
            // The colour is drawn at random, not taken from a neighbour, and may be one that no
            // tile on the board has; then only the power-up itself is listed.
            const TileType colour = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
            add(index);
            for (int i = 0; i < cellCount; ++i) {
                if (tileTypes[i] == colour) add(i);
            }
            break;
        }
        case TileType::DefaultPowerUp:
            defaultPowerUpOnBoard = false;
            add(index);
            for (int c = 0; c < columns; ++c) addGem(row * columns + c);
            break;
        case TileType::Cross:
            add(index);
            // The column and the row meet only at the power-up's cell, which addGem skips, so no
            // cell is listed twice. On an 8 by 8 board, cell 27 is row 3, column 3: up to 7 gems
            // from each line plus itself, 15 entries at most.
            for (int r = 0; r < rows; ++r) addGem(r * columns + column);
            for (int c = 0; c < columns; ++c) addGem(row * columns + c);
            break;
        case TileType::TimeExt:
            add(index);
            if (roundTimer) roundTimer->Addtime(kTimeTileSeconds);
            break;
        case TileType::BonusGold:
            add(index);
            // The running timer keeps its crown as well; a new crown is made only along with a new
            // timer. Neither branch sets goldRushActive, which waits for HandleBonusGoldPowerUp.
            if (GameTimer* rush = goldRushTimer.get()) {
                // A second gold rush while one runs lengthens the same one.
                rush->Addtime(kGoldRushSeconds);
            } else if (GameTimer* fresh = GameTimer::create()) {
                // Its box sits at the board's corner, under the tray: only its clock matters.
                fresh->setPosition(0.f, 0.f);
                addChild(fresh);
                fresh->InitCountdown(kGoldRushSeconds);
                goldRushTimer = fresh;
                InitializeCrownedSkullAnimation(index);
            }
            break;
        case TileType::ChangeColor: {
            const TileType colour = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
            auto repaint = [&](int cell) {
                tileTypes[cell] = colour;
                if (GameTile* tile = tiles[cell].get())
                    tile->InitWithNormalTileType(colour, tileZoomFactor, false);
            };
            // The power-up becomes a gem before the loop, so the loop records it too, with the new
            // colour as its former one.
            repaint(index);
            paintedCount = 0;
            // Row below, its own row, row above; in each left, centre, right. Clipped at the edges.
            for (int r = row - 1; r <= row + 1; ++r) {
                for (int c = column - 1; c <= column + 1; ++c) {
                    if (r < 0 || r >= rows || c < 0 || c >= columns) continue;
                    const int cell = r * columns + c;
                    if (!IsGem(tileTypes[cell])) continue;
                    // The former type must be saved before repaint overwrites it, since the
                    // overlay shows the old colours. At most 9 cells are recorded; at corner cell
                    // 0 of an 8 by 8 board only 0, 1, 8 and 9 can be.
                    paintedOldTypes[paintedCount] = TileTypeValue(tileTypes[cell]);
                    paintedCells[paintedCount] = cell;
                    ++paintedCount;
                    repaint(cell);
                }
            }
            break;
        }
        default:
            break;
    }
}

// ---- the meteor -----------------------------------------------------------------------------------

void Board::HandleAOEBomb(int index, int* list) {
    // Lists the gems in the 3 by 3 block around the cell, the same block HandleBombAOEFeedback
    // lights while hovering. Materia, power-ups and closed cells are left out, so the list gets at
    // most 9 entries and may get none.
    const int cellCount = rows * columns;
    if (!list || index < 0 || index >= cellCount) {
        ENGINE_LOG_ERROR("Board: no meteor strike at cell %d", index);
        return;
    }
    const int row = index / columns;
    const int column = index % columns;
    int listed = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if (r < 0 || r >= rows || c < 0 || c >= columns) continue;
            const int cell = r * columns + c;
            if (IsGem(tileTypes[cell])) list[listed++] = cell;
        }
    }
    // A strike that hits nothing costs nothing.
    UserData* record = UserData::getInstance();
    // Checking the stock here keeps the count from dropping below zero.
    if (listed > 0 && record->getNumBombPowerUps() > 0) {
        record->setNumBombPowerUps(record->getNumBombPowerUps() - 1);
        track(kEventPowerUpSinkMeteor);
        if (tray) tray->UpdatePowerUpData();
    }
}

void Board::InitMeteor() {
    engine::Scene* scene = getScene();
    if (!scene) return;
    engine::Sprite* meteor =
        loopingSprite("CommonTextures/meteorStrikeButton/meteorAnim/meteorAnim00%02d.png", 1, 11);
    if (!meteor) return;
    // Added fully transparent and without a position; whatever shows the meteor later has to set
    // both.
    meteor->setOpacity(0);
    scene->addChild(meteor);
    meteorSprite = meteor;
}

// ---- the clean sweep ------------------------------------------------------------------------------

void Board::InitDefaultPowerup() {
    engine::Scene* scene = getScene();
    if (!scene) {
        ENGINE_LOG_ERROR("Board: the clean-sweep icon needs the board in a scene");
        return;
    }
    // The old icon goes first, so a repeated call does not leave two in the scene.
    if (defaultPowerUpIcon) defaultPowerUpIcon->removeFromParent();
    GameTile* icon = GameTile::create();
    if (!icon) return;
    icon->InitWithPowerUpTileType(TileType::DefaultPowerUp, tileZoomFactor);
    icon->setPosition(defaultPowerUpIconPlace());
    scene->addChild(icon);
    defaultPowerUpIcon = icon;
}

// Picks random cells until one suits, then turns that gem into the clean sweep. If no try succeeds
// it returns false with the board unchanged, though the draws are spent.
bool Board::AddDefaultPowerUp() {
    const int cellCount = rows * columns;
    int chosen = -1;
    for (int attempt = 0; attempt < kDefaultPowerUpTries && chosen < 0; ++attempt) {
        const int cell = static_cast<int>(lrand48() % cellCount);
        GameTile* tile = tiles[cell].get();
        // An idle gem: not falling, not pulsing as the hint.
        if (IsGem(tileTypes[cell]) && cell / columns < kDefaultPowerUpRows && tile &&
            tile->getNumberOfRunningActions() == 0) {
            chosen = cell;
        }
    }
    if (chosen < 0) return false;

    // Called while tileTypes still holds the gem, because the ghost has to look like the tile
    // being replaced.
    DefaultPowerUpAddFeedback(chosen, tileTypes[chosen]);
    ++powerUpTileCount;
    GameTile* tile = tiles[chosen].get();
    tile->InitWithPowerUpTileType(TileType::DefaultPowerUp, tileZoomFactor);
    // Hidden while the icon swoops down to it.
    tile->setOpacity(0);
    tile->runAction(engine::Sequence::create(engine::DelayTime::create(kDefaultPowerUpRevealSeconds),
                                             engine::CallFunc::create([tile] { tile->setOpacity(255); }),
                                             nullptr));
    tileTypes[chosen] = TileType::DefaultPowerUp;
    track(kEventPowerUpSourceDefault);
    return true;
}

void Board::DefaultPowerUpAddFeedback(int index, TileType former) {
    // The ghost is a child of the board and the icon a child of the scene, yet both use this
    // position, so they meet only while board and scene share coordinates.
    const engine::Vec2 rest = GetRestPositionOfTile(index);
    if (GameTile* ghost = GameTile::create()) {
        if (IsGem(former)) ghost->InitWithNormalTileType(former, tileZoomFactor, false);
        ghost->setPosition(rest);
        addChild(ghost, kTileZ + 1);
        ghost->runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                                  engine::FadeOut::create(0.2f), engine::RemoveSelf::create(),
                                                  nullptr));
    }
    const engine::Vec2 home = defaultPowerUpIconPlace();
    if (GameTile* icon = defaultPowerUpIcon.get()) {
        // A flight still under way is dropped and the new one starts from wherever the icon is;
        // Place then brings it back to `home`, not to that starting point.
        icon->stopAllActions();
        icon->runAction(
            engine::Sequence::create(engine::EaseBackIn::create(engine::MoveTo::create(1.f, rest)),
                                     engine::Place::create(home), nullptr));
    }
    engine::Scene* scene = getScene();
    if (!scene) return;
    if (engine::ParticleExplosion* burst = engine::ParticleExplosion::createWithTotalParticles(200)) {
        burst->setSpeed(100.f);
        burst->setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
        burst->setEndColor(engine::Color4F(1.f, 1.f, 0.f, 0.f));
        burst->setPosition(home);
        scene->addChild(burst);
        burst->runAction(
            engine::Sequence::create(engine::DelayTime::create(3.f), engine::RemoveSelf::create(), nullptr));
    }
}

// ---- gold rush ------------------------------------------------------------------------------------

GameTimer* Board::getGoldRushTimer() const {
    return goldRushTimer.get();
}

// Brings goldRushActive in line with the timer, and has to be called again for the flag to follow
// it. While the flag is set, drawNewTile gives a coin to every second new gem on average. A timer
// that has run out is removed together with the crown, so the next gold rush starts afresh.
void Board::HandleBonusGoldPowerUp() {
    GameTimer* rush = goldRushTimer.get();
    if (!rush) {
        goldRushActive = false;
        return;
    }
    if (rush->getTimeRemaining() > 0) {
        goldRushActive = true;
        return;
    }
    rush->removeFromParent();
    goldRushTimer.reset();
    goldRushActive = false;
    if (crownSprite) {
        crownSprite->removeFromParent();
        crownSprite = nullptr;
    }
}

void Board::InitializeCrownedSkullAnimation(int index) {
    engine::Scene* scene = getScene();
    if (!scene) return;
    engine::Sprite* crown = loopingSprite("PowerUpAnimations/BonusGold/Crown00%02d.png", 1, 41);
    if (!crown) return;
    // The old crown is removed only once the new one exists, so a failed load leaves the old one
    // in place.
    if (crownSprite) crownSprite->removeFromParent();
    crown->setPosition(GetRestPositionOfTile(index));
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    crown->runAction(engine::EaseBackIn::create(
        engine::MoveTo::create(0.5f, engine::Vec2(window.width * 0.5f, window.height * 0.12f))));
    scene->addChild(crown);
    crownSprite = crown;
}
