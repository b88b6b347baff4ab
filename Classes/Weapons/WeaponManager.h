#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "Weapons/Weapon.h"
#include "Weapons/Weapons.h"

/// \brief The weapon catalogue and the player's weapons: the seventeen weapons read from the "Weapon"
/// tuning section, which of them are forged, the one equipped in this process, and the stored weapons
/// text of the player record.
///
/// The weapon list always holds weapon N at position N once the section has been read: a weapon the
/// data leaves out is stood in for by a weapon that cannot be forged (`Weapon::isInCatalogue` false),
/// so no loop over the seventeen ids ever reads outside the list.
///
/// The stored text ("weaponsData") is one JSON object keyed by weapon name. Members this catalogue
/// does not know (a weapon renamed or missing from the tuning data) are kept as they are and written
/// back with every save, so what was forged is never lost to a change of tuning data. A text damaged
/// part way gives up what can still be read, member by member, up to the damage.
class WeaponManager {
public:
    /// \brief The section's name and the keys of the stored text.
    static constexpr const char* kSectionName = "Weapon";
    static constexpr const char* kForgedKey = "isWeaponForged";
    static constexpr const char* kLevelKey = "weaponUpgradedLevel";
    /// \brief Longest "Weapon" array looked at; the rest is reported and ignored.
    static constexpr unsigned kMaxSectionEntries = 100;

    /// \brief The singleton, made on first use; its first use loads the player's weapons from the record
    /// (the weapon list must be filled by then).
    static WeaponManager* getInstance();

    /// \brief Reads the "Weapon" section: one weapon per element, placed by its "weaponId"; every id the
    /// section leaves out gets a stand-in that cannot be forged. Only the first delivery is read.
    static void initWeaponsDataFromGameData(Json::Value section);

    /// \brief Ids of the forged weapons, in the order they were forged or loaded (a copy).
    virtual std::vector<Weapons> getForgedWeapons() const { return forged_; }
    virtual void setForgedWeapons(std::vector<Weapons> forged) { forged_ = std::move(forged); }

    /// \brief The weapon list (a copy of the pointers; the weapons live for the process).
    std::vector<Weapon*> getWeaponsVector() const;
    /// \brief The weapon with that id, or null for an id outside the catalogue.
    Weapon* getWeaponWithID(Weapons id) const;
    /// \brief True when the id is in the forged list.
    bool isWeaponForged(Weapons id) const;
    /// \brief Appends the id to the forged list.
    void addForgedWeapon(Weapons id);

    /// \brief Forges an unforged weapon when the player's Materia pays for it: the cost is paid, the
    /// weapon joins the forged list and becomes the equipped one. False (nothing changed) otherwise.
    /// The caller saves.
    bool forgeWeapon(Weapon* weapon);
    /// \brief Raises a forged weapon by one level (up to 3) when the Materia pays for it. False
    /// (nothing changed) otherwise. The caller saves.
    bool upgradeWeapon(Weapon* weapon);
    /// \brief Makes `weapon` the equipped one and saves.
    void equipWeapon(Weapon* weapon);
    /// \brief The weapon forged or equipped last in this process, or null.
    Weapon* getEquippedWeapon() const { return equipped_; }

    /// \brief Writes every weapon's state into the stored text (unknown members kept), stores it in the
    /// record with the equipped weapon, and has the record saved to the cloud. Returns the text.
    std::string saveWeaponsData();
    /// \brief Reads the player's weapons from the record's stored text (a default one first when it is
    /// empty). Loading again never lists a weapon twice.
    void loadWeaponUserData();
    /// \brief Stores in the record a text with every weapon unforged at its current level (no save).
    void loadWeaponDefaultJsonData();

    /// \brief The stored text as the game reads it: the whole object, or, when the text is damaged, the
    /// members before the damage. False when nothing could be read (`out` is then an empty object).
    static bool readStoredText(const std::string& text, Json::Value& out);
    /// \brief The compact form of the stored text: one line, members in ascending key order, a line
    /// break at the end.
    static std::string writeStoredText(const Json::Value& object);

    /// \brief Number of weapons in the list (0 until the section has been read, then 17).
    static int getWeaponCount();

    /// \brief Test use only: empties the weapon list.
    static void clearCatalogueForTests();
    /// \brief Test use only: drops the singleton, so the next `getInstance` loads afresh.
    static void destroyInstanceForTests();

protected:
    WeaponManager() = default;
    virtual ~WeaponManager() = default;

private:
    std::vector<Weapons> forged_;
    Weapon* equipped_ = nullptr;
    // The stored text as last read or written, unknown members included.
    Json::Value stored_{Json::objectValue};
};
