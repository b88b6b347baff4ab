#pragma once

#include <json/value.h>

/// \brief The global switches of the tuning data ("GameUtils" section): the forced-update flag and the
/// Facebook login reward.
class GameUtils {
public:
    /// \brief The process-wide switches, made on first use.
    static GameUtils* getInstance();

    /// \brief Reads the "GameUtils" section: hands the Facebook reward on and raises the forced-update
    /// flag when this build is at or below the last version that must update.
    static void initGameUtilDataFromGameData(Json::Value section);

    /// \brief True once a delivery said this build must update; never cleared.
    virtual bool getForceUpdateStatus() const { return forceUpdate_; }
    virtual void setForceUpdateStatus(bool force) { forceUpdate_ = force; }
    /// \brief Coins for linking Facebook, as delivered.
    virtual int getFacebookLoginRewards() const { return facebookLoginReward_; }
    virtual void setFacebookLoginRewards(int coins) { facebookLoginReward_ = coins; }

    virtual ~GameUtils() = default;

    /// \brief Test use only: back to a fresh start (no forced update, no reward).
    static void resetForTests();

private:
    GameUtils() = default;

    bool forceUpdate_ = false;
    int facebookLoginReward_ = 0;
};
