#pragma once

/// \brief Between the RevMob front and its host bridge.
class RevmobAdapter {
public:
    /// \brief The process-wide adapter, made on first use.
    static RevmobAdapter* getInstance();

    /// \brief A rewarded video through the host.
    void PlayRewardedVideo();

private:
    RevmobAdapter() = default;
};
