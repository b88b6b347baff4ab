#pragma once

#include "Weapons/Weapons.h"
#include "engine/scene/Sprite.h"

/// \brief One weapon in the quest's weapon tray: its picture, a star per upgrade level and the
/// selection bracket shown round the weapon in hand.
class TrayWeapon : public engine::Sprite {
public:
    static constexpr const char* kSelectionImage = "GameplayTextures/QuestTextures/selection.png";
    /// \brief Takes the star number (1 to 3).
    static constexpr const char* kStarImageFormat =
        "GameplayTextures/QuestTextures/Weapons/weaponStar/%d.png";

    /// \brief The tray picture of `weapon` (the dagger's for an id outside the catalogue) with `level`
    /// stars, not possessed, not selected. Null when the picture cannot be made.
    static TrayWeapon* create(Weapons weapon, int level);

    /// \brief True for a forged weapon: only those are shown in the tray.
    virtual bool getIsPossessed() const { return possessed_; }
    virtual void setIsPossessed(bool possessed) { possessed_ = possessed; }
    virtual Weapons getWeaponType() const { return weapon_; }
    virtual void setWeaponType(Weapons weapon) { weapon_ = weapon; }
    virtual int getWeaponLevel() const { return level_; }
    virtual void setWeaponLevel(int level) { level_ = level; }

    /// \brief Shows or hides the selection bracket.
    void setWeaponSelected(bool selected);
    /// \brief True while the bracket shows.
    bool getWeaponSelected() const;

    const char* getPicture() const { return picture_; }
    engine::Sprite* getSelectionBracket() const { return bracket_; }
    /// \brief Number of upgrade stars shown.
    int getStarCount() const { return stars_; }

protected:
    TrayWeapon() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initTrayWeapon(Weapons weapon, int level);

    const char* picture_ = nullptr;
    Weapons weapon_ = kWeaponDagger;
    bool possessed_ = false;
    int level_ = 0;
    int stars_ = 0;
    engine::Sprite* bracket_ = nullptr;  // a child, kept alive by the tree
};
