#pragma once

/// \brief Chartboost's host side: static methods of the host activity "AppActivity" that show its
/// ads, and the natives the activity calls when a rewarded video ended or could not be shown.
class ChartboostJni {
public:
    /// \brief The host class the ad methods belong to.
    static constexpr const char* kHostClass = "AppActivity";

    /// \brief Registers "AppActivity.CBVideoCallback" (a video watched to the end) and
    /// "AppActivity.CBVideoCallbackFailed" (no video to show). The application calls it at start-up.
    static void registerNativeCallbacks();

    /// \brief Asks the host for a rewarded video; nothing happens without the host method.
    static void playRewardVideo();
    /// \brief Asks the host for a plain interstitial; no answer comes back.
    static void showStaticInterstetial();
};
