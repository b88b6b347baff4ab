#pragma once
#include <cstdint>

#include "Objectives/TutorialID.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileType.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class GameTimer;
class MateriaCountDisplay;
class Scoreboard;
class TileFeebackHandler;
class Tutorial;

/// \brief The primary round's gem board: an 8 × 8 grid whose shape the world picks, the tile sprite
/// of every cell, and the rules that find clumps, test that a move exists and repair the board.
///
/// Cells are numbered row × columns + column, row 0 at the bottom, column 0 at the left. The model
/// (`tileTypes`) is the truth; the tiles follow it. The board is built once per round with
/// `InitBoardWithSizeAndLevel` and lives until the round scene goes.
///
/// The board sits anchored at its middle in the centre of the visible area, so the round scene's
/// 1.2 zoom on small screens grows it about the centre, which is what the touch mapping expects.
class Board : public engine::Layer {
public:
    /// \brief Cells in the grid (always 8 × 8).
    static constexpr int kRows = 8;
    static constexpr int kColumns = 8;
    static constexpr int kCellCount = kRows * kColumns;
    /// \brief Shape mask values.
    static constexpr int kOpenCell = -1;
    static constexpr int kClosedCell = -2;
    /// \brief Smallest clump a touch removes.
    static constexpr int kMinimumClump = 3;
    /// \brief Depth of the cell backgrounds and of the tiles among the board's children.
    static constexpr int kTileBackgroundZ = -1;
    static constexpr int kTileZ = 0;

    /// \brief A new, empty board (null when it cannot be made).
    static Board* create();
    /// \brief Centres the empty board on the visible area.
    bool init() override;

    // ---- building ----------------------------------------------------------------------------------

    /// \brief Fills the shape mask for world `level` (1…7); other levels leave it untouched.
    void SetGrid(int level);
    /// \brief Builds the round's board: shape, touch listener, per-frame step, zoom, the world's atlas,
    /// the first draw of colours, the cell backgrounds and the tiles. Call once, right after `create`.
    /// Only an 8 × 8 board of worlds 1…7 exists; anything else is logged and built as 8 × 8 of world 1.
    void InitBoardWithSizeAndLevel(int rows, int columns, int level);
    /// \brief An open-cell background at every cell's rest position, behind the tiles.
    void InitBoardWithTileBG();
    /// \brief Draws the starting colours, repairs them until a move exists, creates the 64 tiles and
    /// starts their drop into place.
    void InitBoardWithTiles();

    // ---- clump rules -------------------------------------------------------------------------------

    /// \brief The clump under `index`: writes the touched cell, then every cell of its colour reached
    /// through the four neighbours in discovery order, into `out` (100 ints filled with −1). Writes
    /// nothing unless the cell holds a gem or a cross tile.
    void MarkTilesToRemoveWithTouchAtIndex(int index, int* out) const;
    /// \brief True when some clump of 3 or more exists. Allocates nothing.
    bool CheckIfATurnExistsInCurrentBoard() const;
    /// \brief While no move exists: picks random cells until one holds a gem and gives it a random
    /// colour (its tile, if made, is repainted and keeps its coin).
    void RepairBoardUntilATurnExists();
    /// \brief Starts the hint pulse on every tile of the lowest-starting clump of 3 or more, if any.
    void FindAndMarkHint();
    /// \brief The cell the hint starts from: the lowest cell whose clump holds 3 or more; −1 when the
    /// board has no move. Allocates nothing.
    int FindHintCell() const;

    // ---- geometry ----------------------------------------------------------------------------------

    /// \brief Where the tile of a cell rests, in the board's own coordinates.
    engine::Vec2 GetRestPositionOfTile(int row, int column) const;
    engine::Vec2 GetRestPositionOfTile(int index) const;
    /// \brief The cell under a touch location, or −1 off the grid (may be a closed cell).
    int GetIndexOfTileAtPosition(int x, int y) const;
    /// \brief Scale of every tile sprite (a cell is 100 × this points square).
    float GetTileZoomFactor() const { return tileZoomFactor; }

    // ---- tiles in motion ---------------------------------------------------------------------------

    /// \brief Waits the refill delay, moves `tile` to the rest position of `index` in `duration`
    /// seconds, then plays the landing click when `withSound` is set.
    void InitTweenSequenceToPosition(GameTile* tile, int index, float duration, bool withSound);
    /// \brief The landing click, a little softer than other effects.
    void playTileLandedSound();

    // ---- round wiring ------------------------------------------------------------------------------

