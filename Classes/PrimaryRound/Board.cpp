// Building the board, its geometry and its wiring into the round. The clump rules are in
// BoardClumps.cpp.
#include "PrimaryRound/Board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Callback.h"
#include "engine/core/Log.h"
#include "engine/core/Size.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// The five shapes, top row first, each row from column 0 (O open, X closed).
constexpr const char* kFullShape[Board::kRows] = {"OOOOOOOO", "OOOOOOOO", "OOOOOOOO", "OOOOOOOO",
                                                  "OOOOOOOO", "OOOOOOOO", "OOOOOOOO", "OOOOOOOO"};
constexpr const char* kDiamondShape[Board::kRows] = {"XXXOOXXX", "XXOOOOXX", "XOOOOOOX", "OOOOOOOO",
                                                     "OOOOOOOO", "XOOOOOOX", "XXOOOOXX", "XXXOOXXX"};
constexpr const char* kPlusShape[Board::kRows] = {"XXOOOOXX", "XXOOOOXX", "OOOOOOOO", "OOOOOOOO",
                                                  "OOOOOOOO", "OOOOOOOO", "XXOOOOXX", "XXOOOOXX"};
constexpr const char* kHShape[Board::kRows] = {"OOOXXOOO", "OOOXXOOO", "OOOXXOOO", "OOOOOOOO",
                                               "OOOOOOOO", "OOOXXOOO", "OOOXXOOO", "OOOXXOOO"};
// The only shape here that differs between top and bottom, so a mistake in the row order of
// `SetGrid` shows up on this board alone.
constexpr const char* kOffsetBlocksShape[Board::kRows] = {"XXXOOOOO", "XXXOOOOO", "XXXOOOOO", "XXXOOOOO",
                                                          "OOOOOXXX", "OOOOOXXX", "OOOOOXXX", "OOOOOXXX"};

// Gives eight row strings, or null for a level outside 1 to 7. Callers use the null as the test
// for "no such board".
const char* const* shapeForLevel(int level) {
    switch (level) {
        case 1:
        case 2:
            return kFullShape;
        case 3:
        case 4:
            return kDiamondShape;
        case 5:
            return kPlusShape;
        case 6:
            return kHShape;
        case 7:
            return kOffsetBlocksShape;
        default:
            return nullptr;
    }
}

constexpr float kDropInFirstDuration = 0.2f;  // the first tile's fall at the start of a round
// More than the board's eight rows, so even the bottom row starts its fall from above the top
// row's resting place.
constexpr float kDropInHeightInCells = 10.f;

}  // namespace

// Until the board is built the mask reads open everywhere while the types read closed.
Board::Board() {
    std::fill(std::begin(shapeMask), std::end(shapeMask), kOpenCell);
    std::fill(std::begin(tileTypes), std::end(tileTypes), TileType::Closed);
    CellIndexList::Clear(paintedCells);
    CellIndexList::Clear(paintedOldTypes);
}

Board::~Board() = default;

// The result has only its place on the screen. `InitBoardWithSizeAndLevel` must follow before it
// has tiles or hears touches.
Board* Board::create() {
    return engine::createAutoreleased<Board>([](Board* b) { return b->init(); });
}

bool Board::init() {
    if (!engine::Layer::init()) return false;
    // Anchored at its middle in the middle of the screen: a zoomed board grows about the centre.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    setPosition(visible.width / 2.f, visible.height / 2.f);
    return true;
}

// ---- building -------------------------------------------------------------------------------------

void Board::SetGrid(int gridLevel) {
    const char* const* shape = shapeForLevel(gridLevel);
    // An unknown level leaves the mask as it was.
    if (!shape) return;
    for (int row = 0; row < kRows; ++row) {
        // The strings run from the top down but row 0 is the bottom row, so row 0 reads string 7.
        // For level 7 that is "OOOOOXXX", which closes columns 5 to 7 at the bottom.
        const char* line = shape[kRows - 1 - row];
        for (int column = 0; column < kColumns; ++column) {
            shapeMask[row * kColumns + column] = line[column] == 'X' ? kClosedCell : kOpenCell;
        }
    }
}

