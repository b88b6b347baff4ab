#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Quest/Enemies.h"
#include "Quest/EnemyDataDisplay.h"
#include "Quest/EnemyType.h"
#include "engine/actions/Animation.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Sprite.h"

namespace engine {
class SpriteFrame;
}

/// \brief One enemy on the quest's stage: its idle and hit animations, its hit points and the status
/// display the quest scene shows for it.
///
/// Built by the factories of `NormalEnemy` and `Boss` from the enemy's built-in look (atlas, idle frames,
/// hit frame, name); the enemies manager then gives it the hit points and name of its tuning record.
/// A hit lowers the current hit points (never below 0) and plays the hit frame before the idle
/// animation resumes; the enemy counts as beaten once its current hit points are 0 or less.
class Enemy : public engine::Sprite {
public:
    /// \brief The damage label's font.
    static constexpr const char* kDamageFont = "Fonts/twcen/tw3.fnt";
    /// \brief Seconds per idle frame and for the hit frame.
    static constexpr float kIdleFrameDelay = 0.04f;
    static constexpr float kHitFrameDelay = 0.01f;

    /// \brief An enemy's built-in look and name, by id.
    struct Look {
        const char* name;
        int idleFrames;
        const char* idleFormat;  // takes the frame number, 1 to `idleFrames`
        const char* hitFrame;
        const char* atlas;
    };
    /// \brief The look of an id; null outside 0 to 17.
    static const Look* lookOf(int id);

    ~Enemy() override;

    /// \brief Sets the share of a general's countdown left, in percent, on the status display.
    virtual void setTimerbarPercent(float percent);
    /// \brief Takes the built-in look and name of `id` (each kind of enemy its own ids).
    virtual void initVariables(Enemies id) = 0;
    /// \brief Collects the idle frames and the hit frame from the frame cache.
    virtual void initAnimFramesAndActions(Enemies id);
    /// \brief Builds the idle animation (repeated forever) and the hit animation (played once).
    virtual void initAnimations();
    /// \brief Stops every action and runs the idle animation.
    virtual void setIdleAnimation();
    /// \brief Plays the hit frame, then goes back to idle.
    virtual void setHitAnimation();
    /// \brief Adds the health bar to the status display.
    virtual void initHealthBar();
    /// \brief Adds the timer gauge and the general's presentation to the status display (generals).
    virtual void initTimerBar();
    /// \brief Removes a damage label once its flight is over.
    virtual void removeHpLossLabel(engine::Node* label);
    virtual bool getIsDead() const { return dead_; }
    virtual void setIsDead(bool dead) { dead_ = dead; }
    virtual float getcurrentHP() const { return currentHP_; }
    virtual void setcurrentHP(float hitPoints) { currentHP_ = hitPoints; }
    virtual EnemyType getEnemyType() const { return type_; }
    virtual void setEnemyType(EnemyType type) { type_ = type; }
    /// \brief Seconds left on a general's countdown (may go below 0).
    virtual float getLifeTimeRemaining() const { return lifeTimeRemaining_; }
    virtual void setLifeTimeRemaining(float seconds) { lifeTimeRemaining_ = seconds; }
    virtual std::string getEnemyName() const { return name_; }
    virtual void setEnemyName(std::string name) { name_ = std::move(name); }
    /// \brief One strike: the damage label, hit points down (held at 0), health bar, hit animation.
    virtual void hitEnemy(int damage);
    /// \brief Maximum and current hit points both become `hitPoints`.
    virtual void setHP(int hitPoints);
    /// \brief The maximum hit points, truncated.
    virtual int getHP() const;
    /// \brief The share of a general's countdown left, in whole percent, as the rating reads it.
    virtual int getTimerBarPercent() const;
    /// \brief Makes the status display, placed from `anchor`, and keeps it.
    virtual void createMetaDisplayLayer(const engine::Vec2& anchor);
    virtual EnemyDataDisplay* getMetaDisplayLayer() const { return display_.get(); }
    /// \brief A label with the damage dealt, rising and fading over half a second.
    virtual void showEnemyHPLossValue(int damage);

    void setScale(float scale) override { engine::Sprite::setScale(scale); }

    /// \brief The id this enemy was built as.
    Enemies getEnemyId() const { return id_; }
    float getMaxHP() const { return maxHP_; }
    /// \brief The spawn point given at creation.
    const engine::Vec2& getSpawnPoint() const { return spawn_; }

protected:
    Enemy() = default;
    /// \brief The common build: look, first idle frame (false when it is missing), status display,
    /// animations, idle, health bar.
    bool initEnemy(Enemies id, const engine::Vec2& spawn);
    /// \brief Copies `look` into the fields (frame count, formats, atlas, built-in name).
    void takeLook(Enemies id, const Look& look);

    Enemies id_ = kEnemyPottedPlantDemon;
    engine::Vec2 spawn_;
    int idleFrameCount_ = 0;
    std::string idleFormat_;
    std::string hitFrame_;
    std::string atlas_;
    std::vector<engine::SpriteFrame*> idleFrames_;
    std::vector<engine::SpriteFrame*> hitFrames_;
    engine::RefPtr<engine::Animation> idleAnimation_;
    engine::RefPtr<engine::Animation> hitAnimation_;
    engine::RefPtr<EnemyDataDisplay> display_;
    float maxHP_ = 0.f;
    float currentHP_ = 0.f;
    bool dead_ = false;
    EnemyType type_ = kEnemyTypeNormal;
    float lifeTimeRemaining_ = 0.f;
    std::string name_;
};