    /// \brief The round's score display, tray, countdown and Materia bag (owned by the round scene).
    void SetScoreBoardInstance(Scoreboard* score, MateriaCountDisplay* materiaTray, GameTimer* countdown,
                               engine::Sprite* bag);
    /// \brief Bit k allows tile power-up 5 + k to be drawn by refills this round.
    void setActivePowerups(int mask) { activePowerups = mask; }
    /// \brief The combo bar's fill in percent: streak × 10 − seconds since the last scoring turn.
    float GetComboBarPercentage() const;
    /// \brief Per frame: the gold rush's bookkeeping, then the frames since the last scoring turn are
    /// counted while the combo bar is not full.
    void step(float dt);

    /// \brief Touch handlers of the board's listener, which claims every touch and swallows none. A
    /// touch may begin on the tray's meteor or timer button; its end makes the turn.
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    // ---- removal overlays ----
    // Each replaces the last removal overlay with a new one in front of the tiles (kept in
    // `removalFeedback`); the model and the real tiles are the refill's business.

    /// \brief A clump's overlay: a masked copy of each of the `n` listed gems, gone after 0.1 s; the
    /// falling tiles then wait 13 frames.
    void HandleNormalTileFeedback(int* list, int n);
    /// \brief A bad touch's overlay: the `n` (0 to 2) touched gems in grey, fading after 1 s. The refill
    /// delay is left alone.
    void HandleBadTouchFeedback(int* list, int n);
    /// \brief Power-up `t` acting on the `n` listed cells: its overlay (a paint ball shows its repainted
    /// cells in their old colours instead), its sound and analytics report, and the refill delay it
    /// needs. A used gold-rush or time tile shows nothing and only sets the delay.
    void HandlePowerUpFeedback(int* list, int n, TileType t);
    /// \brief Lights up the gems of the 3 × 3 block the dragged meteor hovers over; −1 (off the board)
    /// shows an empty overlay, so the last highlight goes.
    void HandleBombAOEFeedback(int index);
    /// \brief The overlay of the last removal, or null.
    TileFeebackHandler* getRemovalFeedback() const;
    // ---- end of removal overlays ----

    // ---- refill and cascade ------------------------------------------------------------------------

    /// \brief Refills the first `count` cells of `list` (sorted highest index first): pays their coins,
    /// closes each gap up to the top of its open column stretch, draws the new tile there, offers the
    /// coin and Materia tutorials, puts new tiles above the board, repairs the board until a move exists
    /// and starts every fall. With `count` 0 it only repairs and restarts the falls.
    void HandleTileGenerationAndCleanup(int* list, int count);
    /// \brief Collects every Materia with nothing but closed cells and other collected Materia below it,
    /// column by column from the bottom: credits each to the tray, writes the cells into `list` (100 ints
    /// filled with −1), shows them flying into the bag and returns how many there were.
    int CheckForMateria(int* list);
    /// \brief A refill's fall: a tile more than 20 points above its rest position waits the refill
    /// delay, drops in 0.07 s and bounces 3 points; the first of the wave plays the landing click.
    void InitTweenSequenceAfterMatch(GameTile* tile, int index);
    /// \brief A coin flying from a cell to the coin counter, with its sound.
    void InitCoinTweenAnimationFromIndex(int index);
    /// \brief The Materia bag's gulp.
    void InitBagAnimation();
    /// \brief The Materia kind a world gives in the metal tier (12…15) or the stone tier (16…19).
    static TileType UsualMateriaOfWorld(int world, bool stoneTier);

    // The model's share of a turn, without sprites, sounds or overlays: the turn and the tools that
    // replay rounds use these, and so do the benchmarks. None of them allocates.

    /// \brief Closes the gap above each of the first `count` cells of `list` (highest index first) and
    /// draws the new tile at the top of its open stretch, in the rules' order of draws. Tiles that exist
    /// are re-initialised to match and marked as needing a start position.
    void CloseGapsAndDrawNewTiles(const int* list, int count);
    /// \brief The Materia lying at the bottom of its column (nothing but closed cells and other such
    /// Materia below it), column by column from the bottom: writes the cells into `list`, takes them off
    /// the Materia count and returns how many. Credits nothing.
    int FindCollectableMateria(int* list);
    /// \brief What a turn of `listed` cells scores now: 10 a cell (plus 100 for a power-up turn), the
    /// combo bonus of up to ten tenths of that, times the speed factor.
    int TurnPoints(int listed, bool powerUpTurn) const;
    /// \brief A board of types only, for tools and benchmarks: the world's shape and the same draws as a
    /// round's board builds, without tiles, listener or per-frame step. Call once, instead of
    /// `InitBoardWithSizeAndLevel`.
    void InitModelWithSizeAndLevel(int rows, int columns, int level);

    // ---- turns -------------------------------------------------------------------------------------

