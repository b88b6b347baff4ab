#pragma once

#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

/// \brief Ten coins flying from the middle of the window to the coin counter at the top left, one
/// coin sound each; the node takes itself away once the last coin is in.
///
/// The flight starts as soon as the node is made and runs once it is on the running scene.
class CoinCollect : public engine::Sprite {
public:
    /// \brief How many coins fly.
    static constexpr int kCoinCount = 10;
    /// \brief The atlas and the frame of one coin.
    static constexpr const char* kAtlas = "GameplayTextures/CommonTextures.plist";
    static constexpr const char* kCoinFrame = "CommonTextures/coin.png";
    static constexpr const char* kCoinSound = "SFX/coinSFX.wav";

    /// \brief A node with its ten coins already on their way.
    static CoinCollect* create();
    bool init() override;

    /// \brief Called once, when every coin has arrived (the target is held weakly).
    void setAnimationFinishCallback(engine::Ref* target, engine::SEL_CallFunc selector);

    /// \brief Coins that have reached the counter so far.
    int getCoinsArrived() const { return coinsArrived_; }

protected:
    CoinCollect() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void initCoinAnimation();
    void coinArrived();

    engine::CallbackPair<engine::SEL_CallFunc> finished_;
    int coinsArrived_ = 0;
};
