#pragma once

#include <array>

#include "Quest/Performance.h"

/// \brief What one stage's general drops: coins by rating, the rating brackets, the value of one
/// dropped coin, and the rare stones added for a best-rated defeat.
class EnemyRewardData {
public:
    /// \brief No coins, every bracket 0, coin value 0, no stones.
    EnemyRewardData() {
        coins_.fill(0);
        brackets_.fill(0);
    }
    EnemyRewardData(const EnemyRewardData&) = default;
    EnemyRewardData& operator=(const EnemyRewardData&) = default;
    virtual ~EnemyRewardData() = default;

    /// \brief Value of one dropped coin.
    virtual int getSingleCoinValue() const { return singleCoinValue_; }
    virtual void setSingleCoinValue(int value) { singleCoinValue_ = value; }
    /// \brief Rare stones added for a best-rated defeat.
    virtual int getRareMateriaCount() const { return rareMateriaCount_; }
    virtual void setRareMateriaCount(int count) { rareMateriaCount_ = count; }

    /// \brief Coins for a defeat rated `rating`; 0 outside the four ratings.
    int getCoinsForPerformance(int rating) const {
        return rating >= 0 && rating < kPerformanceCount ? coins_[static_cast<size_t>(rating)] : 0;
    }
    void setCoinsForPerformance(int rating, int coins) {
        if (rating >= 0 && rating < kPerformanceCount) coins_[static_cast<size_t>(rating)] = coins;
    }
    /// \brief The bracket of `rating`: a defeat is rated `rating` when more percent of the countdown is
    /// left than this (and not rated better). 100 outside the four ratings, which nothing passes.
    int getRatingBracket(int rating) const {
        return rating >= 0 && rating < kPerformanceCount ? brackets_[static_cast<size_t>(rating)] : 100;
    }
    void setRatingBracket(int rating, int percent) {
        if (rating >= 0 && rating < kPerformanceCount) brackets_[static_cast<size_t>(rating)] = percent;
    }

private:
    std::array<int, kPerformanceCount> coins_;
    std::array<int, kPerformanceCount> brackets_;
    int singleCoinValue_ = 0;
    int rareMateriaCount_ = 0;
};
