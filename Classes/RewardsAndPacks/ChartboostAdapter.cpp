/*
 * Passes each ad request straight on to the static functions of `ChartboostJni`.
 */
#include "RewardsAndPacks/ChartboostAdapter.h"

#include <mutex>
#include <new>

#include "RewardsAndPacks/ChartboostJni.h"

namespace {
std::mutex _cbaMutex;
ChartboostAdapter* _cbaInstance = nullptr;
}  // namespace

ChartboostAdapter* ChartboostAdapter::getInstance() {
    // Held across the check and the creation, so two threads making the first call cannot build
    // two adapters.
    std::lock_guard<std::mutex> lock(_cbaMutex);
    if (!_cbaInstance) _cbaInstance = new (std::nothrow) ChartboostAdapter();
    return _cbaInstance;
}

void ChartboostAdapter::PlayVideoInterstetial() {
    ChartboostJni::playRewardVideo();
}

void ChartboostAdapter::ShowStaticInterstetial() {
    ChartboostJni::showStaticInterstetial();
}
