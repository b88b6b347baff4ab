/*
 * Sends video requests through RevmobAdapter towards the host, and turns the host's answers into a
 * payment or an alert. The payment is added to the stock before the registered completion runs, so
 * a screen that refreshes itself there reads the new count.
 */
#include "RewardsAndPacks/RevmobHelper.h"

#include <mutex>
#include <new>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "RewardsAndPacks/RevmobAdapter.h"
#include "RewardsAndPacks/RewardArithmetic.h"
#include "engine/ui/AlertDialog.h"

namespace {
std::mutex _rmhMutex;
RevmobHelper* _rmhInstance = nullptr;
}  // namespace

RevmobHelper* RevmobHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_rmhMutex);
    if (!_rmhInstance) _rmhInstance = new (std::nothrow) RevmobHelper();
    return _rmhInstance;
}

void RevmobHelper::PlayRewardedVideo() {
    RevmobAdapter::getInstance()->PlayRewardedVideo();
}

// There is one slot, so a new registration replaces the one before it, whichever screen made it.
void RevmobHelper::setRewardCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    if (!target) {
        reward_.clear();
        return;
    }
    reward_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

// Each call pays once more; nothing here ties it to an earlier PlayRewardedVideo.
void RevmobHelper::rewardedVideoCompleted() {
    UserData* user = UserData::getInstance();
    user->setNumBombPowerUps(addReward(user->getNumBombPowerUps(), kVideoRewardBombs));
    AnalyticsManager::getInstance()->TrackEvent(kEventPowerUpSourceMeteor, "RevMob", kVideoRewardBombs);
    user->writeDataToParseUserGameObject(false);
    // A copy: the screen may register again, or clear, from inside its completion.
    engine::CallbackPair<engine::SEL_CallFunc> completion = reward_;
    completion.run();
}

void RevmobHelper::FailedToLoadInterstitial() {
    // The same words whichever network had nothing to show.
    engine::showAlert(ChartboostHelper::kSorryMessage, ChartboostHelper::kSorryTitle);
}
