#pragma once

#include "Quest/Enemy.h"

/// \brief An ordinary enemy (ids 0 to 10): no countdown, nothing dropped.
class NormalEnemy : public Enemy {
public:
    /// \brief An enemy of `id` with its status display placed from `spawn`; null when `id` is not an
    /// ordinary enemy or its first idle frame is missing.
    static NormalEnemy* createEnemy(Enemies id, const engine::Vec2& spawn);

    /// \brief The ordinary enemy's look; ids above 10 leave everything unset.
    void initVariables(Enemies id) override;

    void setScale(float scale) override { Enemy::setScale(scale); }
    void initAnimFramesAndActions(Enemies id) override { Enemy::initAnimFramesAndActions(id); }
    void initAnimations() override { Enemy::initAnimations(); }
    void setIdleAnimation() override { Enemy::setIdleAnimation(); }
    void setHitAnimation() override { Enemy::setHitAnimation(); }
    void initHealthBar() override { Enemy::initHealthBar(); }
    void hitEnemy(int damage) override { Enemy::hitEnemy(damage); }
    void setHP(int hitPoints) override { Enemy::setHP(hitPoints); }

protected:
    NormalEnemy() { setEnemyType(kEnemyTypeNormal); }
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);
};
