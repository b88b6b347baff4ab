#pragma once

#include "engine/core/Callback.h"

/// \brief The game's door to RevMob: rewarded videos that pay meteor power-ups.
///
/// A screen that shows the stock registers a completion to refresh it; the completion's target is held
/// weakly, so a screen destroyed without clearing its registration is simply not called.
class RevmobHelper {
public:
    /// \brief Meteor power-ups a rewarded video pays.
    static constexpr int kVideoRewardBombs = 2;

    /// \brief The process-wide helper, made on first use.
    static RevmobHelper* getInstance();

    /// \brief Asks for a rewarded video.
    void PlayRewardedVideo();
    /// \brief Registers what runs after a reward has been paid; a null target clears it.
    void setRewardCallback(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief True while a completion is registered with a live target.
    bool hasRewardCallback() const { return reward_.isSet(); }

    /// \brief A video was watched: two meteors, reported, copied to the cloud object, then the
    /// registered completion.
    void rewardedVideoCompleted();
    /// \brief No video could be shown: the "Sorry!" alert; nothing is paid.
    void FailedToLoadInterstitial();

private:
    RevmobHelper() = default;

    engine::CallbackPair<engine::SEL_CallFunc> reward_;
};
