/*
 * One tile sprite is turned into whatever its cell must show: gem, grey or lit gem, closed cell,
 * Materia or power-up. Each Init method checks its argument first, so a refusal leaves the tile
 * untouched, then stores the kind, which wipes the old children and actions, and only then sets
 * the picture and any child on top. The Animate methods add actions to the finished tile, and
 * those last until they end or a reset stops them.
 */
#include "PrimaryRound/GameTile.h"

#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleFire.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace {

constexpr float kLoopFrameDelay = 0.05f;  // every looping tile animation runs at 20 frames a second

// The frames `first`…`last` of a numbered pattern such as "PowerUpAnimations/Eye/Eye00%02d.png".
engine::Animation* numberedAnimation(const char* pattern, int first, int last, float delay) {
    // Both ends are included: frames 2 to 16 make 15 pictures, a loop of 0.75 s at 0.05 s each.
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(static_cast<size_t>(last - first + 1));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = first; i <= last; ++i) {
        frames.push_back(cache->getSpriteFrameByName(engine::stringFormat(pattern, i)));
    }
    return engine::Animation::createWithSpriteFrames(frames, delay);
}

}  // namespace

GameTile* GameTile::create() {
    return engine::createAutoreleased<GameTile>([](GameTile* t) { return t->init(); });
}

// Strips what the last use left behind, so that an old hint pulse or coin does not carry over to
// the new kind. Type and scale are kept; storeKind sets those.
void GameTile::ResetTileData() {
    needsPlacing = false;
    coin = false;
    removeAllChildren();
    stopAllActions();
}

// Stopping a pulse halfway would leave the gem shrunken, so the stored scale is put back. A
// child's looping animation is its own action and goes on.
void GameTile::ResetAnimations() {
    stopAllActions();
    setScale(tileScale);
}

// The scale must be stored before the picture is set, because showFrame applies tileScale.
void GameTile::storeKind(TileType t, float scale) {
    ResetTileData();
    tileType = t;
    tileScale = scale;
}

void GameTile::showFrame(const std::string& frameName) {
    initWithSpriteFrameName(frameName);
    // A tile reused from a hidden power-up or a faded bad touch must come back fully visible.
    setOpacity(255);
    // AnimateForCollection leaves a tile at scale 0, so a reused one would stay invisible without
    // this.
    setScale(tileScale);
}

