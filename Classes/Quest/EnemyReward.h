#pragma once

#include "Quest/EnemyRewardsType.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Sprite.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

/// \brief One reward a defeated general drops: it flies for a second from where it is made to a spot
/// on the ground (straight across, bouncing down) and is collected when the player touches it, in the
/// air or on the ground.
///
/// A touch that begins inside the reward is the reward's; when it ends the touch callback is called
/// with the reward, which then removes itself from its parent.
class EnemyReward : public engine::Sprite {
public:
    /// \brief Seconds a flight takes.
    static constexpr float kFlightSeconds = 1.f;

    /// \brief The picture of a kind ("GameplayTextures/QuestTextures/ItemDrops/coin.png" …); the coin's
    /// for a kind outside the six.
    static const char* pictureOf(EnemyRewardsType type);

    /// \brief A reward of `type` worth 1, waiting for a landing; null when its picture cannot be made.
    static EnemyReward* create(EnemyRewardsType type);
    ~EnemyReward() override;

    virtual int getValue() const { return value_; }
    virtual void setValue(int value) { value_ = value; }
    virtual EnemyRewardsType getRewardType() const { return type_; }
    virtual void setRewardType(EnemyRewardsType type) { type_ = type; }

    /// \brief Where the reward lands; the flight starts on the next step.
    void setLandingPosition(const engine::Vec2& target);
    /// \brief Who hears of the collection: `selector` on `target` with the reward (held weakly).
    void setTouchCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector);
    /// \brief Starts the flight from the current position to the landing.
    void startProjectileTween();
    /// \brief One frame of the flight.
    void step(float dt);
    void update(float dt) override { step(dt); }
    /// \brief x after `t` seconds of flight: linear, never past the landing.
    float tweenX(float t) const;
    /// \brief y after `t` seconds of flight: bouncing down, never past the landing.
    float tweenY(float t) const;

    const engine::Vec2& getLandingPosition() const { return landing_; }
    bool isLandingSet() const { return landingSet_; }
    bool isFlying() const { return flying_; }
    /// \brief True once the flight has ended and the reward rests on its landing.
    bool hasLanded() const { return landed_; }
    /// \brief True once a touch has collected it.
    bool isCollected() const { return collected_; }

protected:
    EnemyReward() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initReward(EnemyRewardsType type);
    void registerTouches();
    bool touchBegan(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);

    const char* picture_ = nullptr;
    int value_ = 1;
    EnemyRewardsType type_ = kRewardCoins;
    int startX_ = 0;
    int startY_ = 0;
    float changeX_ = 0.f;
    float changeY_ = 0.f;
    engine::Vec2 landing_;
    bool landingSet_ = false;
    bool flying_ = false;
    bool landed_ = false;
    bool collected_ = false;
    float elapsed_ = 0.f;
    engine::CallbackPair<engine::SEL_CallFuncN> touched_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
