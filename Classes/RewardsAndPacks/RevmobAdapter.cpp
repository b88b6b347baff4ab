/*
 * Hands a rewarded-video request on to RevmobJni through a single adapter, made under a lock so
 * that simultaneous first calls cannot create two.
 */
#include "RewardsAndPacks/RevmobAdapter.h"

#include <mutex>
#include <new>

#include "RewardsAndPacks/RevmobJni.h"

namespace {
std::mutex _rmaMutex;
RevmobAdapter* _rmaInstance = nullptr;
}  // namespace

RevmobAdapter* RevmobAdapter::getInstance() {
    std::lock_guard<std::mutex> lock(_rmaMutex);
    if (!_rmaInstance) _rmaInstance = new (std::nothrow) RevmobAdapter();
    return _rmaInstance;
}

void RevmobAdapter::PlayRewardedVideo() {
    RevmobJni::playRevMobRewardVideo();
}
