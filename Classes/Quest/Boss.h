#pragma once

#include "Quest/Enemy.h"

/// \brief A general (ids 11 to 17), fought against a countdown in wall-clock seconds.
///
/// The countdown is read from the clock on every frame, so time the game spends in the background
/// counts against it; time while paused (the general's tutorial) does not. When 3 seconds or less are
/// left the time-run-out sound plays, once per general. The remaining time is not held at zero: the
/// quest scene lets the general escape once it is 0 or less.
class Boss : public Enemy {
public:
    static constexpr const char* kTimeRunOutSound = "Sounds/Quest/timeRunOut.wav";
    /// \brief Seconds left at which the time-run-out sound plays.
    static constexpr float kTimeRunOutSeconds = 3.f;

    /// \brief A general of `id` with its status display (timer gauge and presentation included) placed
    /// from `spawn`; null when `id` is not a general or its first idle frame is missing.
    static Boss* createEnemy(Enemies id, const engine::Vec2& spawn);

    /// \brief The general's look (20 idle frames each); other ids leave everything unset.
    void initVariables(Enemies id) override;
    void initTimerBar() override { Enemy::initTimerBar(); }
    int getHP() const override { return Enemy::getHP(); }

    void setScale(float scale) override { Enemy::setScale(scale); }
    void initAnimFramesAndActions(Enemies id) override { Enemy::initAnimFramesAndActions(id); }
    void initAnimations() override { Enemy::initAnimations(); }
    void setIdleAnimation() override { Enemy::setIdleAnimation(); }
    void setHitAnimation() override { Enemy::setHitAnimation(); }
    void initHealthBar() override { Enemy::initHealthBar(); }
    void hitEnemy(int damage) override { Enemy::hitEnemy(damage); }
    void setHP(int hitPoints) override { Enemy::setHP(hitPoints); }

    /// \brief Holds the countdown.
    virtual void pauseTimer();
    /// \brief Lets the countdown go on from now; the paused time is not counted.
    virtual void unPauseTimer();
    /// \brief Sets the whole countdown and the time left to `seconds`.
    virtual void setTotalLifeTimeRemaining(float seconds);

    /// \brief One frame: the countdown unless paused (the frame's own delta is not used).
    void step(float dt);
    void update(float dt) override { step(dt); }
    /// \brief Takes the wall-clock time since the last reading off the time left, updates the gauge
    /// and the countdown text, and plays the time-run-out sound once at 3 seconds.
    void calculateTimeRemaining();

    float getTotalLifeTime() const { return totalLifeTime_; }
    bool isTimerPaused() const { return timerPaused_; }
    bool hasPlayedTimeRunOutSound() const { return timeRunOutPlayed_; }

protected:
    Boss() { setEnemyType(kEnemyTypeBoss); }
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initBoss(Enemies id, const engine::Vec2& spawn);

    float totalLifeTime_ = 0.f;
    double lastStep_ = 0.0;
    bool timeRunOutPlayed_ = false;
    bool timerPaused_ = false;
};
