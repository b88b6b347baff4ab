#pragma once

/// \brief Between the Chartboost front and its host bridge: where another ad network would plug in.
class ChartboostAdapter {
public:
    /// \brief The process-wide adapter, made on first use.
    static ChartboostAdapter* getInstance();

    /// \brief A rewarded video through the host.
    void PlayVideoInterstetial();
    /// \brief A plain interstitial through the host.
    void ShowStaticInterstetial();

private:
    ChartboostAdapter() = default;
};
