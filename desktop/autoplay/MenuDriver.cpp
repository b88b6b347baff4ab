// The main menu: a picture once nothing covers it (the welcome popup and the tutorials are the popup
// and tutorial drivers'), then, while rounds are left to play, the first island (turning back to its
// page when another is shown); once they are played the quest when a weapon is in hand, and the run
// ends on the menu. The tour takes the store button once, after it has bought coins, and then touches
// the first locked island and the first that opens the new-world screen, once each, for their unlock
// screens.

#include <string>
#include <vector>

#include "Menus/MenuScene.h"
#include "Menus/ModalPopup.h"
#include "Objectives/Tutorial.h"
#include "Player/UserData.h"
#include "Player/WorldUnlockPopup.h"
#include "Weapons/WeaponManager.h"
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

// The menu has to be quiet this long (nothing over it, the pages still) before the picture and a touch.
constexpr int kSettleFrames = 30;
// A round must come this soon after the island is touched.
constexpr int kRoundPatienceFrames = 600;
// Frames a page turn by hand takes.
constexpr int kSwipeFrames = 12;

class MenuDriver final : public Driver {
public:
    const char* name() const override { return "menu"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        MenuScene* menu = findFirst<MenuScene>(scene);
        if (menu && menu != menu_.get()) {
            menu_ = menu;
            ++visits_;
            shot_ = false;
            acted_ = false;
            quietSince_ = -1;
        }
        return menu != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        MenuScene* menu = menu_.get();
        if (!menu) return false;
        const int64_t frame = bot.getFrames();
        engine::ui::PageView* pages = menu->getPageView();
        const bool busy = ModalPopup::getShown() || WorldUnlockPopup::getShown() || Tutorial::getShown() ||
                          menu->isTutorialShowing() || bot.isTouching() ||
                          (pages && pages->isAutoScrolling());
        if (busy) {
            quietSince_ = -1;
            return true;
        }
        if (quietSince_ < 0) quietSince_ = frame;
        if (frame - quietSince_ < kSettleFrames || acted_) return true;
        if (!shot_) {
            shot_ = true;
            bot.shoot(name());
            bot.say(engine::stringFormat("autoplay: on the main menu (visit %d)", visits_));
        }
        if (bot.isTour() && visits_ == 1 && tourPanel(bot, *menu)) return true;
        if (bot.getCount("quests played") > 0) {
            acted_ = true;
            bot.say("autoplay: back from the quest; the run ends on the main menu");
            bot.finish();
            return true;
        }
        if (DesktopQuestEntry::isEnabled()) {
            // Bound for the quest: there once the Materia pays for two weapons (one to switch to in the
            // tray), or for one when the rounds are played; rounds on the first island until then.
            const int reach = DesktopQuestEntry::weaponsWithinReach();
            const bool roundsDone = bot.getRoundNumber() >= bot.getSettings().rounds;
            const bool armed = reach >= DesktopQuestEntry::kMostWeaponsForged || (reach >= 1 && roundsDone);
            // The workshop stays shut on a visit whose lesson about it could not come yet (another
            // lesson came first): one more round, and the next visit opens it.
            if (armed && (roundsDone || holdsForgedWeapon() || workshopOpen(*menu)))
                return toQuest(bot, *menu);
            if (roundsDone) {
                bot.fail("every round played and the Materia pays for no weapon to fight the quest with");
                return true;
            }
        } else if (bot.getRoundNumber() >= bot.getSettings().rounds) {
            // With no life left the tour touches the first island for the offer of lives, once.
            if (bot.isTour() && !offerAsked_) {
                offerAsked_ = true;
                if (engine::ui::Button* island = menu->getIslandButton(0)) bot.press(island);
                quietSince_ = -1;
                return true;
            }
            // With the coins bought, the tour goes shopping in the item store, once.
            if (bot.isTour() && !storeVisited_ && bot.hasShot("popup-purchase-success")) {
                storeVisited_ = true;
                return toStore(bot, *menu);
            }
            // Then a locked island, for its unlock screen (the world unlock driver's).
            if (bot.isTour() && !lockedAsked_) return toLockedIsland(bot, *menu);
            // The tour's last leg: the quest, which costs no life.
            if (bot.isTour() && DesktopQuestEntry::weaponsWithinReach() >= 1) return toQuest(bot, *menu);
            // A player with a weapon in hand can take the quest button too: there and back.
            if (!bot.isTour() && static_cast<int>(UserData::getInstance()->getWeaponEquipped()) >= 0)
                return toQuest(bot, *menu);
            acted_ = true;
            bot.say("autoplay: every round played; the run ends on the main menu");
            bot.finish();
            return true;
        }
        if (pages && pages->getCurrentPageIndex() > 0) {
            // Back towards the first island, a page at a time, as a player swipes.
            const engine::Vec2 middle = Finger::middleOf(pages);
            bot.drag(engine::Vec2(middle.x - 250.f, middle.y), engine::Vec2(middle.x + 250.f, middle.y),
                     kSwipeFrames);
            quietSince_ = -1;
            return true;
        }
        engine::ui::Button* island = menu->getIslandButton(0);
        if (!island || !Finger::shownInTree(island)) {
            bot.fail("the main menu shows no first island");
            return true;
        }
        acted_ = true;
        bot.press(island);
        bot.count("islands touched");
        bot.awaitScreen("round", kRoundPatienceFrames,
                        "no round came after touching the first island (no life left?)");
        return true;
    }

private:
    // Takes the quest button with a forged weapon in hand; without one, the workshop first, to forge
    // and equip it (its driver comes back to the menu).
    bool toQuest(DesktopAutoplay& bot, MenuScene& menu) {
        if (!holdsForgedWeapon()) {
            if (workshopOpen(menu) && !workshopTried_) {
                workshopTried_ = true;
                acted_ = true;
                bot.press(menu.getWeaponsButton());
                bot.say("autoplay: to the weapon workshop for a weapon to fight with");
                bot.awaitScreen("workshop", kRoundPatienceFrames,
                                "no workshop came after the workshop button");
                return true;
            }
            // The workshop's button stays shut while its lesson waits (hints off): the shortcut forges.
            std::string why;
            if (!DesktopQuestEntry::readyWeapon(&why)) {
                bot.fail(why);
                return true;
            }
        }
        engine::ui::Button* quest = menu.getQuestButton();
        if (!quest || !Finger::shownInTree(quest)) {
            bot.fail("the main menu shows no quest button");
            return true;
        }
        acted_ = true;
        bot.press(quest);
        bot.awaitScreen("quest", kRoundPatienceFrames, "no quest came after the quest button");
        return true;
    }

