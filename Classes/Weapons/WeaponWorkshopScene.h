#pragma once

#include <array>

#include "Objectives/TutorialID.h"
#include "Weapons/Weapons.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

class Tutorial;
class Weapon;

/// \brief The weapon workshop: the seventeen weapons one page each, the player's eight Materia counts
/// in the panel at the top, and on every page the buttons that forge or upgrade the weapon and take it
/// in hand.
///
/// Page N shows weapon N: its picture (darkened until it is forged), name, description, damage per
/// strike, level marks, and under the forge/upgrade button what the next step costs. Every forge and
/// upgrade is paid and saved at once by the catalogue's own rules (`WeaponManager`); the back button
/// returns to the main menu. Four lessons of its own (a weapon to forge, the first forge, an upgrade to
/// afford, the first upgrade) come once per installation each, whatever the hints switch says.
class WeaponWorkshopScene : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "WeaponWorkshop/WeaponWorkshopScene.csb";
    static constexpr const char* kWeaponImageFormat = "WeaponWorkshop/weapon%d.png";
    /// \brief The button titles and the line under the upgrade button.
    static constexpr const char* kForgeTitle = "FORGE";
    static constexpr const char* kUpgradeTitle = "UPGRADE";
    static constexpr const char* kEquipTitle = "EQUIP";
    static constexpr const char* kEquippedTitle = "EQUIPPED";
    static constexpr const char* kFullyUpgraded = "Fully Upgraded";
    static constexpr const char* kNextUpgradeFormat = "Next Upgrade: %d";
    /// \brief The stored "still to show" flags of the four lessons, by lesson.
    static constexpr const char* kForgeableFlag = "kTut_4_1";
    static constexpr const char* kForgedFlag = "kTut_4_2";
    static constexpr const char* kUpgradeableFlag = "kTut_8_1";
    static constexpr const char* kUpgradedFlag = "kTut_8_2";
    /// \brief Points a drag must pass to turn a page.
    static constexpr float kPageThreshold = 160.f;
    /// \brief Where the next-upgrade line sits under the upgrade button, and icons beside their texts.
    static constexpr float kNextUpgradeDrop = 70.f;
    static constexpr float kIconGap = 5.f;
    /// \brief Names of the nodes the workshop adds.
    static constexpr const char* kCostPictureName = "costPicture";

    /// \brief A scene holding a new workshop.
    static engine::Scene* createScene();
    static WeaponWorkshopScene* create();
    bool init() override;

    /// \brief The back, arrow, upgrade and equip buttons; a finished touch only.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief A page has turned: its weapon is shown, the arrows follow, a lesson may come.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);

    /// \brief Fills `weapon`'s page from its state and makes it the displayed weapon.
    void setDisplayDataForWeapon(Weapon* weapon);
    /// \brief Shows the level marks up to `level` on the displayed weapon's page.
    void setUpgradeLevel(int level);
    /// \brief The eight counts of the panel from the player's Materia.
    void setMateriaDisplayOnHUD();
    /// \brief Forges the displayed weapon, or upgrades it by one level, when the Materia pays.
    void upgradeWeapon();
    /// \brief Takes the displayed weapon in hand (and saves).
    void equipWeapon();
    /// \brief Shows lesson 11, 12, 18 or 19 the first time it is asked for on this installation.
    void checkShowTutorial(TutorialID id);
    void initWeaponPageView();
    void initTutorialConditions();
    void initBGElements();
    /// \brief The lessons' dismissal: nothing waits on it.
    void tutorialDismissed(engine::Node* overlay);

    // ---- what is on screen (tests and the autoplay read these) ---------------------------------

    /// \brief The widgets of one weapon's page (null when the layout lacks them).
    struct Page {
        engine::ui::Widget* page = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* description = nullptr;
        engine::ui::ImageView* image = nullptr;
        engine::ui::Text* currentDPS = nullptr;
        engine::ui::Widget* damageIcon = nullptr;
        engine::ui::Widget* upgradeBar = nullptr;
        std::array<engine::ui::Widget*, 3> levelMarks{};
        engine::ui::Text* nextUpgrade = nullptr;
        engine::ui::Widget* nextUpgradeDamageIcon = nullptr;
        engine::ui::Widget* costHolder = nullptr;
        engine::ui::Button* upgradeButton = nullptr;
        engine::ui::Button* equipButton = nullptr;
    };
    /// \brief The page of weapon `id`; an empty one outside 0 to 16.
    const Page& getPage(int id) const;
    /// \brief The weapon on display, or null.
    Weapon* getDisplayedWeapon() const { return displayed_; }
    /// \brief The page on display (0 to 16).
    int getCurrentPage() const;
    /// \brief The cost picture on a page, or null when it shows none.
    engine::Node* getCostPicture(int id) const;
    engine::ui::PageView* getPageView() const { return pageView_; }
    engine::ui::Widget* getHUDPanel() const { return hud_; }
    engine::ui::Button* getBackButton() const { return backButton_; }
    engine::ui::Button* getLeftButton() const { return leftButton_; }
    engine::ui::Button* getRightButton() const { return rightButton_; }
    /// \brief The count label of Materia kind `kind` (`Weapon::MateriaKind`), or null.
    engine::ui::Text* getMateriaCount(int kind) const;
    float getYRatio() const { return yRatio_; }
    /// \brief True while lesson `id` (11, 12, 18 or 19) has not been shown on this installation.
    bool isTutorialPending(TutorialID id) const;
    /// \brief The lesson over the workshop now, or null.
    Tutorial* getTutorial() const;

protected:
    WeaponWorkshopScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void lookUpPage(int id, engine::ui::Widget* page);
    void updateArrows();
    void offerPageTutorial();
    void backToMenu();

    // Lessons 11, 12, 18, 19: true while still to show.
    std::array<bool, 4> pending_{};
    engine::WeakPtr<Tutorial> tutorial_;
    float yRatio_ = 1.f;
    bool leaving_ = false;

    // Kept alive by the tree.
    engine::Node* root_ = nullptr;
    engine::ui::Widget* hud_ = nullptr;
    std::array<engine::ui::Text*, 8> counts_{};
    engine::ui::Button* backButton_ = nullptr;
    engine::ui::Button* leftButton_ = nullptr;
    engine::ui::Button* rightButton_ = nullptr;
    engine::ui::PageView* pageView_ = nullptr;
    std::array<Page, kWeaponCount> pages_{};
    Weapon* displayed_ = nullptr;
};
