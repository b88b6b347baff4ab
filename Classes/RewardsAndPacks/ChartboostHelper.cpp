/*
 * Sends ad requests down through the adapter and handles the two results the host reports for a
 * video. A watched video brings the sound back, pays the coins, copies the record and notifies
 * last, so observers find the new total in place.
 */
#include "RewardsAndPacks/ChartboostHelper.h"

#include <mutex>
#include <new>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/ChartboostAdapter.h"
#include "RewardsAndPacks/RewardArithmetic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/AlertDialog.h"

namespace {
std::mutex _cbhMutex;
ChartboostHelper* _cbhInstance = nullptr;
}  // namespace

ChartboostHelper* ChartboostHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_cbhMutex);
    if (!_cbhInstance) _cbhInstance = new (std::nothrow) ChartboostHelper();
    return _cbhInstance;
}

void ChartboostHelper::PlayVideoInterstetial() {
    ChartboostAdapter::getInstance()->PlayVideoInterstetial();
}

void ChartboostHelper::ShowStaticInterstetial() {
    ChartboostAdapter::getInstance()->ShowStaticInterstetial();
}

void ChartboostHelper::DoneShowingvideoAd(int coins) {
    UserData* user = UserData::getInstance();
    // The video had the sound to itself; the game's comes back as the player set it.
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // Each volume comes from its switch alone, full or silent; no level from before the video is
    // kept.
    audio->setBackgroundMusicVolume(user->getBgmStatus() ? 1.f : 0.f);
    audio->setEffectsVolume(user->getSfxStatus() ? 1.f : 0.f);

    // Must come before the record is copied below, or the copy would lack these coins.
    user->setCoinCount(addReward(user->getCoinCount(), coins));
    // One event per video watched, whatever it paid.
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "Chartboost", 1);
    // With false the copy waits for a later save, unlike the true `IAPHelper` passes to save a
    // purchase at once.
    user->writeDataToParseUserGameObject(false);
    engine::NotificationCenter::getInstance()->postNotification(kVideoRewardNotification);
}

void ChartboostHelper::InterstitialFailed() {
    engine::showAlert(kSorryMessage, kSorryTitle);
}
