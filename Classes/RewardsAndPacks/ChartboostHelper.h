#pragma once

/// \brief The game's door to Chartboost: rewarded videos that pay coins, and plain interstitials.
///
/// Asking starts nothing in the game; the coins are paid when the host reports a video watched to the
/// end, once per report. Screens showing the coin count listen for `kVideoRewardNotification`.
class ChartboostHelper {
public:
    /// \brief Coins a rewarded video pays.
    static constexpr int kVideoRewardCoins = 15;
    /// \brief Posted (no object) once the coins of a watched video are on the player's record.
    static constexpr const char* kVideoRewardNotification = "ChartboostVideoRewarded";
    /// \brief The alert shown when no video can be shown.
    static constexpr const char* kSorryTitle = "Sorry!";
    static constexpr const char* kSorryMessage =
        "A video ad is not available at the moment. Please try again later!";

    /// \brief The process-wide helper, made on first use.
    static ChartboostHelper* getInstance();

    /// \brief Asks for a rewarded video.
    void PlayVideoInterstetial();
    /// \brief Asks for a plain interstitial.
    void ShowStaticInterstetial();

    /// \brief A video was watched: the sound comes back as the switches say, `coins` are added and
    /// reported, and the record is copied to the cloud object (saved with the next save).
    void DoneShowingvideoAd(int coins);
    /// \brief No video could be shown: the "Sorry!" alert; nothing is paid.
    void InterstitialFailed();

private:
    ChartboostHelper() = default;
};