    // Turns a page at a time to each island the tour touches for its unlock screen, one after another,
    // and touches it: the first locked island (the dragon's check list) and the first locked island
    // that opens the new-world screen. Chosen once, so a world bought on the first screen does not
    // make the second screen the check list of the world after it.
    bool toLockedIsland(DesktopAutoplay& bot, MenuScene& menu) {
        engine::ui::PageView* pages = menu.getPageView();
        if (!lockedPlanned_) {
            lockedPlanned_ = true;
            const UserData* user = UserData::getInstance();
            int first = -1, newWorld = -1;
            for (int world = 0; world < kQuestStageCount; ++world) {
                if (user->getIsworldUnlocked(static_cast<QuestStage>(world))) continue;
                if (first < 0) first = world;
                if (newWorld < 0 && MenuScene::opensNewWorldScreen(world)) newWorld = world;
            }
            if (first >= 0) lockedToTouch_.push_back(first);
            if (newWorld >= 0 && newWorld != first) lockedToTouch_.push_back(newWorld);
        }
        // One opened on the way (bought on an earlier unlock screen) is no longer locked: passed over.
        while (!lockedToTouch_.empty() &&
               UserData::getInstance()->getIsworldUnlocked(static_cast<QuestStage>(lockedToTouch_.front())))
            lockedToTouch_.erase(lockedToTouch_.begin());
        if (!pages || lockedToTouch_.empty()) {
            lockedAsked_ = true;
            return true;
        }
        const int locked = lockedToTouch_.front();
        const int page = static_cast<int>(pages->getCurrentPageIndex());
        quietSince_ = -1;
        if (page != locked) {
            const engine::Vec2 middle = Finger::middleOf(pages);
            const float towards = page < locked ? -250.f : 250.f;
            bot.drag(engine::Vec2(middle.x - towards, middle.y), engine::Vec2(middle.x + towards, middle.y),
                     kSwipeFrames);
            return true;
        }
        lockedToTouch_.erase(lockedToTouch_.begin());
        lockedAsked_ = lockedToTouch_.empty();
        engine::ui::Button* island = menu.getIslandButton(locked);
        if (!island || !Finger::shownInTree(island)) {
            bot.fail("the main menu shows no locked island to touch");
            return true;
        }
        bot.say(engine::stringFormat("autoplay: touching the locked island %d", locked + 1));
        bot.press(island);
        bot.count("locked islands touched");
        return true;
    }

