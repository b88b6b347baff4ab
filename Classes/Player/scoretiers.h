#pragma once

/// \brief The band of a player's grand total; each band has its own push channel
/// ("SCORE_TIER_1" to "SCORE_TIER_3").
enum scoretiers : int {
    kScoreTierStarter = 0,  ///< Up to 9,999 points.
    kScoreTierRegular = 1,  ///< 10,000 to 999,999 points.
    kScoreTierVeteran = 2,  ///< 1,000,000 points and above.
};
