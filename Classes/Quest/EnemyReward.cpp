/*
 * Runs a reward sprite through per-frame updates and a touch listener, which work independently of
 * each other. Setting a landing only stores it; the next `step` starts the flight, places the
 * sprite by the two tweens and finally puts it on the exact landing. A touch is claimed in
 * `touchBegan` and paid out in `touchEnded`, where `collected_` makes sure that happens once.
 */
#include "Quest/EnemyReward.h"

#include "Shell/EasingBounce.h"
#include "Shell/EasingLinear.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace {
// Indexed by the value of `EnemyRewardsType`, so the order must match the enum: `kRewardFireStone`
// is 3 and picks the fourth entry.
constexpr const char* kPictures[kRewardTypeCount] = {
    "GameplayTextures/QuestTextures/ItemDrops/coin.png",
    "GameplayTextures/QuestTextures/ItemDrops/life.png",
    "GameplayTextures/QuestTextures/ItemDrops/earthStone.png",
    "GameplayTextures/QuestTextures/ItemDrops/fireStone.png",
    "GameplayTextures/QuestTextures/ItemDrops/waterStone.png",
    "GameplayTextures/QuestTextures/ItemDrops/windStone.png",
};

// `value` held so that it does not pass `target` moving from `start`.
float clampTowards(float value, float start, float target) {
    if (target >= start) return value > target ? target : value;
    return value < target ? target : value;
}
}  // namespace

const char* EnemyReward::pictureOf(EnemyRewardsType type) {
    const int index = static_cast<int>(type);
    return kPictures[index >= 0 && index < kRewardTypeCount ? index : 0];
}

EnemyReward* EnemyReward::create(EnemyRewardsType type) {
    return engine::createAutoreleased<EnemyReward>([type](EnemyReward* r) { return r->initReward(type); });
}

EnemyReward::~EnemyReward() {
    // The listener's callbacks hold a bare `this`, so it must be out of the dispatcher before the
    // reward is gone.
    if (listener_ && listener_->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool EnemyReward::initReward(EnemyRewardsType type) {
    picture_ = pictureOf(type);
    // Loading comes first, so a reward without a picture never registers for touches or updates.
    if (!initWithFile(picture_)) return false;
    // A reward rests on the ground line it lands on.
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    value_ = 1;
    type_ = type;
    registerTouches();
    scheduleUpdate();
    return true;
}

void EnemyReward::registerTouches() {
    listener_ = engine::EventListenerTouchOneByOne::createSwallowing(
        [this](engine::Touch* t) { return touchBegan(t); }, [this](engine::Touch* t) { touchEnded(t); });
    if (!listener_) return;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

bool EnemyReward::touchBegan(engine::Touch* touch) {
    if (collected_ || !isVisible()) return false;
    const engine::Node* parent = getParent();
    if (!parent) return false;
    // The bounding box is in the parent's coordinates, hence the conversion into the parent's
    // space and not the reward's own.
    return getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

void EnemyReward::touchEnded(engine::Touch*) {
    if (collected_) return;
    collected_ = true;
    // The callback may drop the scene's last hold on the reward.
    engine::RefPtr<EnemyReward> keep(this);
    // Runs before the removal, so the callback still finds the reward in its parent, at its place.
    touched_.run(static_cast<engine::Node*>(this));
    removeFromParentAndCleanup(true);
}

void EnemyReward::setLandingPosition(const engine::Vec2& target) {
    landing_ = target;
    landingSet_ = true;
}

void EnemyReward::setTouchCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector) {
    touched_ = engine::CallbackPair<engine::SEL_CallFuncN>(target, selector);
}

void EnemyReward::startProjectileTween() {
    flying_ = true;
    landed_ = false;
    elapsed_ = 0.f;
    // The start is cut to whole units but the change is not: from x 20.7 to 10 they are 20 and
    // -10.7, which would end at 9.3. The clamp in `tweenX` holds that at 10.
    startX_ = static_cast<int>(getPositionX());
    startY_ = static_cast<int>(getPositionY());
    changeX_ = landing_.x - getPositionX();
    changeY_ = landing_.y - getPositionY();
}

float EnemyReward::tweenX(float t) const {
    const float x = Linear::easeOut(t, static_cast<float>(startX_), changeX_, kFlightSeconds);
    return static_cast<float>(static_cast<int>(clampTowards(x, static_cast<float>(startX_), landing_.x)));
}

float EnemyReward::tweenY(float t) const {
    const float y = Bounce::easeOut(t, static_cast<float>(startY_), changeY_, kFlightSeconds);
    return static_cast<float>(static_cast<int>(clampTowards(y, static_cast<float>(startY_), landing_.y)));
}

void EnemyReward::step(float dt) {
    if (landingSet_ && !flying_) {
        // The landing is used once: a reward that has come down stays down.
        landingSet_ = false;
        startProjectileTween();
    }
    if (!flying_) return;
    // The step that starts a flight also counts its own time, so a first step of 0.25 s already
    // shows the reward a quarter of the way through.
    elapsed_ += dt;
    if (elapsed_ >= kFlightSeconds) {
        // Set directly because the tweens give whole units and may stop short of a fractional
        // landing.
        setPosition(landing_);
        flying_ = false;
        landed_ = true;
        return;
    }
    setPosition(tweenX(elapsed_), tweenY(elapsed_));
}
