#pragma once

/// \brief The kinds of reward a defeated general drops.
enum EnemyRewardsType : int {
    kRewardCoins = 0,
    kRewardLife = 1,
    kRewardEarthStone = 2,
    kRewardFireStone = 3,
    kRewardWaterStone = 4,
    kRewardWindStone = 5,
};

/// \brief How many reward kinds there are.
inline constexpr int kRewardTypeCount = 6;