    /// \brief One turn on cell `index`: a power-up turn (a power-up tile, or the armed meteor) or a
    /// clump turn. Fewer than 3 gems is a bad touch that only costs the streak; anything else is scored
    /// (tiles, combo and speed), shown, refilled, its Materia collected, and the next hint set.
    void HandleUserTurn(int index);
    /// \brief The end of the "Go": the countdown runs, input is on, and the first board tutorial shows.
    void StartTimer();
    /// \brief The "Go" sound.
    void PlayGoSound();
    /// \brief Shows a board tutorial unless one is up already. With hints on the countdown and input
    /// stop until it is dismissed; with hints off it is only marked shown. Returns the overlay shown.
    Tutorial* PauseAndShowTutorial(TutorialID id);
    /// \brief A board tutorial's dismissal: the countdown and input come back.
    void ResumeAfterTutorial(engine::Node* overlay);
    /// \brief The round is over: input off, every tile's animations stopped.
    void EndGameplay();
    /// \brief True while a board tutorial is up.
    bool isTutorialShowing() const { return tutorialShowing; }
    /// \brief True once the "Go" has ended and started the round countdown.
    bool isGoOver() const { return goOver; }
    /// \brief Name of the "Go" sprite among the board's children.
    static constexpr const char* kGoSpriteName = "go";
    /// \brief The "Go" sprite (null before the drop-in starts).
    engine::Sprite* getGoSprite() const { return goSprite.get(); }

    /// \brief Holds the "Go", the board's own actions and step, the gold rush's countdown and every
    /// tile. The round countdown is the round scene's to pause.
    void pause() override;
    /// \brief Undoes `pause`.
    void resume() override;

    // ---- power-ups ---------------------------------------------------------------------------------

    /// \brief The touched power-up tile's effect; lists the cells it removes in `list`.
    void HandlePowerUp(int index, int* list);
    /// \brief The meteor strike on `index`: lists the gems of the 3 × 3 block around it, and takes a
    /// bomb when it hits any.
    void HandleAOEBomb(int index, int* list);
    /// \brief The meteor sprite that follows a drag from the tray (transparent until dragged).
    void InitMeteor();
    /// \brief Puts a clean-sweep tile on an idle gem of the bottom three rows; false when none is found.
    bool AddDefaultPowerUp();
    /// \brief The clean sweep's arrival: the old gem fades, the icon swoops in, a burst where it was.
    void DefaultPowerUpAddFeedback(int index, TileType former);
    /// \brief The clean-sweep icon beside the combo bar. The round scene calls it once the board is in.
    void InitDefaultPowerup();
    /// \brief Per frame: gold rush runs while its countdown has time left, and ends with it.
    void HandleBonusGoldPowerUp();
    /// \brief The gold rush's crown, from the used tile to its place under the board.
    void InitializeCrownedSkullAnimation(int index);
    /// \brief True while a clean-sweep tile lies on the board.
    bool isDefaultPowerUpOnBoard() const { return defaultPowerUpOnBoard; }
    /// \brief The current touch began on the tray's meteor (with a bomb in stock) or timer button.
    bool isMeteorArmed() const { return meteorArmed; }
    bool isTimerArmed() const { return timerArmed; }
    /// \brief The cell the dragged meteor was last shown over.
    int getMeteorHoverIndex() const { return meteorHoverIndex; }
    /// \brief True while gold rush runs.
    bool isGoldRushActive() const { return goldRushActive; }
    /// \brief The gold rush's own countdown (null when none runs).
    GameTimer* getGoldRushTimer() const;
    /// \brief Presentation nodes, null until made.
    engine::Sprite* getMeteorSprite() const { return meteorSprite.get(); }
    engine::Sprite* getCrownSprite() const { return crownSprite.get(); }
    GameTile* getDefaultPowerUpIcon() const { return defaultPowerUpIcon.get(); }
    /// \brief The cells the last paint ball repainted, and their former colours.
    int getPaintedCount() const { return paintedCount; }
    const int* getPaintedCells() const { return paintedCells; }
    const int* getPaintedOldTypes() const { return paintedOldTypes; }

    // ---- round counters ----------------------------------------------------------------------------

    /// \brief Scoring turns in a row.
    int getComboStreak() const { return comboStreak; }
    /// \brief Scoring turns made this round (Materia turns up after the fifth).
    int getTurnCount() const { return turnCount; }
    /// \brief Materia tiles on the board (refills keep it below 3).
    int getMateriaTileCount() const { return materiaTileCount; }
    /// \brief Power-up tiles placed and not used yet (refills keep it below 3).
    int getPowerUpTileCount() const { return powerUpTileCount; }
    /// \brief The tile power-ups allowed this round.
    int getActivePowerups() const { return activePowerups; }
    /// \brief True while the landing click of the current refill wave is scheduled.
    bool isLandingSoundPlayed() const { return landingSoundPlayed; }
    /// \brief Puts the round's counters, for tools and tests that start a board mid-round (after
    /// `SetTileAtIndex` the Materia and power-up counts are the caller's to keep right).
    void setTurnCount(int turns) { turnCount = turns; }
    void setComboStreak(int streak) { comboStreak = streak; }
    void setMateriaTileCount(int count) { materiaTileCount = count; }
    void setPowerUpTileCount(int count) { powerUpTileCount = count; }

