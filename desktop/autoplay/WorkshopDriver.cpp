// The weapon workshop: the first weapon the Materia pays for is forged on its page (and, when the Materia
// still pays, the next one, for the quest's tray), the first forged here is equipped, the workshop's
// picture taken, and the back button leads to the main menu, where the quest button waits.
//
// Screenshot: "workshop" (the weapon taken in hand, its page reading "EQUIPPED").

#include <string>

#include "Objectives/Tutorial.h"
#include "Player/UserData.h"
#include "Weapons/Weapon.h"
#include "Weapons/WeaponManager.h"
#include "Weapons/WeaponWorkshopScene.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopQuestEntry.h"
#include "desktop/autoplay/Driver.h"
#include "desktop/autoplay/Finger.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

namespace autoplay {

namespace {

// Quiet this long (no lesson, no page sliding, the finger up) before the next touch.
constexpr int kSettleFrames = 20;
// The picture a moment after the weapon is taken in hand.
constexpr int kShotFrames = 20;
// The menu must come this soon after the back button.
constexpr int kMenuPatienceFrames = 600;

std::string weaponName(const Weapon* weapon) {
    return weapon && !weapon->getWeaponName().empty()
               ? weapon->getWeaponName()
               : "weapon " + std::to_string(weapon ? weapon->getWeaponID() : -1);
}

class WorkshopDriver final : public Driver {
public:
    const char* name() const override { return "workshop"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        WeaponWorkshopScene* workshop = findFirst<WeaponWorkshopScene>(scene);
        if (workshop && workshop != workshop_.get()) {
            workshop_ = workshop;
            forgedHere_ = -1;
            equippedAt_ = -1;
            leaving_ = false;
            quietSince_ = -1;
        }
        return workshop != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        WeaponWorkshopScene* workshop = workshop_.get();
        if (!workshop || leaving_) return false;
        const int64_t frame = bot.getFrames();
        engine::ui::PageView* pages = workshop->getPageView();
        if (Tutorial::getShown() || bot.isTouching() || (pages && pages->isAutoScrolling())) {
            quietSince_ = -1;
            return true;
        }
        if (quietSince_ < 0) quietSince_ = frame;
        if (frame - quietSince_ < kSettleFrames) return true;

        WeaponManager* manager = WeaponManager::getInstance();
        if (equippedAt_ < 0) {
            const int forged = static_cast<int>(manager->getForgedWeapons().size());
            if (forged < DesktopQuestEntry::kMostWeaponsForged) {
                if (const int target = firstAffordable(*manager); target >= 0) {
                    if (!goTo(bot, *workshop, target)) return true;
                    engine::ui::Button* forge = workshop->getPage(target).upgradeButton;
                    if (!forge || !forge->isEnabled()) {
                        bot.fail("the workshop's forge button for the " +
                                 weaponName(manager->getWeaponWithID(static_cast<Weapons>(target))) +
                                 " does not answer though the Materia pays for it");
                        return true;
                    }
                    bot.press(forge);
                    bot.say("autoplay: forges the " +
                            weaponName(manager->getWeaponWithID(static_cast<Weapons>(target))));
                    bot.count("weapons forged");
                    if (forgedHere_ < 0) forgedHere_ = target;
                    quietSince_ = -1;
                    return true;
                }
            }
            const int chosen = weaponToEquip(*manager);
            if (chosen < 0) {
                bot.say("autoplay: the Materia pays for no weapon yet; back to the main menu");
                return back(bot, *workshop);
            }
            if (!goTo(bot, *workshop, chosen)) return true;
            engine::ui::Button* equip = workshop->getPage(chosen).equipButton;
            if (!equip || !equip->isEnabled()) {
                bot.fail("the workshop's equip button does not answer for a forged weapon");
                return true;
            }
            bot.press(equip);
            bot.say("autoplay: takes the " +
                    weaponName(manager->getWeaponWithID(static_cast<Weapons>(chosen))) + " in hand");
            equippedAt_ = frame;
            quietSince_ = -1;
            return true;
        }
        if (frame - equippedAt_ < kShotFrames) return true;
        bot.shoot(name());
        return back(bot, *workshop);
    }

private:
    // The first weapon, in page order, that is not forged yet and that the Materia pays for; −1.
    static int firstAffordable(WeaponManager& manager) {
        for (int id = 0; id < kWeaponCount; ++id) {
            const Weapon* w = manager.getWeaponWithID(static_cast<Weapons>(id));
            if (w && !w->getIsWeaponForged() && w->isMateriaAvailableToUpgrade()) return id;
        }
        return -1;
    }

    // The first weapon forged on this visit, else the one the record holds, else the first forged; −1.
    int weaponToEquip(WeaponManager& manager) const {
        if (forgedHere_ >= 0) return forgedHere_;
        const int held = static_cast<int>(UserData::getInstance()->getWeaponEquipped());
        if (isWeaponId(held) && manager.isWeaponForged(static_cast<Weapons>(held))) return held;
        const auto forged = manager.getForgedWeapons();
        return forged.empty() ? -1 : static_cast<int>(forged.front());
    }

    // Turns towards page `id` by its arrows, a page at a time; true once it is shown.
    static bool goTo(DesktopAutoplay& bot, WeaponWorkshopScene& workshop, int id) {
        const int page = workshop.getCurrentPage();
        if (page == id) return true;
        engine::ui::Button* arrow = page < id ? workshop.getRightButton() : workshop.getLeftButton();
        if (!arrow || !Finger::shownInTree(arrow)) {
            bot.fail("the workshop shows no arrow towards page " + std::to_string(id + 1));
            return false;
        }
        bot.press(arrow);
        return false;
    }

    bool back(DesktopAutoplay& bot, WeaponWorkshopScene& workshop) {
        engine::ui::Button* button = workshop.getBackButton();
        if (!button || !Finger::shownInTree(button)) {
            bot.fail("the workshop shows no back button");
            return true;
        }
        leaving_ = true;
        bot.press(button);
        bot.awaitScreen("menu", kMenuPatienceFrames, "no main menu came after the workshop's back button");
        return true;
    }

    engine::WeakPtr<WeaponWorkshopScene> workshop_;
    int forgedHere_ = -1;
    int64_t equippedAt_ = -1;
    bool leaving_ = false;
    int64_t quietSince_ = -1;
};

}  // namespace

std::unique_ptr<Driver> makeWorkshopDriver() {
    return std::make_unique<WorkshopDriver>();
}

}  // namespace autoplay
