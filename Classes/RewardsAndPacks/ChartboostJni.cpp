/*
 * Links the ads to the host activity in both directions: requests go out as static methods looked
 * up by name, and video results come back through two natives that hand over to
 * `ChartboostHelper`.
 */
#include "RewardsAndPacks/ChartboostJni.h"

#include "RewardsAndPacks/ChartboostHelper.h"
#include "engine/host/HostBridge.h"

namespace {

// One signature serves both ad methods, as neither takes an argument or returns a value.
void callHost(const char* method) {
    engine::HostMethodInfo info;
    // A host without the method shows no ad and no message.
    if (!engine::HostBridge::getInstance()->getStaticMethodInfo(info, ChartboostJni::kHostClass, method,
                                                                "()V"))
        return;
    engine::HostBridge::getInstance()->callStaticVoidMethod(info);
}

}  // namespace

void ChartboostJni::registerNativeCallbacks() {
    engine::HostBridge* host = engine::HostBridge::getInstance();
    host->registerNative("AppActivity.CBVideoCallback", [](const std::vector<engine::HostValue>&) {
        // The host's arguments are ignored, so every report pays the same 15 coins.
        ChartboostHelper::getInstance()->DoneShowingvideoAd(ChartboostHelper::kVideoRewardCoins);
    });
    host->registerNative("AppActivity.CBVideoCallbackFailed", [](const std::vector<engine::HostValue>&) {
        ChartboostHelper::getInstance()->InterstitialFailed();
    });
}

void ChartboostJni::playRewardVideo() {
    callHost("playChartBoostRewardVideo");
}

void ChartboostJni::showStaticInterstetial() {
    callHost("showChartBoostInterstetial");
}
