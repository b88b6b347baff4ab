/*
 * Builds the hero from stacked sprites sharing one box and plays frame animations on them. After
 * creation two calls drive it: setCurrentWeapon rebuilds the animations for one hand or two, and
 * setSwordSwingAction plays the variant held in swingVariant_, then draws the next one. A swing's
 * body sequence ends by calling setIdleAction, which sets bodyIsIdle_ again and restarts the
 * weapon's loop. Sprites and animations that could not be made are null and are skipped where they
 * are used.
 */
#include "Quest/QuestCharacterView.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr const char* kBodyIdleSingle = "IdleAnim/Anim00%02d.png";
constexpr const char* kBodyIdleDouble = "IdleAnimDoubleHanded/Anim00%02d.png";
constexpr const char* kWeaponIdle =
    "IdleWeapon/MainCharacterIdleWeapon%02d/MainCharacterIdleWeapon00%02d.png";
constexpr const char* kBodyPose = "ActionPoses/ActionPose_%d.png";
constexpr const char* kWeaponPose =
    "ActionPoses/MainCharacterActionPose%02d/MainCharacterActionPoseWeapon%02d.png";
constexpr const char* kSwordPath = "ActionPoses/NormalSwordPath_%d/Anim00%02d.png";
constexpr const char* kChangeSingle = "WeaponChangeFX/WeaponChangeFX00%02d.png";
constexpr const char* kChangeDouble = "WeaponChangeFXDoubleHanded/WeaponChangeFX00%02d.png";
constexpr const char* kFirstWeaponFrame =
    "IdleWeapon/MainCharacterIdleWeapon01/MainCharacterIdleWeapon0001.png";
constexpr const char* kFirstBodyFrame = "IdleAnim/Anim0001.png";
constexpr const char* kRestingChangeFrame = "WeaponChangeFX/WeaponChangeFX0010.png";

// Frames the cache does not know are left out, so the animation gets shorter instead of failing;
// with no frame found the result is null, which callers must check. The atlas has to be in the
// cache first.
engine::Animation* animationOf(const std::vector<std::string>& names, float delay) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const std::string& name : names)
        if (engine::SpriteFrame* f = cache->getSpriteFrameByName(name)) frames.push_back(f);
    return frames.empty() ? nullptr : engine::Animation::createWithSpriteFrames(frames, delay);
}

std::vector<std::string> numbered(const char* format, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(engine::stringFormat(format, i));
    return names;
}

// `first` stays fixed while the second number counts from 1: numbered(kWeaponIdle, 3, 29) gives
// the names in folder MainCharacterIdleWeapon03 ending in 0001 to 0029.
std::vector<std::string> numbered(const char* format, int first, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(engine::stringFormat(format, first, i));
    return names;
}

// The bottom-left anchor with the position left untouched makes the layers coincide, so their
// frames line up without offsets.
engine::Sprite* layer(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite) sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    return sprite;
}

// Stopping first lets a quick second strike restart the animation; otherwise two of them would set
// frames on the same sprite.
void runOnce(engine::Sprite* sprite, engine::Animation* animation) {
    if (!sprite || !animation) return;
    sprite->stopAllActions();
    sprite->runAction(engine::Animate::create(animation));
}

}  // namespace

QuestCharacterView* QuestCharacterView::create() {
    return engine::createAutoreleased<QuestCharacterView>(
        [](QuestCharacterView* v) { return v->initView(); });
}

bool QuestCharacterView::initView() {
    // Loaded before any layer is made, because layers and animations look their frames up by name
    // in the cache.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (!initWithFile(kEmptySprite)) return false;
    // The trails, then the weapon, the body and the sparkle are added in that order, which stacks
    // them from back to front.
    for (int s = 0; s < kSwingVariants; ++s) {
        swordPaths_[static_cast<size_t>(s)] = layer(engine::stringFormat(kSwordPath, s + 1, 1));
        if (swordPaths_[static_cast<size_t>(s)]) {
            swordPaths_[static_cast<size_t>(s)]->setVisible(false);
            addChild(swordPaths_[static_cast<size_t>(s)]);
        }
    }
    weaponHand_ = layer(kFirstWeaponFrame);
    if (weaponHand_) addChild(weaponHand_);
    body_ = layer(kFirstBodyFrame);
    if (body_) {
        addChild(body_);
        // The layers share the body's box; the hero is as big as it, so anchoring it centres the figure.
        setContentSize(body_->getContentSize());
    }
    changeEffect_ = layer(kRestingChangeFrame);
    currentWeapon_ = kWeaponDagger;
    lastWeaponShown_ = kWeaponDagger;
    // Must precede setIdleAction, which plays bodyIdle_ and weaponIdle_. The two weapon fields are
    // already equal here, so creation shows no sparkle.
    initAnimations();
    setIdleAction();
    if (changeEffect_) addChild(changeEffect_);
    swingVariant_ = 0;
    return true;
}

