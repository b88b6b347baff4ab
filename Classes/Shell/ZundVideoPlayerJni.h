#pragma once

#include <string>

#include "Shell/ZundVideoPlayer.h"

/// \brief The intro movie played by the host activity: `AppActivity.openVideo(name)`; the extension is
/// the host's business. A host without the method plays nothing.
///
/// The host's movie player reports the end of a movie through the native "AppActivity.videoCallback",
/// which `registerNativeCallbacks` installs; the game then posts "videoFinishedCallback".
class ZundVideoPlayerJni : public ZundVideoPlayer {
public:
    /// \brief The host class and method that play a movie.
    static constexpr const char* kHostClass = "AppActivity";
    static constexpr const char* kOpenVideoMethod = "openVideo";
    static constexpr const char* kOpenVideoSignature = "(Ljava/lang/String;)V";
    /// \brief The native the host calls when a movie has ended.
    static constexpr const char* kVideoCallbackNative = "AppActivity.videoCallback";

    ZundVideoPlayerJni() = default;
    void playVideo(const std::string& name, const std::string& extension) override;
    void videoFinishedCallback() override {}

    /// \brief Installs the end-of-movie native on the host bridge (the delegate does it at launch).
    static void registerNativeCallbacks();
};
