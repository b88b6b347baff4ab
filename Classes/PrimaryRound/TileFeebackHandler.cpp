/*
 * Turns a list of board cells and tile types into animated copies of those tiles. A build runs in
 * one pass: the kind, board and count are checked, the sprite sheets are loaded, the cross's row
 * is worked out, and then each entry makes its copy, starts the animation for the kind and, for a
 * power-up, gets a burst sprite above it. An entry that fails is logged and left out while the
 * rest go on. The dimensions must match the board before a build, because the cell check and the
 * row arithmetic both rely on them.
 */
#include "PrimaryRound/TileFeebackHandler.h"

#include <algorithm>
#include <vector>

#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileType.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// One power-up's burst: a numbered frame sequence played on a sprite over each entry.
struct EffectFrames {
    // A printf pattern that takes the frame number, so 5 in the lightning pattern gives
    // `Power0005.png`.
    const char* pattern;
    int last;  // frames run 01 … last
    float delay;
    unsigned loops;
};

// A burst lasts last × delay × loops: 31 × 0.03 s is 0.93 s for this one, against 0.6 s for the
// lightning's three loops, 0.72 s for the meteor and 0.64 s for the brush.
constexpr EffectFrames kSkullBurst{"PowerUpAnimations/SkullFeedback/Power00%02d.png", 31, 0.03f, 1};
constexpr EffectFrames kLightning{"PowerUpAnimations/LighteningPowerUp/Power00%02d.png", 5, 0.04f, 3};
constexpr EffectFrames kMeteorBlast{"PowerUpAnimations/MeteorStrike/MeteorEffect00%02d.png", 18, 0.04f, 1};
constexpr EffectFrames kBrushWipe{"PowerUpAnimations/BrushFeedback/Power00%02d.png", 16, 0.04f, 1};

constexpr float kLightningFadeOut = 0.6f;

// Returns the address of one of the constants above, which `addEffect` compares to recognise the
// lightning. Null means the kind has no burst, and no effect sprite is added then.
const EffectFrames* effectFor(int kind) {
    switch (kind) {
        case FeedbackData::kRemoveColor:
            return &kSkullBurst;
        case FeedbackData::kDefault:
        case FeedbackData::kCross:
            return &kLightning;
        case FeedbackData::kMeteor:
            return &kMeteorBlast;
        case FeedbackData::kChangeColor:
            return &kBrushWipe;
        default:
            return nullptr;
    }
}

engine::Animation* animationOf(const EffectFrames& fx) {
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(static_cast<size_t>(fx.last));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= fx.last; ++i)
        frames.push_back(cache->getSpriteFrameByName(engine::stringFormat(fx.pattern, i)));
    return engine::Animation::createWithSpriteFrames(frames, fx.delay, fx.loops);
}

}  // namespace

TileFeebackHandler* TileFeebackHandler::create() {
    return engine::createAutoreleased<TileFeebackHandler>([](TileFeebackHandler* h) { return h->init(); });
}

void TileFeebackHandler::SetDimensions(int columns, int rows) {
    // `columns_` is a divisor when a cell is turned into its row, so a zero must not get in.
    // Either bad count rejects both, and the old pair stays together.
    if (columns <= 0 || rows <= 0) {
        ENGINE_LOG_ERROR("TileFeebackHandler: a %d x %d board makes no sense; keeping %d x %d", columns, rows,
                         columns_, rows_);
        return;
    }
    columns_ = columns;
    rows_ = rows;
}

void TileFeebackHandler::RemoveNode() {
    removeFromParent();
}

// True means the kind and the board were accepted. Entries skipped by `addEntry` do not change the
// result, and an empty list gives true as well.
bool TileFeebackHandler::initFeedbackWithTypeTilesAndPositions(FeedbackData data, Board* board) {
    // Clearing comes before the checks, so a refused build leaves the overlay empty, with
    // `getKind` reporting the refused kind.
    removeAllChildren();
    kind_ = data.kind;
    if (data.kind < 0 || data.kind >= FeedbackData::kKindCount) {
        ENGINE_LOG_ERROR("TileFeebackHandler: no overlay of kind %d", data.kind);
        return false;
    }
    if (!board) {
        ENGINE_LOG_ERROR("TileFeebackHandler: overlay of kind %d without a board", data.kind);
        return false;
    }
    int count = data.count;
    if (count < 0 || count > FeedbackData::kCapacity) {
        ENGINE_LOG_ERROR("TileFeebackHandler: %d entries for an overlay; showing at most %d", count,
                         FeedbackData::kCapacity);
        // Keeps the loops below within the entry capacity: −3 becomes 0, and a count above the
        // capacity is cut down to it.
        count = std::clamp(count, 0, FeedbackData::kCapacity);
    }

    // The copies come from the board's sheets; the Materia overlay may be built before any board art.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("GameplayTextures/CommonTextures.plist");
    frames->addSpriteFramesWithFile("GameplayTextures/PowerUpAnims.plist");

    // The cross's lightning lies along the cross tile's own row and stands up everywhere else.
    int crossRow = -1;
    if (data.kind == FeedbackData::kCross && count > 0) {
        // The first entry's row stands in when no entry has the cross type. For other kinds
        // `crossRow` stays −1, which `addEntry` reads as "no row to compare".
        crossRow = data.cells[0] / columns_;
        for (int i = 0; i < count; ++i) {
            if (data.types[i] == TileTypeValue(TileType::Cross)) {
                crossRow = data.cells[i] / columns_;
                break;
            }
        }
    }

    for (int i = 0; i < count; ++i) addEntry(data, i, *board, crossRow);
    return true;
}

