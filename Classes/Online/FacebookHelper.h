#pragma once

#include <string>

#include "engine/core/Callback.h"

/// \brief The game's Facebook side: the coin reward for linking the player's account, the link itself,
/// and where profile pictures are fetched from.
class FacebookHelper {
public:
    /// \brief Where the Graph API answers when nothing else is set.
    static constexpr const char* kDefaultGraphServiceRoot = "https://graph.facebook.com/";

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

    /// \brief The Graph API's root address, ending in '/': a player's picture is the root followed by
    /// the player's id and "/picture?…".
    const std::string& getGraphServiceRoot() const { return graphServiceRoot_; }
    /// \brief Sets the root; a missing final '/' is added. Only http:// and https:// roots are taken;
    /// anything else is logged and the root kept.
    void setGraphServiceRoot(const std::string& root);

    virtual ~FacebookHelper() = default;

private:
    FacebookHelper() = default;

    int fbLoginCoinReward_ = 0;
    std::string graphServiceRoot_ = kDefaultGraphServiceRoot;
};