void QuestCharacterView::initAnimations() {
    const bool doubled = isDoubleHandedWeapon(currentWeapon_);
    bodyIdle_ = animationOf(numbered(doubled ? kBodyIdleDouble : kBodyIdleSingle, kIdleFrames), kFrameDelay);
    weaponChange_ =
        animationOf(numbered(doubled ? kChangeDouble : kChangeSingle, kChangeFrames), kFrameDelay);
    for (int w = 0; w < kWeaponCount; ++w)
        weaponIdle_[static_cast<size_t>(w)] =
            animationOf(numbered(kWeaponIdle, w + 1, kIdleFrames), kFrameDelay);
    for (int s = 0; s < kSwingVariants; ++s) {
        const int pose = s + 1;
        // One pose image repeated five times at 0.08 s holds the body for 0.4 s. The double-handed
        // set uses images 5 to 8, hence the 4 added to poses 1 to 4.
        bodyPose_[static_cast<size_t>(s)] = animationOf(
            std::vector<std::string>(kPoseFrames, engine::stringFormat(kBodyPose, doubled ? pose + 4 : pose)),
            kPoseFrameDelay);
        swordPath_[static_cast<size_t>(s)] =
            animationOf(numbered(kSwordPath, doubled ? pose + 4 : pose, kPathFrames), kFrameDelay);
        for (int w = 0; w < kWeaponCount; ++w) {
            // The weapon's number is part of the name, so the pose is not shifted by 4 here. Five
            // frames at 0.04 s last 0.2 s, half the body's pose.
            weaponPose_[static_cast<size_t>(s)][static_cast<size_t>(w)] = animationOf(
                std::vector<std::string>(kPoseFrames, engine::stringFormat(kWeaponPose, pose, w + 1)),
                kFrameDelay);
        }
    }
}

bool QuestCharacterView::isBodyIdle() const {
    return bodyIsIdle_;
}

engine::Sprite* QuestCharacterView::getSwordPath(int variant) const {
    return variant >= 0 && variant < kSwingVariants ? swordPaths_[static_cast<size_t>(variant)] : nullptr;
}

void QuestCharacterView::setCurrentWeapon(Weapons weapon) {
    if (!isWeaponId(weapon)) {
        ENGINE_LOG_ERROR("QuestCharacterView: weapon %d does not exist; the hero holds the dagger",
                         static_cast<int>(weapon));
        weapon = kWeaponDagger;
    }
    currentWeapon_ = weapon;
    // The hand set's animations first, so the sparkle is the new weapon's (one hand or two).
    initAnimations();
    if (isBodyIdle()) playIdleHandAnimation();
    // Also ends a swing in progress, since the body's actions are stopped. The hand routine may
    // run twice in this method, but the first run updates lastWeaponShown_, so the sparkle starts
    // once.
    setIdleAction();
}

void QuestCharacterView::setIdleAction(bool) {
    if (body_) {
        body_->stopAllActions();
        if (bodyIdle_)
            body_->runAction(engine::RepeatForever::create(engine::Animate::create(bodyIdle_.get())));
    }
    bodyIsIdle_ = true;
    playIdleHandAnimation();
}

void QuestCharacterView::playIdleHandAnimation() {
    if (weaponHand_) {
        weaponHand_->stopAllActions();
        if (engine::Animation* idle = weaponIdle_[static_cast<size_t>(currentWeapon_)].get())
            weaponHand_->runAction(engine::RepeatForever::create(engine::Animate::create(idle)));
    }
    if (currentWeapon_ != lastWeaponShown_) {
        lastWeaponShown_ = currentWeapon_;
        runOnce(changeEffect_, weaponChange_.get());
    }
}

void QuestCharacterView::setSwordSwingAction(bool) {
    const int s = swingVariant_;
    const size_t slot = static_cast<size_t>(s);
    if (engine::Sprite* path = swordPaths_[slot]) {
        path->setVisible(true);
        runOnce(path, swordPath_[slot].get());
    }
    // The idle flag is cleared only when the sequence that later restores it really starts;
    // without a body or pose the hero stays marked idle.
    if (body_ && bodyPose_[slot]) {
        // Drops an earlier swing's pending return to idle too, so that callback cannot cut this
        // swing short.
        body_->stopAllActions();
        body_->runAction(engine::Sequence::create(engine::Animate::create(bodyPose_[slot].get()),
                                                  engine::CallFunc::create([this] { setIdleAction(); }),
                                                  nullptr));
        bodyIsIdle_ = false;
    }
    runOnce(weaponHand_, weaponPose_[slot][static_cast<size_t>(currentWeapon_)].get());

    // Draws until the variant differs from the one just played, which needs kSwingVariants above 1
    // or the loop would not end. Variants 0, 1, 2 and 3 map to sounds 1, 2, 3 and 1.
    int next = s;
    while (next == s) next = static_cast<int>(lrand48() % kSwingVariants);
    swingVariant_ = next;
    engine::AudioEngine::getInstance()->playEffect(engine::stringFormat(kSwordSoundFormat, next % 3 + 1));
}
