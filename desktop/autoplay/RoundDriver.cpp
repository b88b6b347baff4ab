// The round in play: the hinted clump about every two thirds of a second once the board takes input,
// every 15th touch a meteor dragged from the tray while there are bombs, the tray's extra time near the
// end when there is stock, and a picture halfway through the countdown.

#include "desktop/autoplay/RoundDriver.h"

#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames between two touches on the board: two thirds of a second, a relaxed player's pace.
constexpr int kThinkFrames = 40;
// Every this many touches one is a meteor strike, while the tray has bombs.
constexpr int kMeteorEvery = 15;
// Frames the meteor is dragged for.
constexpr int kDragFrames = 12;
// Seconds left on the countdown from which the tray's extra time is taken.
constexpr int kExtraTimeAt = 8;
// Seconds a meteor needs on the clock to be worth dropping.
constexpr int kMeteorMinSeconds = 3;
// While the board has no move it repairs itself; look again this soon.
constexpr int kNoMoveFrames = 6;

class RoundDriver final : public Driver {
public:
    const char* name() const override { return "round"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay& bot) override {
        auto* round = dynamic_cast<GameplayScene*>(scene);
        if (!round) return false;
        if (round != round_.get()) {
            round_ = round;
            bot.beginRound();
            nextTouchAt_ = 0;
            touches_ = 0;
            length_ = -1;
            shot_ = false;
            extraTimeTaken_ = false;
        }
        return true;
    }

    bool play(DesktopAutoplay& bot) override {
        GameplayScene* round = round_.get();
        if (!round) return false;
        Board* board = round->getBoard();
        if (!board || !board->isInputEnabled()) return true;

        const int64_t frame = bot.getFrames();
        const GameTimer* countdown = round->getCountdown();
        const int left = countdown ? countdown->getTimeRemaining() : 0;
        if (length_ < 0) {
            // The "Go" has just ended; a player takes a moment to look before the first touch.
            length_ = left;
            nextTouchAt_ = frame + kThinkFrames / 2;
        }
        if (!shot_ && left * 2 <= length_) {
            shot_ = true;
            bot.shoot(engine::stringFormat("round-%d", bot.getRoundNumber()));
        }
        if (!bot.isTouching() && frame >= nextTouchAt_) playTurn(bot, *round, *board, left);
        return true;
    }

private:
    void playTurn(DesktopAutoplay& bot, GameplayScene& round, Board& board, int left) {
        const int64_t frame = bot.getFrames();
        const int cell = hintedCell(board);
        if (cell < 0) {
            nextTouchAt_ = frame + kNoMoveFrames;
            return;
        }
        const engine::Vec2 target = board.convertToWorldSpace(board.GetRestPositionOfTile(cell));
        if (board.GetIndexOfTileAtPosition(static_cast<int>(target.x), static_cast<int>(target.y)) != cell) {
            bot.fail(
                engine::stringFormat("the hinted cell %d is not under its own tile's place on screen", cell));
            return;
        }

        UserData* record = UserData::getInstance();
        MateriaCountDisplay* tray = round.getTray();
        if (!extraTimeTaken_ && tray && tray->getTimerButton() && record->getNumTimerPowerUps() > 0 &&
            left > 0 && left <= kExtraTimeAt) {
            extraTimeTaken_ = true;
            bot.count("extra time taps");
            bot.press(tray->getTimerButton());
            nextTouchAt_ = frame + kThinkFrames;
            return;
        }

        ++touches_;
        bot.count("board touches");
        if (touches_ % kMeteorEvery == 0 && tray && tray->getMeteorButton() &&
            record->getNumBombPowerUps() > 0 && left > kMeteorMinSeconds) {
            bot.count("meteor strikes");
            bot.drag(Finger::middleOf(tray->getMeteorButton()), target, kDragFrames);
            nextTouchAt_ = frame + kDragFrames + kThinkFrames;
            return;
        }
        bot.tap(target);
        nextTouchAt_ = frame + kThinkFrames;
    }

    engine::WeakPtr<GameplayScene> round_;
    int64_t nextTouchAt_ = 0;
    int touches_ = 0;
    int length_ = -1;
    bool shot_ = false;
    bool extraTimeTaken_ = false;
};

}  // namespace

int hintedCell(const Board& board) {
    // The board's hint search in the board's own terms: its clump rule from each cell in index order,
    // the first clump big enough is the one it marks.
    const int cells = board.getRows() * board.getColumns();
    for (int i = 0; i < cells; ++i) {
        CellIndexList clump;
        board.MarkTilesToRemoveWithTouchAtIndex(i, clump.data());
        if (clump.size() >= Board::kMinimumClump) return i;
    }
    return -1;
}

std::unique_ptr<Driver> makeRoundDriver() {
    return std::make_unique<RoundDriver>();
}

}  // namespace autoplay