// The order matters: the mask comes before the cell types, the zoom factor before any position is
// computed, and the sprite frames before the sprites that name them.
void Board::InitBoardWithSizeAndLevel(int boardRows, int boardColumns, int boardLevel) {
    // The listener doubles as the mark of a finished build. Without this test a second call would
    // add another listener and another set of backgrounds.
    if (touchListener) {
        ENGINE_LOG_ERROR("Board: already built; a second build is ignored");
        return;
    }
    // The shape tables have fixed dimensions, so another size would not match the mask that
    // `SetGrid` fills.
    if (boardRows != kRows || boardColumns != kColumns) {
        ENGINE_LOG_ERROR("Board: a %d x %d board does not exist; building 8 x 8", boardRows, boardColumns);
        boardRows = kRows;
        boardColumns = kColumns;
    }
    // Corrected before `level` is stored, because the number also selects the texture files.
    if (!shapeForLevel(boardLevel)) {
        ENGINE_LOG_ERROR("Board: world %d has no board; building world 1's", boardLevel);
        boardLevel = 1;
    }

    SetGrid(boardLevel);
    level = boardLevel;
    meteorHoverIndex = -1;
    comboStreak = 0;
    removalFeedback.reset();

    // The handlers capture a raw `this`, so the listener must not call them after the board is
    // gone.
    touchListener = engine::EventListenerTouchOneByOne::create();
    // Touches the board takes still reach the listeners behind it.
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener.get(), this);

    // Zero here makes the opening fall start at once, since `InitTweenSequenceToPosition` turns
    // this count into a wait.
    refillDelayFrames = 0;
    defaultPowerUpOnBoard = false;
    timerArmed = false;

    schedule(schedule_selector(Board::step));

    rows = boardRows;
    columns = boardColumns;
    // For eight cells this is 624 / 800 = 0.78. A cell is 100 units times the factor, so it
    // measures 78 points and the whole board 624.
    tileZoomFactor = 624.f / (100.f * static_cast<float>(std::max(rows, columns)));

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(engine::stringFormat("GameplayTextures/screen%d.plist", level));
    // The round scene loads these too; a board shown on its own needs them for its tiles.
    frames->addSpriteFramesWithFile("GameplayTextures/CommonTextures.plist");
    frames->addSpriteFramesWithFile("GameplayTextures/PowerUpAnims.plist");

    int openCells = 0;
    for (int i = 0; i < rows * columns; ++i) {
        // `InitBoardWithTiles` rolls colours for open cells only, so the closed marks set here are
        // the ones `createTiles` relies on.
        if (shapeMask[i] == kClosedCell) {
            tileTypes[i] = TileType::Closed;
        } else {
            tileTypes[i] = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
            ++openCells;
        }
    }
    // The full board's 64 open cells give 0.64, and the diamond's 40 give 0.4.
    openCellRatio = static_cast<float>(openCells) / 100.f;

    InitBoardWithTileBG();
    InitBoardWithTiles();
}

// Closed cells get a background as well, in addition to the blocker tile that `createTiles` gives
// them.
void Board::InitBoardWithTileBG() {
    const std::string frame = engine::stringFormat("ScreenTex%d/tileBGOpen.png", level);
    for (int i = 0; i < rows * columns; ++i) {
        engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(frame);
        // A missing frame costs the cell its background only; its tile is still made.
        if (!background) continue;
        background->setPosition(GetRestPositionOfTile(i));
        background->setScale(tileZoomFactor);
        addChild(background, kTileBackgroundZ);
    }
}

void Board::InitBoardWithTiles() {
    materiaTileCount = 0;
    powerUpTileCount = 0;
    for (int i = 0; i < rows * columns; ++i) {
        if (shapeMask[i] != kClosedCell)
            tileTypes[i] = GemOfColour(static_cast<int>(lrand48() % kGemColourCount));
    }
    // Works on the types while no new tile exists yet, so `createTiles` draws whatever the repair
    // leaves behind.
    RepairBoardUntilATurnExists();
    createTiles();
    // The tiles are set falling first, and the time that returns is handed to the go sequence.
    StartGoSequence(startDropIn());
}

