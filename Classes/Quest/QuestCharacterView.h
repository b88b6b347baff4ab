#pragma once

#include <array>

#include "Weapons/Weapons.h"
#include "engine/actions/Animation.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

/// \brief The hero on the quest's stage, seen from behind: a body, the weapon in hand (one in each hand
/// for the double-handed weapons 9 to 16), a trail for each swing and a sparkle when the weapon changes.
///
/// Every strike plays one of four swing variants, never the same one twice in a row, with its sword
/// sound; the body returns to its idle loop when the swing's pose ends.
class QuestCharacterView : public engine::Sprite {
public:
    static constexpr const char* kEmptySprite = "GameplayTextures/QuestTextures/emptySprite.png";
    static constexpr const char* kAtlas = "GameplayTextures/QuestTextures/questCharacterAnim.plist";
    /// \brief Takes 1 to 3.
    static constexpr const char* kSwordSoundFormat = "Sounds/Quest/sword%d.wav";
    static constexpr int kSwingVariants = 4;
    static constexpr int kIdleFrames = 29;
    static constexpr int kPoseFrames = 5;
    static constexpr int kPathFrames = 11;
    static constexpr int kChangeFrames = 10;
    static constexpr float kFrameDelay = 0.04f;
    static constexpr float kPoseFrameDelay = 0.08f;

    /// \brief The hero holding the dagger, idle. Null when the empty sprite cannot be made.
    static QuestCharacterView* create();

    /// \brief Puts `weapon` in the hero's hand (the dagger for an id outside the catalogue), with the
    /// body of its hand set and, when it differs from the one shown, the weapon-change sparkle.
    void setCurrentWeapon(Weapons weapon);
    /// \brief One strike: the current variant's trail, body pose and weapon pose, then a new variant
    /// and its sound. The argument is not used.
    void setSwordSwingAction(bool unused = false);
    /// \brief The body's idle loop, and the weapon's. The argument is not used.
    void setIdleAction(bool unused = false);
    /// \brief The current weapon's idle loop on the hand, and the sparkle when the weapon changed.
    void playIdleHandAnimation();

    Weapons getCurrentWeapon() const { return currentWeapon_; }
    Weapons getLastWeaponShown() const { return lastWeaponShown_; }
    /// \brief The variant the next strike plays (0 to 3).
    int getSwingVariant() const { return swingVariant_; }
    /// \brief True while the body runs its idle loop (not a swing).
    bool isBodyIdle() const;
    engine::Sprite* getBody() const { return body_; }
    engine::Sprite* getWeaponHand() const { return weaponHand_; }
    engine::Sprite* getChangeEffect() const { return changeEffect_; }
    engine::Sprite* getSwordPath(int variant) const;

protected:
    QuestCharacterView() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initView();
    void initAnimations();

    Weapons currentWeapon_ = kWeaponDagger;
    Weapons lastWeaponShown_ = kWeaponDagger;
    int swingVariant_ = 0;
    // Children, kept alive by the tree.
    std::array<engine::Sprite*, kSwingVariants> swordPaths_{};
    engine::Sprite* weaponHand_ = nullptr;
    engine::Sprite* body_ = nullptr;
    engine::Sprite* changeEffect_ = nullptr;
    bool bodyIsIdle_ = false;

    engine::RefPtr<engine::Animation> bodyIdle_;
    engine::RefPtr<engine::Animation> weaponChange_;
    std::array<engine::RefPtr<engine::Animation>, kWeaponCount> weaponIdle_;
    std::array<engine::RefPtr<engine::Animation>, kSwingVariants> bodyPose_;
    std::array<engine::RefPtr<engine::Animation>, kSwingVariants> swordPath_;
    std::array<std::array<engine::RefPtr<engine::Animation>, kWeaponCount>, kSwingVariants> weaponPose_;
};