// The three type ranges together cover 0 to 19, so a closed cell (−2) or a 20 gives null before a
// tile is created. Null also comes back when the tile's own set-up fails.
GameTile* TileFeebackHandler::makeCopy(int type, float zoom) const {
    const TileType t = static_cast<TileType>(type);
    if (!IsGem(t) && !IsPowerUpTile(t) && !IsMateria(t)) return nullptr;
    GameTile* copy = GameTile::create();
    if (!copy) return nullptr;
    bool shown = false;
    if (IsGem(t)) {
        shown = copy->InitWithNormalTileType(t, zoom, false);
    } else if (IsMateria(t)) {
        shown = copy->InitWithMateriaTileType(t, zoom);
    } else {
        shown = copy->InitWithPowerUpTileType(t, zoom);
    }
    return shown ? copy : nullptr;
}

bool TileFeebackHandler::addEntry(const FeedbackData& data, int entry, const Board& board, int crossRow) {
    const int cell = data.cells[entry];
    const int type = data.types[entry];
    // On an 8 × 8 board cells 0 to 63 pass. The check comes before the board is asked for the
    // cell's position.
    if (cell < 0 || cell >= columns_ * rows_) {
        ENGINE_LOG_ERROR("TileFeebackHandler: entry %d names cell %d, off the board; skipped", entry, cell);
        return false;
    }
    const float zoom = board.GetTileZoomFactor();
    const TileType t = static_cast<TileType>(type);

    GameTile* copy = nullptr;
    if (data.kind == FeedbackData::kBadTouch || data.kind == FeedbackData::kMeteorHover) {
        // Only gems have a grey and a lit picture.
        if (IsGem(t)) {
            copy = GameTile::create();
            const bool shown = copy && (data.kind == FeedbackData::kBadTouch
                                            ? copy->InitWithNormalTileTypeGrayscale(t, zoom)
                                            : copy->InitWithNormalTileTypeAOEFeedback(t, zoom));
            // Dropping a copy whose set-up failed lets the single null check below cover this
            // case, a non-gem type and a failed `makeCopy`.
            if (!shown) copy = nullptr;
        }
    } else {
        copy = makeCopy(type, zoom);
    }
    if (!copy) {
        ENGINE_LOG_ERROR("TileFeebackHandler: entry %d (cell %d) has type %d, which overlay %d cannot show",
                         entry, cell, type, data.kind);
        return false;
    }

    const engine::Vec2 rest = board.GetRestPositionOfTile(cell);
    copy->setName(kCopyName);
    copy->setPosition(rest);
    addChild(copy, kCopyZ);

    switch (data.kind) {
        case FeedbackData::kClump: {
            engine::Sprite* mask = engine::Sprite::createWithSpriteFrameName("CommonTextures/mask.png");
            // Without the mask frame the clump only loses its flash; the copy is still animated.
            if (mask) {
                mask->setName(kMaskName);
                mask->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
                mask->setPosition(0.f, 0.f);
                copy->addChild(mask);
            }
            copy->AnimateForCollection();
            break;
        }
        case FeedbackData::kBadTouch:
            copy->AnimateForBadTouch();
            break;
        case FeedbackData::kMateria:
            copy->AnimateMateriaCollection();
            break;
        case FeedbackData::kMeteorHover:
            copy->AnimateForBombAOE();
            break;
        default:
            // Every power-up kind: the old picture holds a moment, then the burst has the cell.
            copy->AnimateForPowerUpRemoveColor();
            // Example with 8 columns and the cross in cell 19, row 2: cell 21 is also in row 2 and
            // gets a flat bolt, while cell 11 is in row 1 and gets an upright one. Kinds without a
            // cross row pass true.
            addEffect(data.kind, rest, zoom, crossRow < 0 || cell / columns_ == crossRow);
            break;
    }
    return true;
}

void TileFeebackHandler::addEffect(int kind, const engine::Vec2& at, float zoom, bool alongRow) {
    const EffectFrames* fx = effectFor(kind);
    if (!fx) return;
    engine::Animation* animation = animationOf(*fx);
    engine::Sprite* effect = nullptr;
    // The first frame gives the sprite a picture before its action starts; with no frames to show,
    // an empty sprite takes its place.
    if (animation && !animation->getFrames().empty()) {
        effect = engine::Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    } else {
        effect = engine::Sprite::create();
    }
    if (!effect) return;
    effect->setName(kEffectName);
    effect->setPosition(at);
    addChild(effect, kEffectZ);
    if (!animation) return;

    // Compares addresses, not contents, so `effectFor` must keep returning a pointer to the
    // constant itself. Both the default power-up and the cross come through here.
    if (fx == &kLightning) {
        // The bolt is drawn for one cell at the tiles' zoom, lying flat; the cross stands it up in the
        // column.
        effect->setScale(zoom);
        if (!alongRow) effect->setRotation(90.f);
        // The bolt flickers for 0.6 s and then fades for another 0.6 s, about 1.2 s in all. The
        // closing null ends the action list.
        effect->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                                   engine::FadeOut::create(kLightningFadeOut), nullptr));
    } else {
        // A burst plays once; the last frame must not linger over the refilled board.
        effect->runAction(
            engine::Sequence::create(engine::Animate::create(animation), engine::Hide::create(), nullptr));
    }
}
