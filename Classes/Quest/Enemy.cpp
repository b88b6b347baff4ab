/*
 * Builds an enemy sprite from a fixed table of looks and runs its hit points, animations and
 * damage labels. The build takes the look, loads the atlas, makes the status display, and then
 * starts the idle animation and adds the health bar. After that a strike enters through hitEnemy,
 * which updates the numbers, passes them to the display and plays the hit frame before idling
 * again. The display may be missing, so each call to it is guarded and the enemy works without
 * one.
 */
#include "Quest/Enemy.h"

#include <cstdlib>

#include "Quest/EnemyDataDisplay.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"

namespace {

// Indexed directly by enemy id, so the rows must stay in id order: the ordinary enemies first,
// then the generals from 11. A new id needs its row at the same position; a row left out at the
// end would hold null strings, which takeLook cannot copy. The number is the count of idle frames,
// and the format numbers them from 1, so frame 7 of the first row ends in `Anim0007.png`.
constexpr Enemy::Look kLooks[kEnemyCount] = {
    {"Potted Plant Demon", 20, "ZombiePlant/ZombiePlantIdleAnim/Anim00%02d.png", "ZombiePlant/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/zombiePlantAnim.plist"},
    {"Drummer Fox", 15, "Fox/FoxIdleAnim/Anim00%02d.png", "Fox/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/foxAnim.plist"},
    {"Evil Fisher Man", 23, "EvilFisherMan/EvilFisherManIdleAnim/Anim00%02d.png", "EvilFisherMan/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/evilFisherMan.plist"},
    {"Three Eyed Jaguar", 45, "Tiger/TigerIdleAnim/Anim00%02d.png", "Tiger/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/tigerAnim.plist"},
    {"Winged Pig", 18, "Pig/PigIdleAnim/Anim00%02d.png", "Pig/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/pigAnim.plist"},
    {"Winged Snake", 18, "Snake/SnakeIdleAnim/Anim00%02d.png", "Snake/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/snakeAnim.plist"},
    {"Four Armed Bear", 30, "Bear/BearIdleAnim/Anim00%02d.png", "Bear/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/bearAnim.plist"},
    {"Evil Swamp Man", 23, "EvilSwampMan/EvilSwampManIdleAnim/Anim00%02d.png", "EvilSwampMan/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/evilSwampManAnim.plist"},
    {"Evil Fire Man", 23, "EvilFireMan/EvilFireManIdleAnim/Anim00%02d.png", "EvilFireMan/hitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/evilFireManAnim.plist"},
    {"Evil Desert Walker", 23, "EvilDesertMan/EvilDesertManIdleAnim/Anim00%02d.png",
     "EvilDesertMan/hitAnim.png", "GameplayTextures/QuestTextures/Enemies/evilDesertManAnim.plist"},
    {"Malicious Firefly", 15, "ZombieFirefly/ZombieFireflyIdleAnim/Anim00%02d.png",
     "ZombieFirefly/hitAnim.png", "GameplayTextures/QuestTextures/Enemies/zombieFireFlyAnim.plist"},
    {"General Trubbul", 20, "BossIsland1/BossIdleAnim/Boss00%02d.png", "BossIsland1/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_1.plist"},
    {"General Blokhed", 20, "BossIsland2/BossIdleAnim/Boss00%02d.png", "BossIsland2/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_2.plist"},
    {"General Baddguye", 20, "BossIsland3/BossIdleAnim/Boss00%02d.png", "BossIsland3/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_3.plist"},
    {"General Suffar", 20, "BossIsland4/BossIdleAnim/Boss00%02d.png", "BossIsland4/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_4.plist"},
    {"General Tuffwon", 20, "BossIsland5/BossIdleAnim/Boss00%02d.png", "BossIsland5/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_5.plist"},
    {"General Fabyulos", 20, "BossIsland6/BossIdleAnim/Boss00%02d.png", "BossIsland6/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_6.plist"},
    {"General Boltts", 20, "BossIsland7/BossIdleAnim/Boss00%02d.png", "BossIsland7/BossHitAnim.png",
     "GameplayTextures/QuestTextures/Enemies/Boss/bossIsland_7.plist"},
};

constexpr float kDamageLabelScale = 0.7f;
constexpr float kDamageLabelRise = 250.f;
// Shared by the rise and the fade, so the label has just become invisible when it is removed.
constexpr float kDamageLabelSeconds = 0.5f;

}  // namespace

