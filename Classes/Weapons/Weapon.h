#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Weapons/Weapons.h"

namespace engine {
class Node;
}

/// \brief One weapon: its definition from the tuning data (name, description, damage per strike at
/// each upgrade level, Materia cost of forging and of each upgrade) and the player's state of it
/// (forged or not, upgrade level).
///
/// Cost lists hold four entries, one per row: row 0 is the cost of forging, row k (1 to 3) the cost of
/// the upgrade that reaches level k. The damage per strike is always the damage-by-level entry of the
/// current upgrade level once a level has been set.
class Weapon {
public:
    /// \brief Highest upgrade level.
    static constexpr int kMaxUpgradeLevel = 3;
    /// \brief Rows of a cost list: forging and the three upgrades.
    static constexpr int kCostRows = 4;
    /// \brief The Materia kinds a weapon costs, in the order of the fields.
    enum MateriaKind : int { kCopper, kSilver, kGold, kPlatinum, kEarth, kFire, kWind, kWater };
    static constexpr int kMateriaKindCount = 8;
    using CostList = std::vector<int>;

    /// \brief Level 0, damage 1, weapon 0, empty texts, unlock level 1, not forged, no damage table,
    /// every cost 0.
    Weapon();
    Weapon(const Weapon&) = default;
    Weapon& operator=(const Weapon&) = default;
    virtual ~Weapon() = default;

    virtual Weapons getWeaponID() const { return weaponId_; }
    virtual void setWeaponID(Weapons id) { weaponId_ = id; }
    /// \brief The name; also the weapon's key in the stored weapons text.
    virtual std::string getWeaponName() const { return name_; }
    virtual void setWeaponName(std::string name) { name_ = std::move(name); }
    virtual std::string getWeaponDescription() const { return description_; }
    virtual void setWeaponDescription(std::string text) { description_ = std::move(text); }
    /// \brief Unlock level from the tuning data; kept, no rule reads it.
    virtual int getWeaponUnlockLevel() const { return unlockLevel_; }
    virtual void setWeaponUnlockLevel(int level) { unlockLevel_ = level; }
    virtual bool getIsWeaponForged() const { return forged_; }
    virtual void setIsWeaponForged(bool forged) { forged_ = forged; }
    /// \brief Damage per strike by upgrade level (a copy).
    virtual std::vector<int> getWeaponUpgradeDPS() const { return damageByLevel_; }
    virtual void setWeaponUpgradeDPS(std::vector<int> damage) { damageByLevel_ = std::move(damage); }
    virtual CostList getCopperNeededToUpgrade() const { return costs_[kCopper]; }
    virtual void setCopperNeededToUpgrade(CostList list) { setCostList(kCopper, std::move(list)); }
    virtual CostList getSilverNeededToUpgrade() const { return costs_[kSilver]; }
    virtual void setSilverNeededToUpgrade(CostList list) { setCostList(kSilver, std::move(list)); }
    virtual CostList getGoldNeededToUpgrade() const { return costs_[kGold]; }
    virtual void setGoldNeededToUpgrade(CostList list) { setCostList(kGold, std::move(list)); }
    virtual CostList getPlatinumNeededToUpgrade() const { return costs_[kPlatinum]; }
    virtual void setPlatinumNeededToUpgrade(CostList list) { setCostList(kPlatinum, std::move(list)); }
    virtual CostList getEarthNeededToUpgrade() const { return costs_[kEarth]; }
    virtual void setEarthNeededToUpgrade(CostList list) { setCostList(kEarth, std::move(list)); }
    virtual CostList getFireNeededToUpgrade() const { return costs_[kFire]; }
    virtual void setFireNeededToUpgrade(CostList list) { setCostList(kFire, std::move(list)); }
    virtual CostList getWindNeededToUpgrade() const { return costs_[kWind]; }
    virtual void setWindNeededToUpgrade(CostList list) { setCostList(kWind, std::move(list)); }
    virtual CostList getWaterNeededToUpgrade() const { return costs_[kWater]; }
    virtual void setWaterNeededToUpgrade(CostList list) { setCostList(kWater, std::move(list)); }

    /// \brief Damage of one strike at the current upgrade level.
    int getWeaponDPS() const { return damage_; }
    int getWeaponUpgradedLevel() const { return upgradeLevel_; }
    /// \brief Sets the upgrade level (a level outside 0 to 3 is pulled inside, logged) and takes the
    /// damage of that level (1 when the damage table has no entry for it).
    void setWeaponUpgradedLevel(int level);

    /// \brief Store one entry (`level` 0 to 3) of a cost list; other levels are ignored (logged).
    void addCopperNeededToUpgrade(int value, int level) { setCost(kCopper, value, level); }
    void addSilverNeededToUpgrade(int value, int level) { setCost(kSilver, value, level); }
    void addGoldNeededToUpgrade(int value, int level) { setCost(kGold, value, level); }
    void addPlatinumNeededToUpgrade(int value, int level) { setCost(kPlatinum, value, level); }
    void addEarthNeededToUpgrade(int value, int level) { setCost(kEarth, value, level); }
    void addFireNeededToUpgrade(int value, int level) { setCost(kFire, value, level); }
    void addWindNeededToUpgrade(int value, int level) { setCost(kWind, value, level); }
    void addWaterNeededToUpgrade(int value, int level) { setCost(kWater, value, level); }

    /// \brief One entry of a cost list (0 outside the list).
    int getCost(MateriaKind kind, int row) const;
    /// \brief How much of `kind` the player holds.
    static int getOwnedMateria(MateriaKind kind);
    /// \brief The row the next step costs: 0 (forging) for an unforged weapon, the next level for a
    /// forged one; −1 for a fully upgraded weapon, which has no next step.
    int getNextCostRow() const;

    /// \brief True when the player's Materia pays for the next step (forging, or the next upgrade).
    /// Never for a fully upgraded weapon, nor for one the tuning data did not describe.
    bool isMateriaAvailableToUpgrade() const;
    /// \brief Pays the cost row of the current upgrade level out of the player's Materia (call it right
    /// after setting the level being paid for) and reports each kind spent as a Materia sink.
    void updateMateriaNeededToUpgrade();
    /// \brief The cost of row `level` as a row of figures and Materia pictures, centred on the node's
    /// origin (the workshop shows it under its upgrade button). Kinds that cost nothing are left out.
    engine::Node* getSpriteOfMateriaNeededToUpgrade(int level) const;

    /// \brief False for the stand-in of a weapon the tuning data did not describe: it cannot be forged
    /// and is not written to the stored weapons text.
    bool isInCatalogue() const { return inCatalogue_; }
    void setInCatalogue(bool described) { inCatalogue_ = described; }

private:
    void setCostList(MateriaKind kind, CostList list);
    void setCost(MateriaKind kind, int value, int level);

    int upgradeLevel_ = 0;
    int damage_ = 1;
    Weapons weaponId_ = kWeaponDagger;
    std::string name_;
    std::string description_;
    int unlockLevel_ = 1;
    bool forged_ = false;
    std::vector<int> damageByLevel_;
    std::array<CostList, kMateriaKindCount> costs_;
    bool inCatalogue_ = true;
};
