#pragma once

/// \brief The rating of a general's defeat by the share of its countdown left: 0 is the best, 3 the
/// worst.
enum Performance : int {
    kPerformanceBest = 0,
    kPerformanceGood = 1,
    kPerformanceFair = 2,
    kPerformanceWorst = 3,
};

/// \brief How many ratings there are.
inline constexpr int kPerformanceCount = 4;
