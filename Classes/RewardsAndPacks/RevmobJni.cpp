/*
 * Links the host activity and RevmobHelper in both directions: two registered natives carry the
 * host's answers in, and a static method call carries the request out. The natives have to be
 * registered before a video's answer can reach the helper.
 */
#include "RewardsAndPacks/RevmobJni.h"

#include "RewardsAndPacks/RevmobHelper.h"
#include "engine/host/HostBridge.h"

void RevmobJni::registerNativeCallbacks() {
    engine::HostBridge* host = engine::HostBridge::getInstance();
    host->registerNative("AppActivity.RMVideoCallback", [](const std::vector<engine::HostValue>&) {
        RevmobHelper::getInstance()->rewardedVideoCompleted();
    });
    host->registerNative("AppActivity.RMVideoFailedCallback", [](const std::vector<engine::HostValue>&) {
        RevmobHelper::getInstance()->FailedToLoadInterstitial();
    });
}

void RevmobJni::playRevMobRewardVideo() {
    engine::HostBridge* host = engine::HostBridge::getInstance();
    engine::HostMethodInfo info;
    // "()V" is the JNI signature of a method that takes nothing and returns nothing.
    if (!host->getStaticMethodInfo(info, kHostClass, "ShowRevMobRewardedVideo", "()V")) return;
    host->callStaticVoidMethod(info);
}