    // ---- model access ------------------------------------------------------------------------------

    /// \brief Grid size.
    int getRows() const { return rows; }
    int getColumns() const { return columns; }
    /// \brief The world number (1…7) the board was built for.
    int getLevel() const { return level; }
    /// \brief Open cells ÷ 100; scales the spawn odds of refills.
    float getOpenCellRatio() const { return openCellRatio; }
    /// \brief −1 open, −2 closed (−2 for an index off the grid).
    int getShapeMask(int index) const;
    /// \brief The model's type of a cell (`Closed` for an index off the grid).
    TileType getTileType(int index) const;
    /// \brief The tile sprite of a cell (null before the tiles exist or off the grid).
    GameTile* getTile(int index) const;
    /// \brief Puts `type` into an open cell and shows it on the cell's tile, resting in its cell (a gem
    /// with or without a coin, a Materia stone or a power-up tile). Refuses (logged, false) closed cells,
    /// `Closed` and indices off the grid. Counters such as the Materia count are the caller's business.
    bool SetTileAtIndex(int index, TileType type, bool withCoin = false);
    /// \brief Touches are processed only while true.
    bool isInputEnabled() const { return inputEnabled; }
    /// \brief Frames falling tiles wait before they move.
    int getRefillDelayFrames() const { return refillDelayFrames; }
    /// \brief Frames since the last scoring turn.
    int getFramesSinceTurn() const { return framesSinceTurn; }
    /// \brief The board's touch listener (null until the board is built).
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener.get(); }

    /// \brief Tiles and backgrounds go with the board's children.
    ~Board() override;

protected:
    Board();
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    // Bit boards of the clump rule, one bit per cell: `right` has bit i when cell i and cell i + 1 (same
    // row) are clumpable and alike, `up` when cell i and cell i + columns are (BoardClumps.cpp).
    void sameKindLinks(uint64_t& right, uint64_t& up) const;
    void createTiles();
    /// Starts every tile's fall and returns the last tile's fall time.
    float startDropIn();
    // Refill helpers (BoardRefill.cpp).
    int spawnDivisor(int odds) const;
    void drawNewTile(int index);
    void offerRefillTutorials();
    void payCoinsOf(const int* list, int count);
    void placeNewTiles();
    void restartFalls();
    // The "Go" once the last tile of the drop-in has landed (BoardTurns.cpp).
    void StartGoSequence(float dropInSeconds);
    // A cell's rest position as the window sees it, for tutorial arrows (BoardTurns.cpp).
    engine::Vec2 GetScreenPositionOfTile(int index) const;

    // Grid and shape.
    int rows = kRows;
    int columns = kColumns;
    int level = 1;
    float tileZoomFactor = 624.f / (100.f * kRows);
    int shapeMask[kCellCount];
    TileType tileTypes[kCellCount];
    engine::RefPtr<GameTile> tiles[kCellCount];
    float openCellRatio = 0.f;

    // Turn state.
    bool inputEnabled = false;
    bool tutorialShowing = false;
    bool goOver = false;
    int comboStreak = 0;
    int framesSinceTurn = 0;
    int turnCount = 0;
    int refillDelayFrames = 0;
    bool landingSoundPlayed = false;

    // Spawned extras and power-ups.
    int materiaTileCount = 0;
    int powerUpTileCount = 0;
    int activePowerups = 0;
    bool defaultPowerUpOnBoard = false;
    bool meteorArmed = false;
    bool timerArmed = false;
    int meteorHoverIndex = -1;
    bool goldRushActive = false;
    engine::WeakPtr<GameTimer> goldRushTimer;
    int paintedCount = 0;
    int paintedCells[CellIndexList::kCapacity];
    int paintedOldTypes[CellIndexList::kCapacity];

    // The round's instruments: children of the round scene, which outlives the board's use of them.
    Scoreboard* scoreboard = nullptr;
    GameTimer* roundTimer = nullptr;
    MateriaCountDisplay* tray = nullptr;
    engine::RefPtr<engine::Sprite> bagSprite;

    // Overlays remove themselves from the scene, so they are only watched.
    engine::WeakPtr<TileFeebackHandler> removalFeedback;
    engine::WeakPtr<TileFeebackHandler> materiaFeedback;

    // Presentation nodes.
    engine::RefPtr<engine::Sprite> goSprite;
    engine::RefPtr<engine::Sprite> meteorSprite;
    engine::RefPtr<engine::Sprite> crownSprite;
    engine::RefPtr<GameTile> defaultPowerUpIcon;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