const Enemy::Look* Enemy::lookOf(int id) {
    return isEnemyId(id) ? &kLooks[id] : nullptr;
}

Enemy::~Enemy() = default;

// Meant to be called from a subclass's initVariables once it has accepted the id. The name set
// here is only the starting one; setEnemyName may replace it after the build.
void Enemy::takeLook(Enemies id, const Look& look) {
    id_ = id;
    idleFrameCount_ = look.idleFrames;
    idleFormat_ = look.idleFormat;
    hitFrame_ = look.hitFrame;
    atlas_ = look.atlas;
    name_ = look.name;
}

// Must run on a fully constructed object, since initVariables is pure virtual here and the
// subclass supplies it. A false result means the object is not usable and the factory should not
// hand it out.
bool Enemy::initEnemy(Enemies id, const engine::Vec2& spawn) {
    initVariables(id);
    spawn_ = spawn;
    // An empty atlas path is the sign that initVariables did not take a look for this id.
    if (atlas_.empty()) {
        ENGINE_LOG_ERROR("Enemy: id %d is not one of this kind of enemy", static_cast<int>(id));
        return false;
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The atlas has to be in the cache before any frame is looked up by name, here and in
    // initAnimFramesAndActions.
    cache->addSpriteFramesWithFile(atlas_);
    engine::SpriteFrame* first = cache->getSpriteFrameByName(engine::stringFormat(idleFormat_.c_str(), 1));
    if (!first || !initWithSpriteFrame(first)) {
        ENGINE_LOG_ERROR("Enemy: the first idle frame of enemy %d is not in %s", static_cast<int>(id),
                         atlas_.c_str());
        return false;
    }
    // The display comes first because initHealthBar does nothing without it. The frames must
    // likewise be collected before the animations are built, and the animations before idling
    // starts.
    createMetaDisplayLayer(spawn);
    initAnimFramesAndActions(id);
    initAnimations();
    setIdleAnimation();
    initHealthBar();
    return true;
}

// Starts from empty lists, so a repeated call does not double the frames. An idle frame missing
// from the cache is skipped, which shortens the loop but does not fail the build.
void Enemy::initAnimFramesAndActions(Enemies) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    idleFrames_.clear();
    hitFrames_.clear();
    for (int i = 1; i <= idleFrameCount_; ++i) {
        if (engine::SpriteFrame* f =
                cache->getSpriteFrameByName(engine::stringFormat(idleFormat_.c_str(), i)))
            idleFrames_.push_back(f);
    }
    if (engine::SpriteFrame* f = cache->getSpriteFrameByName(hitFrame_)) hitFrames_.push_back(f);
}

// A list without frames gives a null animation, which setIdleAnimation and setHitAnimation both
// test for. At 0.04 s a frame, a 45-frame idle loop lasts 1.8 s.
void Enemy::initAnimations() {
    idleAnimation_ = idleFrames_.empty()
                         ? nullptr
                         : engine::Animation::createWithSpriteFrames(idleFrames_, kIdleFrameDelay);
    hitAnimation_ =
        hitFrames_.empty() ? nullptr : engine::Animation::createWithSpriteFrames(hitFrames_, kHitFrameDelay);
}

void Enemy::setIdleAnimation() {
    // Ends a running hit or an earlier idle loop, so two animations never compete for the sprite's
    // frame. Damage labels run their actions on their own nodes and fly on.
    stopAllActions();
    if (idleAnimation_)
        runAction(engine::RepeatForever::create(engine::Animate::create(idleAnimation_.get())));
}

