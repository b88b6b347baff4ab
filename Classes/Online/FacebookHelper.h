#pragma once

/// \brief The game's Facebook side: the coin reward for linking the player's account.
class FacebookHelper {
public:
    /// \brief The process-wide helper, made on first use.
    static FacebookHelper* getInstance();

    /// \brief Coins granted for linking Facebook (from the tuning data).
    virtual int getFBLoginCoinReward() const { return fbLoginCoinReward_; }
    virtual void setFBLoginCoinReward(int coins) { fbLoginCoinReward_ = coins; }

    virtual ~FacebookHelper() = default;

private:
    FacebookHelper() = default;

    int fbLoginCoinReward_ = 0;
};