    // Takes the store button.
    bool toStore(DesktopAutoplay& bot, MenuScene& menu) {
        engine::ui::Button* store = menu.getPurchaseButton();
        if (!store || !Finger::shownInTree(store)) {
            bot.fail("the main menu shows no store button");
            return true;
        }
        acted_ = true;
        bot.say("autoplay: off to the item store");
        bot.press(store);
        bot.awaitScreen("store", kRoundPatienceFrames, "no item store came after the store button");
        return true;
    }

    // The tour raises the leaderboard panel, photographs it and lowers it again. True while at it.
    bool tourPanel(DesktopAutoplay& bot, MenuScene& menu) {
        engine::ui::Button* tab = menu.getLeaderboardButton();
        if (!tab || panelDone_) return false;
        const int64_t frame = bot.getFrames();
        if (panelAt_ < 0) {
            bot.press(tab);
            panelAt_ = frame;
        } else if (!panelShot_ && frame - panelAt_ >= kPanelFrames) {
            panelShot_ = true;
            bot.shoot("leaderboard");
            bot.press(tab);
            panelAt_ = frame;
        } else if (panelShot_ && frame - panelAt_ >= kPanelFrames) {
            panelDone_ = true;
            quietSince_ = -1;
        }
        return true;
    }

    // True when the workshop button can be pressed.
    static bool workshopOpen(MenuScene& menu) {
        engine::ui::Button* workshop = menu.getWeaponsButton();
        return workshop && workshop->isEnabled() && Finger::shownInTree(workshop);
    }

    // True when the record's weapon in hand is a forged one.
    static bool holdsForgedWeapon() {
        const int held = static_cast<int>(UserData::getInstance()->getWeaponEquipped());
        return isWeaponId(held) && WeaponManager::getInstance()->isWeaponForged(static_cast<Weapons>(held));
    }

    // Frames the panel takes to rise (0.8 s) and a moment more.
    static constexpr int kPanelFrames = 70;
    int64_t panelAt_ = -1;
    bool panelShot_ = false;
    bool panelDone_ = false;
    bool offerAsked_ = false;
    bool lockedAsked_ = false;
    bool lockedPlanned_ = false;
    std::vector<int> lockedToTouch_;
    bool storeVisited_ = false;
    // The workshop is visited once a run on the way to the quest.
    bool workshopTried_ = false;
    engine::WeakPtr<MenuScene> menu_;
    int visits_ = 0;
    bool shot_ = false;
    bool acted_ = false;
    int64_t quietSince_ = -1;
};

}  // namespace

std::unique_ptr<Driver> makeMenuDriver() {
    return std::make_unique<MenuDriver>();
}

}  // namespace autoplay
