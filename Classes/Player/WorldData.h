#pragma once

#include <climits>

/// \brief What opens one world and how its general grows in repeat fights.
class WorldData {
public:
    /// \brief Level, coin price or defeat count of a world the tuning data does not describe: out of
    /// reach, so such a world stays shut rather than opening for free.
    static constexpr int kOutOfReach = INT_MAX;

    /// \brief All fields zero.
    WorldData() = default;
    WorldData(int unlockLevel, int unlockCoins, int unlockBossKills, int bossRepeatXPIncPercent)
        : unlockLevel_(unlockLevel),
          unlockCoins_(unlockCoins),
          unlockBossKills_(unlockBossKills),
          bossRepeatXPIncPercent_(bossRepeatXPIncPercent) {}
    WorldData(const WorldData&) = default;
    WorldData& operator=(const WorldData&) = default;

    /// \brief Player level that opens the world.
    virtual int getWorldUnlockLevel() const { return unlockLevel_; }
    virtual void setWorldUnlockLevel(int level) { unlockLevel_ = level; }
    /// \brief Coins that open the world ahead of time.
    virtual int getWorldUnlockCoins() const { return unlockCoins_; }
    virtual void setWorldUnlockCoins(int coins) { unlockCoins_ = coins; }
    /// \brief General defeats in this world before the next one can open.
    virtual int getWorldUnlockBossKills() const { return unlockBossKills_; }
    virtual void setWorldUnlockBossKills(int kills) { unlockBossKills_ = kills; }
    /// \brief Percent the general's hit points grow per earlier defeat.
    virtual int getBossRepeatXPIncPercent() const { return bossRepeatXPIncPercent_; }
    virtual void setBossRepeatXPIncPercent(int percent) { bossRepeatXPIncPercent_ = percent; }

    virtual ~WorldData() = default;

    /// \brief The entry used for a world the data left out.
    static WorldData outOfReach() { return WorldData(kOutOfReach, kOutOfReach, kOutOfReach, 0); }

private:
    int unlockLevel_ = 0;
    int unlockCoins_ = 0;
    int unlockBossKills_ = 0;
    int bossRepeatXPIncPercent_ = 0;
};