void Board::createTiles() {
    for (int i = 0; i < rows * columns; ++i) {
        // An old tile has to leave the scene before its slot is cleared, or it would stay on
        // screen with no entry in `tiles`.
        if (tiles[i]) {
            tiles[i]->removeFromParent();
            tiles[i] = nullptr;
        }
        GameTile* tile = GameTile::create();
        // The slot stays null, so code that reads `tiles` has to test for that, as `startDropIn`
        // and `SetTileAtIndex` do.
        if (!tile) {
            ENGINE_LOG_ERROR("Board: no tile for cell %d", i);
            continue;
        }
        // Closed cells get a tile object too, which keeps the tile index equal to the cell index.
        if (tileTypes[i] == TileType::Closed) {
            tile->InitWithBlockerTile(TileType::Closed, tileZoomFactor, level);
        } else {
            tile->InitWithNormalTileType(tileTypes[i], tileZoomFactor, false);
        }
        tile->setPosition(GetRestPositionOfTile(i));
        addChild(tile, kTileZ);
        tiles[i] = tile;
    }
}

float Board::startDropIn() {
    // Each tile falls from ten cells up, every later one a hundredth or two of a second slower.
    const float lift = tileZoomFactor * 100.f * kDropInHeightInCells;
    float duration = kDropInFirstDuration;
    for (int i = 0; i < rows * columns; ++i) {
        GameTile* tile = tiles[i].get();
        if (tile) {
            const engine::Vec2 rest = GetRestPositionOfTile(i);
            tile->setPosition(rest.x, rest.y + lift);
            tile->setScale(tileZoomFactor);
            // Every fifth cell clicks on landing, which is 13 clicks for 64 cells.
            InitTweenSequenceToPosition(tile, i, duration, i % 5 == 0);
        }
        // Grows even when a tile is missing, so the timing of the others does not depend on it.
        duration += static_cast<float>(lrand48() % 2) / 100.f + 0.01f;
    }
    return duration;
}

// ---- geometry -------------------------------------------------------------------------------------

engine::Vec2 Board::GetRestPositionOfTile(int row, int column) const {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The board's own scale is left out because tiles are children and are scaled along with it.
    const float cell = tileZoomFactor * 100.f;
    // Half a cell is added to reach the cell's centre. With 78-point cells, column 0 rests 273
    // points left of the middle and column 7 as far to the right.
    const float x = visible.width / 2.f - static_cast<float>(columns / 2) * cell +
                    static_cast<float>(column) * cell + cell / 2.f;
    const float y = visible.height / 2.f - static_cast<float>(rows / 2) * cell +
                    static_cast<float>(row) * cell + cell / 2.f - 10.f;
    return engine::Vec2(x, y);
}

// With eight columns, index 19 is row 2, column 3.
engine::Vec2 Board::GetRestPositionOfTile(int index) const {
    // Rows are `columns` cells long, so the row is index ÷ columns.
    return GetRestPositionOfTile(index / columns, index % columns);
}

// Gives -1 outside the grid. Closed cells still return their index, so the caller has to check the
// mask. At scale 1, a touch 100 points right of the grid's left edge and 200 above its bottom
// gives 1.28 and 2.56 cells, so row 2, column 1, index 17.
int Board::GetIndexOfTileAtPosition(int x, int y) const {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Touch positions are in screen points, so the board's scale must be counted here.
    const float cell = tileZoomFactor * 100.f * getScale();
    // The hit grid is the drawn grid without its 10-point drop, zoomed about the screen's centre.
    const int dx = static_cast<int>(static_cast<float>(x) -
                                    (visible.width / 2.f - static_cast<float>(columns / 2) * cell));
    if (dx < 0) return -1;
    const float c = static_cast<float>(dx) / cell;
    // The right edge itself is already outside: column 8 would be read as column 0 of the next
    // row.
    if (c >= static_cast<float>(columns)) return -1;
    const int dy = static_cast<int>(static_cast<float>(y) -
                                    (visible.height / 2.f - static_cast<float>(rows / 2) * cell));
    if (dy < 0) return -1;
    const float r = static_cast<float>(dy) / cell;
    if (r >= static_cast<float>(rows)) return -1;
    return static_cast<int>(std::floor(r)) * columns + static_cast<int>(std::floor(c));
}

// ---- tiles in motion ------------------------------------------------------------------------------