void Enemy::setHitAnimation() {
    // Without a hit frame the idle loop is left running untouched.
    if (!hitAnimation_) return;
    engine::Sequence* hit =
        engine::Sequence::create(engine::Animate::create(hitAnimation_.get()),
                                 engine::CallFunc::create([this] { setIdleAnimation(); }), nullptr);
    stopAllActions();
    runAction(hit);
}

void Enemy::createMetaDisplayLayer(const engine::Vec2& anchor) {
    display_ = EnemyDataDisplay::create(anchor);
}

void Enemy::initHealthBar() {
    if (display_) display_->initHealthBar();
}

void Enemy::initTimerBar() {
    if (display_) display_->initTimerBar();
}

void Enemy::setTimerbarPercent(float percent) {
    if (display_) display_->setTimerbarPercent(percent);
}

int Enemy::getTimerBarPercent() const {
    return display_ ? display_->getTimerBarPercent() : 0;
}

// Also refills the enemy, as current hit points are set to the new maximum. The health bar's fill
// is not touched here; it starts at 100 percent and moves in hitEnemy.
void Enemy::setHP(int hitPoints) {
    maxHP_ = static_cast<float>(hitPoints);
    currentHP_ = maxHP_;
    if (display_) display_->setHP(currentHP_);
}

int Enemy::getHP() const {
    // The largest int becomes 2147483648 as a float, which no longer fits an int, so the cast is
    // avoided from there up. Floats also hold whole numbers exactly only up to 16777216; beyond
    // that the value read back may differ slightly.
    if (maxHP_ >= 2147483647.f) return 2147483647;
    return static_cast<int>(maxHP_);
}

// With 20 points left, a strike of 50 shows -30.00 on the display, then holds the current value at
// 0, marks the enemy dead and empties the bar.
void Enemy::hitEnemy(int damage) {
    showEnemyHPLossValue(damage);
    currentHP_ -= static_cast<float>(damage);
    // The display shows the hit as dealt, overshoot and all, for the moment before the enemy goes.
    if (display_) display_->setHP(currentHP_);
    if (currentHP_ < 0.f) {
        currentHP_ = 0.f;
        dead_ = true;
    }
    if (display_ && display_->getLoadingBar()) {
        // Truncated to whole percent: 200 of 300 points gives 66. The test on the maximum avoids
        // dividing by 0 when setHP was not called or was given 0.
        const float percent =
            maxHP_ > 0.f ? static_cast<float>(static_cast<int>(currentHP_ / maxHP_ * 100.f)) : 0.f;
        display_->getLoadingBar()->setPercent(percent);
    }
    setHitAnimation();
}

void Enemy::showEnemyHPLossValue(int damage) {
    // Drawn from the same random sequence as the manager's choice of enemy, so each strike also
    // moves that sequence on.
    const long r = lrand48();
    engine::Label* label = engine::Label::createWithBMFont(kDamageFont, engine::stringFormat("%d", damage));
    if (!label) return;
    const engine::Size& size = getContentSize();
    // Scatters labels sideways so that quick strikes do not cover each other: the offset runs from
    // -15 to +14, which on a sprite 200 wide gives x from 85 to 114. The casts drop fractions to
    // keep whole coordinates.
    label->setPosition(
        static_cast<float>(static_cast<int>(size.width * 0.5f - 15.f + static_cast<float>(r % 30))),
        static_cast<float>(static_cast<int>(size.height * 2.f / 3.f)));
    label->setScale(kDamageLabelScale);
    addChild(label);
    // The rise and the fade run together; only when both are over does the callback receive the
    // label and remove it, so spent labels do not pile up as children.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(kDamageLabelSeconds, engine::Vec2(0.f, kDamageLabelRise)),
            engine::FadeOut::create(kDamageLabelSeconds), nullptr),
        engine::CallFuncN::create([this](engine::Node* node) { removeHpLossLabel(node); }), nullptr));
}

void Enemy::removeHpLossLabel(engine::Node* label) {
    if (label) label->removeFromParentAndCleanup(true);
}