// Call it after the tile's picture is set: the child is centred by the tile's content size at that
// moment. Without frames an empty sprite takes the child's place.
void GameTile::addLoopingChild(const char* framePattern, int firstFrame, int lastFrame) {
    engine::Animation* animation = numberedAnimation(framePattern, firstFrame, lastFrame, kLoopFrameDelay);
    engine::Sprite* child = nullptr;
    if (animation && !animation->getFrames().empty()) {
        child = engine::Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    } else {
        child = engine::Sprite::create();
    }
    if (!child) return;
    child->setName(kAnimationChildName);
    child->setPosition(getContentSize().width / 2.f, getContentSize().height / 2.f);
    addChild(child);
    if (animation) child->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

bool GameTile::InitWithNormalTileType(TileType t, float scale, bool withCoin) {
    if (!IsGem(t)) {
        ENGINE_LOG_ERROR("GameTile: %d is not a gem colour; tile left as it was", TileTypeValue(t));
        return false;
    }
    storeKind(t, scale);
    // Picture names count from 1, so the type with value 0 shows 1.png. The grey and lit versions
    // use the same number with a g or an h.
    showFrame(engine::stringFormat("CommonTextures/%d.png", TileTypeValue(t) + 1));
    if (withCoin) {
        // Set after storeKind, whose reset clears the flag.
        coin = true;
        engine::Sprite* coinSprite = engine::Sprite::createWithSpriteFrameName("CommonTextures/coin.png");
        if (coinSprite) {
            coinSprite->setName(kCoinChildName);
            coinSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            coinSprite->setPosition(getContentSize().width / 2.f, getContentSize().height / 2.f);
            // The tile's own scale applies on top of this one: at 0.5 the coin is drawn at a
            // quarter of its size.
            coinSprite->setScale(scale);
            addChild(coinSprite);
        }
    }
    return true;
}

bool GameTile::InitWithNormalTileTypeGrayscale(TileType t, float scale) {
    if (!IsGem(t)) {
        ENGINE_LOG_ERROR("GameTile: %d has no grey gem; tile left as it was", TileTypeValue(t));
        return false;
    }
    storeKind(t, scale);
    showFrame(engine::stringFormat("CommonTextures/%dg.png", TileTypeValue(t) + 1));
    return true;
}

bool GameTile::InitWithNormalTileTypeAOEFeedback(TileType t, float scale) {
    if (!IsGem(t)) {
        ENGINE_LOG_ERROR("GameTile: %d has no highlighted gem; tile left as it was", TileTypeValue(t));
        return false;
    }
    storeKind(t, scale);
    showFrame(engine::stringFormat("CommonTextures/%dh.png", TileTypeValue(t) + 1));
    return true;
}

// The picture depends on the world number alone; the type is stored without a check.
bool GameTile::InitWithBlockerTile(TileType t, float scale, int level) {
    if (level < 1 || level > 7) {
        ENGINE_LOG_ERROR("GameTile: no closed-cell tile for world %d; tile left as it was", level);
        return false;
    }
    storeKind(t, scale);
    showFrame(engine::stringFormat("ScreenTex%d/tileBGClose.png", level));
    return true;
}

bool GameTile::InitWithMateriaTileType(TileType t, float scale) {
    if (!IsMateria(t)) {
        ENGINE_LOG_ERROR("GameTile: %d is not a Materia kind; tile left as it was", TileTypeValue(t));
        return false;
    }
    storeKind(t, scale);
    // The type's value picks both picture and shimmer: 16 gives m5.png with the normal one, 17
    // gives m6.png with the rare one.
    showFrame(engine::stringFormat("CommonTextures/m%d.png", TileTypeValue(t) - 11));
    // Fire, air and water get the rarer shimmer.
    const char* fx = TileTypeValue(t) <= 16 ? "CommonTextures/MateriaFXNormal/MaterialFX00%02d.png"
                                            : "CommonTextures/MateriaRareEffects/MaterialFX00%02d.png";
    addLoopingChild(fx, 2, 16);
    return true;
}

// The clean sweep is handled apart because it has no icon of its own. The other kinds first get
// their icon, which is hidden again if an animation takes its place.
bool GameTile::InitWithPowerUpTileType(TileType t, float scale) {
    if (!IsPowerUpTile(t)) {
        ENGINE_LOG_ERROR("GameTile: %d is not a power-up tile; tile left as it was", TileTypeValue(t));
        return false;
    }
    storeKind(t, scale);
    if (t == TileType::DefaultPowerUp) {
        // A single pixel of the "Go" sheet keeps the sprite's place; the clean sweep shows on the child.
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("GameplayTextures/Go.png");
        if (texture) {
            // The tile's content size becomes 1 × 1 here, so the child is centred on that single
            // pixel.
            initWithTexture(texture, engine::Rect(0.f, 0.f, 1.f, 1.f));
        } else {
            ENGINE_LOG_ERROR(
                "GameTile: 'GameplayTextures/Go.png' is missing; the clean-sweep tile has no base");
            initWithTexture(nullptr, engine::Rect::ZERO);
        }
        setOpacity(255);
        setScale(tileScale);
        addLoopingChild("PowerUpAnimations/CleanSweep/CleanSweep00%02d.png", 1, 10);
        return true;
    }
    showFrame(engine::stringFormat("CommonTextures/p%d.png", TileTypeValue(t) - 4));
    const char* pattern = nullptr;
    int frames = 0;
    // At 0.05 s a frame the loops last 2.5 s for the eye, 2.7 s for the brush and 1 s for the
    // skull. Kinds without a pattern keep their visible icon.
    switch (t) {
        case TileType::Cross:
            pattern = "PowerUpAnimations/Eye/Eye00%02d.png";
            frames = 50;
            break;
        case TileType::ChangeColor:
            pattern = "PowerUpAnimations/Brush/Brush00%02d.png";
            frames = 54;
            break;
        case TileType::RemoveColor:
            pattern = "PowerUpAnimations/Skull/skull00%02d.png";
            frames = 20;
            break;
        default:
            break;
    }
    if (pattern) {
        // The animation is the picture; the plain icon underneath would show through it.
        setOpacity(0);
        addLoopingChild(pattern, 1, frames);
    }
    return true;
}

// The zero-length ScaleTo makes the gem vanish at once after 0.1 s. The node itself is not
// removed, so the tile can be set up again.
void GameTile::AnimateForCollection() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::ScaleTo::create(0.f, 0.f),
                                       nullptr));
}

// Same as AnimateForCollection, but the gem stays 0.2 s longer before it vanishes.
void GameTile::AnimateForPowerUpRemoveColor() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.f, 0.f),
                                       nullptr));
}

// Holds the grey gem for a second, then fades it to opacity 1 of 255. A later showFrame brings it
// back to 255.
void GameTile::AnimateForBadTouch() {
    runAction(
        engine::Sequence::create(engine::DelayTime::create(1.f), engine::FadeTo::create(0.25f, 1), nullptr));
}

void GameTile::AnimateForBombAOE() {}

// Repeats a cycle of 5 s: 3 s of rest, then four pulses of 0.5 s. ScaleTo takes absolute values,
// hence the factor tileScale: a tile at 0.8 shrinks to 0.68 and returns to 0.8. It runs until the
// tile's actions are stopped.
void GameTile::AnimateForHint() {
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.25f, 0.85f * tileScale),
                                           engine::ScaleTo::create(0.25f, tileScale), nullptr);
    auto* round =
        engine::Sequence::create(engine::DelayTime::create(3.f), engine::Repeat::create(pulse, 4), nullptr);
    runAction(engine::RepeatForever::create(round));
}

// Flies the tile to (50, 50) in its parent's coordinates and fades it out, 0.05 + 1 + 0.5 = 1.55 s
// in all. The flight is started before the flame is made, so a missing flame does not hold it up.
void GameTile::AnimateMateriaCollection() {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.05f),
        engine::EaseBackIn::create(engine::MoveTo::create(1.f, engine::Vec2(50.f, 50.f))),
        engine::FadeOut::create(0.5f), nullptr));

    engine::ParticleFire* fire = engine::ParticleFire::createWithTotalParticles(100);
    if (!fire) return;
    fire->setName(kFireChildName);
    fire->setPosition(30.f, 15.f);
    fire->setScale(0.8f);
    fire->setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
    fire->setEndColor(engine::Color4F(1.f, 1.f, 0.f, 0.f));
    // The negative order draws the flame behind the tile, and as a child it travels along.
    addChild(fire, -1);
    // The flame goes after 1 s, just before the flight ends at 1.05 s, so it is gone when the fade
    // begins.
    fire->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.f), engine::RemoveSelf::create(), nullptr));
}