void Board::InitTweenSequenceToPosition(GameTile* tile, int index, float duration, bool withSound) {
    if (!tile) return;
    // The delay is counted in frames at 60 per second, so 30 frames wait half a second.
    engine::FiniteTimeAction* wait = engine::DelayTime::create(static_cast<float>(refillDelayFrames) / 60.f);
    engine::FiniteTimeAction* fall = engine::MoveTo::create(duration, GetRestPositionOfTile(index));
    if (withSound) {
        tile->runAction(engine::Sequence::create(
            wait, fall, engine::CallFunc::create([this] { playTileLandedSound(); }), nullptr));
    } else {
        tile->runAction(engine::Sequence::create(wait, fall, nullptr));
    }
}

void Board::playTileLandedSound() {
    // Softer than the other effects for this one click, then the player's own volume exactly as it was.
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const float volume = audio->getEffectsVolume();
    audio->setEffectsVolume(volume * 0.7f);
    audio->playEffect("SFX/click.wav");
    audio->setEffectsVolume(volume);
}

// ---- round wiring ---------------------------------------------------------------------------------

void Board::SetScoreBoardInstance(Scoreboard* score, MateriaCountDisplay* materiaTray, GameTimer* countdown,
                                  engine::Sprite* bag) {
    scoreboard = score;
    tray = materiaTray;
    roundTimer = countdown;
    bagSprite = bag;
}

// Each streak step adds ten and each 60 frames since the turn take one away: a streak of 5 after
// 120 frames gives 50 - 2 = 48. A streak of 12 starts at 120, so the bar stays full for 20 seconds
// before it drops.
float Board::GetComboBarPercentage() const {
    const float value = static_cast<float>(comboStreak * 10) - static_cast<float>(framesSinceTurn) / 60.f;
    return std::clamp(value, 0.f, 100.f);
}

// The per-frame step and the touch handlers are the turn rules' (BoardTurns.cpp).

// ---- model access ---------------------------------------------------------------------------------

int Board::getShapeMask(int index) const {
    // Cells off the board read as closed, so a caller looking at neighbours needs no edge test of
    // its own.
    if (index < 0 || index >= rows * columns) return kClosedCell;
    return shapeMask[index];
}

TileType Board::getTileType(int index) const {
    if (index < 0 || index >= rows * columns) return TileType::Closed;
    return tileTypes[index];
}

// Null means either an index off the board or a cell whose tile could not be made.
GameTile* Board::getTile(int index) const {
    if (index < 0 || index >= rows * columns) return nullptr;
    return tiles[index].get();
}

// Changes the cell's type and its picture together. A refused call returns false and leaves both
// untouched.
bool Board::SetTileAtIndex(int index, TileType type, bool withCoin) {
    if (index < 0 || index >= rows * columns) {
        ENGINE_LOG_ERROR("Board: cell %d is off the board", index);
        return false;
    }
    // Closing a cell is the mask's business, so `Closed` is refused here even for an open cell.
    if (shapeMask[index] == kClosedCell || type == TileType::Closed || type == TileType::Meteor) {
        ENGINE_LOG_ERROR("Board: cell %d cannot hold type %d", index, TileTypeValue(type));
        return false;
    }
    if (!IsGem(type) && !IsMateria(type) && !IsPowerUpTile(type)) {
        ENGINE_LOG_ERROR("Board: %d is no tile type", TileTypeValue(type));
        return false;
    }
    tileTypes[index] = type;
    GameTile* tile = tiles[index].get();
    // The type has been stored, so the call counts as done even with no tile to redraw.
    if (!tile) return true;
    if (IsGem(type)) {
        // `withCoin` is used for gems only; the other two kinds ignore it.
        tile->InitWithNormalTileType(type, tileZoomFactor, withCoin);
    } else if (IsMateria(type)) {
        tile->InitWithMateriaTileType(type, tileZoomFactor);
    } else {
        // Only power-ups reach this branch, because the check above has turned away everything
        // else.
        tile->InitWithPowerUpTileType(type, tileZoomFactor);
    }
    // A new picture stops any fall, so the tile is put where it rests.
    tile->setPosition(GetRestPositionOfTile(index));
    return true;
}
