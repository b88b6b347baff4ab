#pragma once

/// \brief RevMob's host side: the host activity's rewarded-video method and the natives it calls back.
class RevmobJni {
public:
    /// \brief The host class the ad method belongs to.
    static constexpr const char* kHostClass = "AppActivity";

    /// \brief Registers "AppActivity.RMVideoCallback" (a video watched to the end) and
    /// "AppActivity.RMVideoFailedCallback" (no video to show). The application calls it at start-up.
    static void registerNativeCallbacks();

    /// \brief Asks the host for a RevMob rewarded video; nothing happens without the host method.
    static void playRevMobRewardVideo();
};
