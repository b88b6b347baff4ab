#pragma once

#include "engine/core/Callback.h"

/// \brief The game's Facebook side: the coin reward for linking the player's account, and the link.
class FacebookHelper {
public:
    /// \brief The process-wide helper, made on first use.
    static FacebookHelper* getInstance();

    /// \brief Coins granted for linking Facebook (from the tuning data).
    virtual int getFBLoginCoinReward() const { return fbLoginCoinReward_; }
    virtual void setFBLoginCoinReward(int coins) { fbLoginCoinReward_ = coins; }

    /// \brief Links the backend user with Facebook; `onResult` on `target` (held weakly) receives
    /// true when the link and the Facebook login worked.
    void linkExistingUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult);
    /// \brief True when the player is logged into Facebook (false without a host to ask).
    bool hasLoggedIntoFacebook() const;

    virtual ~FacebookHelper() = default;

private:
    FacebookHelper() = default;

    int fbLoginCoinReward_ = 0;
};
