#pragma once

#include <climits>
#include <string>
#include <utility>

/// \brief One power-up of the catalogue: texts, coin price, unlock level and value.
class PowerUpData {
public:
    /// \brief Unlock level of a power-up the tuning data does not describe: no player reaches it.
    static constexpr int kNeverUnlocks = INT_MAX;

    /// \brief Empty texts and zero numbers.
    PowerUpData() = default;
    PowerUpData(const PowerUpData&) = default;
    PowerUpData& operator=(const PowerUpData&) = default;

    /// \brief Name from the tuning data (not shown anywhere).
    virtual std::string getPowerUpName() const { return name_; }
    virtual void setPowerUpName(std::string name) { name_ = std::move(name); }
    /// \brief Description from the tuning data (not shown anywhere).
    virtual std::string getPowerUpDescription() const { return description_; }
    virtual void setPowerUpDescription(std::string description) { description_ = std::move(description); }
    /// \brief Price in coins on the power-up purchase screen.
    virtual int getPowerUpCoinPrices() const { return coinPrice_; }
    virtual void setPowerUpCoinPrices(int price) { coinPrice_ = price; }
    /// \brief Player level from which the power-up is available.
    virtual int getPowerUpUnlockLevel() const { return unlockLevel_; }
    virtual void setPowerUpUnlockLevel(int level) { unlockLevel_ = level; }
    /// \brief Free value from the tuning data (kept, not used).
    virtual int getPowerUpValues() const { return value_; }
    virtual void setPowerUpValues(int value) { value_ = value; }

    virtual ~PowerUpData() = default;

private:
    std::string name_;
    std::string description_;
    int coinPrice_ = 0;
    int unlockLevel_ = 0;
    int value_ = 0;
};
