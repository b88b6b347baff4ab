/*
 * Adds a real-time countdown to the ordinary enemy behaviour. Each unpaused frame takes the
 * seconds since `lastStep_` off the time left, then refreshes the gauge and text and checks for
 * the warning sound. Code that starts or resumes the countdown must renew `lastStep_` first, or
 * the idle time is charged too.
 */
#include "Quest/Boss.h"

#include "Quest/EnemyDataDisplay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

Boss* Boss::createEnemy(Enemies id, const engine::Vec2& spawn) {
    return engine::createAutoreleased<Boss>([id, &spawn](Boss* b) { return b->initBoss(id, spawn); });
}

bool Boss::initBoss(Enemies id, const engine::Vec2& spawn) {
    if (!initEnemy(id, spawn)) return false;
    initTimerBar();
    // The banner carries the general's own name, whatever the tuning data calls it later.
    if (display_) display_->setEnemyName(getEnemyName());
    // Left at 0, the first frame would subtract the clock's whole reading.
    lastStep_ = engine::Clock::nowSeconds();
    scheduleUpdate();
    return true;
}

void Boss::initVariables(Enemies id) {
    if (!isGeneralId(static_cast<int>(id))) return;
    takeLook(id, *lookOf(static_cast<int>(id)));
}

void Boss::setTotalLifeTimeRemaining(float seconds) {
    totalLifeTime_ = seconds;
    setLifeTimeRemaining(seconds);
}

void Boss::pauseTimer() {
    timerPaused_ = true;
}

void Boss::unPauseTimer() {
    timerPaused_ = false;
    // Paused at 10 s and resumed at 25 s, the 15 s between are skipped.
    lastStep_ = engine::Clock::nowSeconds();
}

void Boss::step(float) {
    if (!timerPaused_) calculateTimeRemaining();
}

void Boss::calculateTimeRemaining() {
    const double now = engine::Clock::nowSeconds();
    if (now != lastStep_) {
        setLifeTimeRemaining(getLifeTimeRemaining() - static_cast<float>(now - lastStep_));
        // With 12 of 30 seconds left the gauge shows 40 percent.
        lastStep_ = now;
        // A general without a countdown has nothing left to rate.
        setTimerbarPercent(totalLifeTime_ > 0.f ? getLifeTimeRemaining() / totalLifeTime_ * 100.f : 0.f);
    }
    if (display_)
        display_->setTimeRemaining(
            engine::stringFormat("%.1fs", static_cast<double>(getLifeTimeRemaining())));
    if (getLifeTimeRemaining() <= kTimeRunOutSeconds && !timeRunOutPlayed_) {
        // Never reset here, so setting a longer time later does not bring the sound back.
        timeRunOutPlayed_ = true;
        engine::AudioEngine::getInstance()->playEffect(kTimeRunOutSound);
    }
}
