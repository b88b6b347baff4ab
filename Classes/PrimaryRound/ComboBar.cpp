/*
 * Draws a meter whose fill is the horizontal scale of one sprite, 0 for empty and 1 for full.
 * SetPercentage only stores a goal, except that a full value fills the bar at once; the per-frame
 * update then closes the gap or counts down the hold.
 */
#include "PrimaryRound/ComboBar.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
constexpr const char* kAtlas = "GameplayTextures/CommonTextures.plist";
constexpr const char* kBackgroundFrame = "CommonTextures/comboBarBG.png";
constexpr const char* kBarFrame = "CommonTextures/comboBar.png";
constexpr const char* kCoinFrame = "CommonTextures/combobarCoin.png";
constexpr int kFullHoldFrames = 30;
constexpr float kScalePerFrame = 0.005f;  // half a percentage point
constexpr float kCloseEnough = 0.1f;      // percent
}  // namespace

ComboBar* ComboBar::create() {
    return engine::createAutoreleased<ComboBar>([](ComboBar* bar) { return bar->initComboBar(); });
}

bool ComboBar::initComboBar() {
    if (!init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    background_ = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    bar_ = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    coinIcon_ = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
    if (!background_ || !bar_ || !coinIcon_) {
        ENGINE_LOG_ERROR("ComboBar: could not make its sprites");
        return false;
    }
    const engine::Vec2 middleLeft(0.f, 0.5f);
    background_->setAnchorPoint(middleLeft);
    background_->setPosition(0, 0);
    addChild(background_);

    // The fill sits inside the frame's channel, right of the coin.
    bar_->setAnchorPoint(middleLeft);
    bar_->setPosition(42, background_->getContentSize().height / 2 - 19);
    // With the anchor at its left edge, the fill starts empty and grows to the right.
    bar_->setScaleX(0.f);
    addChild(bar_);

    coinIcon_->setAnchorPoint(middleLeft);
    coinIcon_->setPosition(0, 0);
    addChild(coinIcon_);

    scheduleUpdate();
    return true;
}

void ComboBar::SetPercentage(float percent) {
    target_ = percent;
    // Further full values during a hold do not restart its countdown. Once it has run out, the
    // next one begins a new hold.
    if (percent >= 100.f && hold_ == 0) {
        bar_->setScaleX(1.f);
        hold_ = kFullHoldFrames;
    }
}

float ComboBar::getDisplayedPercentage() const {
    return bar_->getScaleX() * 100.f;
}

void ComboBar::update(float /*dt*/) {
    const float scale = bar_->getScaleX();
    // A lower goal set during the hold is kept but not followed until the count reaches 0.
    // Draining from 100 to 40 then takes 60 / 0.5 = 120 frames.
    if (hold_ > 0 && scale > 0.99f) {
        --hold_;
        return;
    }
    const float gap = target_ - scale * 100.f;
    if (std::fabs(gap) <= kCloseEnough) return;
    // Never step past the value: a value between two half-point steps would otherwise make the bar
    // shiver back and forth every frame.
    const float move = std::fmin(kScalePerFrame, std::fabs(gap) / 100.f);
    bar_->setScaleX(gap > 0 ? scale + move : scale - move);
}
