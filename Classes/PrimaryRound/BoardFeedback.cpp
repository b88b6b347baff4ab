// The board's removal overlays: what each removal shows in front of the refilled tiles, with the
// power-ups' sounds and reports, and how long the falling tiles wait for it.
#include <algorithm>

#include "Online/AnalyticsManager.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/FeedbackData.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

namespace {

// In front of the tiles, so the copies cover the real tiles that are already refilled underneath.
constexpr int kOverlayZ = 10;

// Frames the falling tiles wait for each overlay to play out.
constexpr int kClumpRefillDelay = 13;
constexpr int kCrossRefillDelay = 50;
constexpr int kSweepRefillDelay = 30;  // the default power-up and the meteor
constexpr int kLongRefillDelay = 80;   // picky eater, paint ball, gold rush and time tiles

constexpr const char* kPowerUpSource = "PrimaryGameplay";

int clampedCount(const int* list, int n) {
    if (!list) return 0;
    return std::clamp(n, 0, FeedbackData::kCapacity);
}

// Drops the slot's old overlay and puts a new one of `data` on the board in its place.
TileFeebackHandler* replaceOverlay(Board* board, engine::WeakPtr<TileFeebackHandler>& slot,
                                   const FeedbackData& data) {
    if (TileFeebackHandler* previous = slot.get()) previous->RemoveNode();
    slot.reset();
    TileFeebackHandler* overlay = TileFeebackHandler::create();
    if (!overlay) {
        ENGINE_LOG_ERROR("Board: no overlay of kind %d could be made", data.kind);
        return nullptr;
    }
    overlay->SetDimensions(board->getColumns(), board->getRows());
    overlay->initFeedbackWithTypeTilesAndPositions(data, board);
    board->addChild(overlay, kOverlayZ);
    slot = overlay;
    return overlay;
}

// The listed cells with what they hold now, before the refill takes them.
FeedbackData feedbackFromList(const Board& board, int kind, const int* list, int n) {
    FeedbackData data;
    data.kind = kind;
    if (!list && n > 0) {
        ENGINE_LOG_ERROR("Board: an overlay of %d cells without their list; showing none", n);
    } else if (list && (n < 0 || n > FeedbackData::kCapacity)) {
        ENGINE_LOG_ERROR("Board: an overlay of %d cells; showing at most %d", n, FeedbackData::kCapacity);
    }
    data.count = clampedCount(list, n);
    for (int i = 0; i < data.count; ++i) {
        data.cells[i] = list[i];
        data.types[i] = TileTypeValue(board.getTileType(list[i]));
    }
    return data;
}

}  // namespace

TileFeebackHandler* Board::getRemovalFeedback() const {
    return removalFeedback.get();
}

void Board::HandleNormalTileFeedback(int* list, int n) {
    replaceOverlay(this, removalFeedback, feedbackFromList(*this, FeedbackData::kClump, list, n));
    refillDelayFrames = kClumpRefillDelay;
}

void Board::HandleBadTouchFeedback(int* list, int n) {
    replaceOverlay(this, removalFeedback, feedbackFromList(*this, FeedbackData::kBadTouch, list, n));
}

void Board::HandlePowerUpFeedback(int* list, int n, TileType t) {
    int kind = -1;
    const char* sound = nullptr;
    int report = -1;
    int delay = kLongRefillDelay;
    switch (t) {
        case TileType::RemoveColor:
            kind = FeedbackData::kRemoveColor;
            sound = "SFX/pickyEater.wav";
            report = kEventPowerUpSinkRemoveColor;
            break;
        case TileType::DefaultPowerUp:
            kind = FeedbackData::kDefault;
            sound = "SFX/electric.wav";
            report = kEventPowerUpSinkDefault;
            delay = kSweepRefillDelay;
            break;
        case TileType::Cross:
            kind = FeedbackData::kCross;
            sound = "SFX/electric.wav";
            report = kEventPowerUpSinkCross;
            delay = kCrossRefillDelay;
            break;
        case TileType::Meteor:
            // The strike reports itself when it takes the bomb; a strike that hits nothing costs nothing.
            kind = FeedbackData::kMeteor;
            sound = "SFX/meteorStrike.wav";
            delay = kSweepRefillDelay;
            break;
        case TileType::ChangeColor:
            kind = FeedbackData::kChangeColor;
            sound = "SFX/magicWand.wav";
            report = kEventPowerUpSinkChangeColor;
            break;
        case TileType::BonusGold:
        case TileType::TimeExt:
            // Nothing to show: the tile just goes, and the refill waits as for the others.
            refillDelayFrames = kLongRefillDelay;
            return;
        default:
            ENGINE_LOG_ERROR("Board: type %d is no power-up; no overlay", TileTypeValue(t));
            return;
    }

    FeedbackData data;
    if (kind == FeedbackData::kChangeColor) {
        // A paint ball removes nothing: it shows the cells it repainted, in their former colours.
        data.kind = kind;
        data.count = std::clamp(paintedCount, 0, FeedbackData::kCapacity);
        for (int i = 0; i < data.count; ++i) {
            data.cells[i] = paintedCells[i];
            data.types[i] = paintedOldTypes[i];
        }
    } else {
        data = feedbackFromList(*this, kind, list, n);
    }
    replaceOverlay(this, removalFeedback, data);

    engine::AudioEngine::getInstance()->playEffect(sound);
    if (report >= 0) {
        if (AnalyticsManager* analytics = AnalyticsManager::getInstance())
            analytics->TrackEvent(static_cast<eventType>(report), kPowerUpSource, 1);
    }
    refillDelayFrames = delay;
}

void Board::HandleBombAOEFeedback(int index) {
    FeedbackData data;
    data.kind = FeedbackData::kMeteorHover;
    if (index >= 0 && index < rows * columns) {
        // The block is clipped at the board's edges; it never wraps into the next row.
        const int row = index / columns;
        const int column = index % columns;
        for (int r = row - 1; r <= row + 1; ++r) {
            if (r < 0 || r >= rows) continue;
            for (int c = column - 1; c <= column + 1; ++c) {
                if (c < 0 || c >= columns) continue;
                const int cell = r * columns + c;
                if (!IsGem(tileTypes[cell])) continue;
                data.cells[data.count] = cell;
                data.types[data.count] = TileTypeValue(tileTypes[cell]);
                ++data.count;
            }
        }
    } else if (index != -1) {
        ENGINE_LOG_ERROR("Board: the meteor hovers over cell %d, off the board; nothing lit", index);
    }
    replaceOverlay(this, removalFeedback, data);
}
