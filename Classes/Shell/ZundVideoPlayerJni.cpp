#include "Shell/ZundVideoPlayerJni.h"

#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostMethodInfo.h"

void ZundVideoPlayerJni::playVideo(const std::string& name, const std::string&) {
    engine::HostMethodInfo info;
    engine::HostBridge* bridge = engine::HostBridge::getInstance();
    // No player on the host: the game goes on without its movie.
    if (!bridge->getStaticMethodInfo(info, kHostClass, kOpenVideoMethod, kOpenVideoSignature)) {
        ENGINE_LOG_INFO("video player: the host plays no movies; \"%s\" skipped", name.c_str());
        return;
    }
    bridge->callStaticVoidMethod(info, name);
}

void ZundVideoPlayerJni::registerNativeCallbacks() {
    engine::HostBridge::getInstance()->registerNative(kVideoCallbackNative, [](const auto&) {
        if (ZundVideoPlayer* player = sharedVideoPlayer()) player->videoFinishedCallback();
        // Whoever wants to know (the loading scene) hears it by name.
        engine::NotificationCenter::getInstance()->postNotification(kVideoFinishedNotification);
    });
}
