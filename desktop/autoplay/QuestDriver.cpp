// The quest: strike the enemy in front five times a second as a player taps, take the strongest forged
// weapon from the tray once, beat the general before its countdown runs out, touch every reward it
// drops, say what was won, then press the HUD's back button for the main menu.
//
// Screenshots: "quest" (a fight under way), "quest-general" (a general come, its countdown running) and
// "quest-rewards" (the rewards flying out).

#include <string>

#include "Menus/ModalPopup.h"
#include "Objectives/Tutorial.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUD.h"
#include "Quest/Enemy.h"
#include "Quest/EnemyReward.h"
#include "Quest/QuestScene.h"
#include "Quest/ToolBox.h"
#include "Quest/TrayWeapon.h"
#include "Weapons/WeaponManager.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Five strikes a second; against a general's clock, seven and a half.
constexpr int kStrikeFrames = 12;
constexpr int kGeneralStrikeFrames = 8;
// Before the general's picture the strikes pause a moment, so no damage figure crosses its countdown.
constexpr int kGeneralPauseFrom = 10;
// Strikes before the fight's picture: the damage figures are rising by then. A strike's spark lasts
// five frames.
constexpr int kStrikesBeforeShot = 6;
constexpr int kSparkFrames = 6;
// The general's picture once its banner has reached the middle.
constexpr int kGeneralShotFrames = 45;
// The rewards' picture half way through their flight, bouncing; they are touched once they have landed.
constexpr int kRewardsShotFrames = 30;
// Generals beaten at most before leaving (the first may come with the tutorial over its rewards).
constexpr int kMostDefeats = 2;
constexpr int kLandFrames = 70;
constexpr int kCollectFrames = 6;
// Generals that may escape before the run gives up.
constexpr int kMostEscapes = 3;
// The main menu must come this soon after the back button.
constexpr int kMenuPatienceFrames = 600;

struct Tally {
    int kills = 0;
    int progress = 0;
    int coins = 0;
    int lives = 0;
    int earth = 0, fire = 0, water = 0, wind = 0;
};

Tally tallyNow(QuestStage stage) {
    const UserData* user = UserData::getInstance();
    Tally t;
    t.kills = QuestScene::getBossKilledCountInCurrStage(stage);
    t.progress = static_cast<int>(user->getPlayerStageProgress());
    t.coins = user->getCoinCount();
    t.lives = user->getLivesCount();
    t.earth = user->getNumEarthMateria();
    t.fire = user->getNumFireMateria();
    t.water = user->getNumWaterMateria();
    t.wind = user->getNumAirMateria();
    return t;
}

std::string weaponName(int id) {
    const Weapon* w = WeaponManager::getInstance()->getWeaponWithID(static_cast<Weapons>(id));
    return w && !w->getWeaponName().empty() ? w->getWeaponName() : "weapon " + std::to_string(id);
}

class QuestDriver final : public Driver {
public:
    const char* name() const override { return "quest"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        QuestScene* quest = findFirst<QuestScene>(scene);
        if (quest && quest != quest_.get()) {
            quest_ = quest;
            phase_ = Phase::Arrived;
        }
        return quest != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        QuestScene* quest = quest_.get();
        if (!quest || phase_ == Phase::Done) return false;
        const int64_t frame = bot.getFrames();
        if (phase_ == Phase::Arrived) arrive(bot, quest);
        // The moment a general's rewards appear is noted even under a tutorial; the tutorial's own
        // driver, after this one, reads it and presses OK.
        const bool tutorial = Tutorial::getShown() != nullptr || ModalPopup::getShown() != nullptr;
        if (phase_ == Phase::Fighting && generalSince_ >= 0 && !quest->getRewardsWaiting().empty()) {
            generalSince_ = -1;
            phase_ = Phase::Rewards;
            rewardsAt_ = frame;
            rewardsUnderTutorial_ = tutorial;
        }
        if (tutorial) return false;
        if (bot.isTouching()) return true;

        switch (phase_) {
            case Phase::Rewards:
                return collect(bot, quest, frame);
            case Phase::Leaving:
                leave(bot, quest);
                return true;

            default:
                break;
        }
        if (switching_) return switchWeapon(bot, quest);
        fight(bot, quest, frame);
        return true;
    }

private:
    enum class Phase { Arrived, Fighting, Rewards, Leaving, Done };

    void arrive(DesktopAutoplay& bot, QuestScene* quest) {
        phase_ = Phase::Fighting;
        bot.count("quests played");
        stage_ = quest->getUserStage();
        before_ = tallyNow(stage_);
        strikes_ = 0;
        lastStrike_ = -kStrikeFrames;
        shotFight_ = shotGeneral_ = shotRewards_ = switched_ = switching_ = announced_ = false;
        defeats_ = 0;
        generalSince_ = -1;
        escapes_ = 0;
        std::string forged;
        for (Weapons id : WeaponManager::getInstance()->getForgedWeapons())
            forged += (forged.empty() ? "" : ", ") + weaponName(id);
        bot.say(engine::stringFormat("autoplay: quest on world %d, %s in hand (forged: %s)", stage_ + 1,
                                     weaponName(UserData::getInstance()->getWeaponEquipped()).c_str(),
                                     forged.empty() ? "none" : forged.c_str()));
    }

    // The strongest forged weapon other than the one in hand, or −1.
    static int strongestOtherWeapon() {
        WeaponManager* manager = WeaponManager::getInstance();
        const int held = static_cast<int>(UserData::getInstance()->getWeaponEquipped());
        int best = -1, bestDamage = -1;
        for (Weapons id : manager->getForgedWeapons()) {
            const Weapon* w = manager->getWeaponWithID(id);
            if (!w || static_cast<int>(id) == held) continue;
            if (w->getWeaponDPS() > bestDamage) {
                best = static_cast<int>(id);
                bestDamage = w->getWeaponDPS();
            }
        }
        return best;
    }

    void fight(DesktopAutoplay& bot, QuestScene* quest, int64_t frame) {
        Enemy* enemy = quest->getCurrentEnemy();
        if (!enemy) return;
        const bool general = enemy->getEnemyType() == kEnemyTypeBoss;
        if (general && generalSince_ < 0) {
            generalSince_ = frame;
            bot.say(engine::stringFormat("autoplay: %s comes, %.0f s on its clock",
                                         enemy->getEnemyName().c_str(),
                                         static_cast<double>(enemy->getLifeTimeRemaining())));
        }
        if (!general && generalSince_ >= 0) {
            // The general went without rewards: it escaped.
            generalSince_ = -1;
            ++escapes_;
            bot.say("autoplay: the general escaped");
            if (escapes_ >= kMostEscapes) {
                bot.fail("the general escaped " + std::to_string(escapes_) + " times");
                phase_ = Phase::Done;
                return;
            }
        }
        if (general && !shotGeneral_ && frame - generalSince_ >= kGeneralShotFrames) {
            shotGeneral_ = true;
            bot.shoot("quest-general");
        }
        // Once the first enemy has fallen, the strongest weapon from the tray, once.
        if (!switched_ && !general && strikes_ > 0 &&
            enemy->getcurrentHP() >= static_cast<float>(enemy->getHP())) {
            switched_ = true;
            if (strongestOtherWeapon() >= 0) {
                switching_ = true;
                return;
            }
            bot.say("autoplay: one weapon forged; nothing to switch to in the tray");
        }
        // The fight's picture a moment after a strike, its spark gone and the damage rising.
        if (!shotFight_ && !general && strikes_ >= kStrikesBeforeShot &&
            frame - lastStrike_ == kSparkFrames) {
            shotFight_ = true;
            bot.shoot(name());
        }
        if (general && !shotGeneral_ && frame - generalSince_ >= kGeneralPauseFrom) return;
        if (frame - lastStrike_ < (general ? kGeneralStrikeFrames : kStrikeFrames)) return;
        lastStrike_ = frame;
        bot.tap(Finger::middleOf(enemy));
        ++strikes_;
        bot.count("quest strikes");
    }

    bool switchWeapon(DesktopAutoplay& bot, QuestScene* quest) {
        ToolBox* tray = quest->getToolBox();
        const int target = strongestOtherWeapon();
        if (!tray || target < 0) {
            switching_ = false;
            return true;
        }
        if (tray->isMoving()) return true;
        if (tray->getTrayState() == kTrayStateClosed) {
            // The tab shows at the bottom of the shut tray.
            bot.tap(Finger::middleOf(tray->getTab()));
            return true;
        }
        TrayWeapon* weapon = tray->getTrayWeapon(static_cast<Weapons>(target));
        const engine::Rect r = tray->getWeaponRectInTray(weapon);
        if (r.size.width <= 0.f) {
            switching_ = false;
            return true;
        }
        bot.tap(tray->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY())));
        switching_ = false;
        bot.say("autoplay: takes the " + weaponName(target) + " from the tray");
        bot.count("tray switches");
        return true;
    }

    bool collect(DesktopAutoplay& bot, QuestScene* quest, int64_t frame) {
        if (!announced_) {
            announced_ = true;
            ++defeats_;
            // The first defeat brings the tutorial on generals, which comes up over the rewards; their
            // picture waits for a defeat with nothing in front of them.
            shootingThese_ = !shotRewards_ && !rewardsUnderTutorial_;
            bot.say(engine::stringFormat("autoplay: the general falls; %zu rewards drop",
                                         quest->getRewardsWaiting().size()));
        }
        if (shootingThese_ && !shotRewards_) {
            if (frame - rewardsAt_ < kRewardsShotFrames) return true;
            shotRewards_ = true;
            bot.shoot("quest-rewards");
        }
        if (frame - rewardsAt_ < kLandFrames) return true;
        const std::vector<EnemyReward*> waiting = quest->getRewardsWaiting();
        if (waiting.empty()) {
            announced_ = false;
            phase_ = shotRewards_ || defeats_ >= kMostDefeats ? Phase::Leaving : Phase::Fighting;
            return true;
        }
        if (frame - lastStrike_ < kCollectFrames) return true;
        lastStrike_ = frame;
        EnemyReward* reward = waiting.front();
        bot.tap(reward->getParent()->convertToWorldSpace(reward->getPosition()));
        bot.count("rewards collected");
        return true;
    }

    void leave(DesktopAutoplay& bot, QuestScene* quest) {
        const Tally after = tallyNow(stage_);
        bot.say(engine::stringFormat(
            "autoplay: quest won: kills %d on world %d (%d in all), stage progress %d -> %d, "
            "coins %+d, lives %+d, stones %+d (earth %+d, fire %+d, water %+d, wind %+d)",
            after.kills - before_.kills, stage_ + 1, after.kills, before_.progress, after.progress,
            after.coins - before_.coins, after.lives - before_.lives,
            (after.earth + after.fire + after.water + after.wind) -
                (before_.earth + before_.fire + before_.water + before_.wind),
            after.earth - before_.earth, after.fire - before_.fire, after.water - before_.water,
            after.wind - before_.wind));
        phase_ = Phase::Done;
        engine::ui::Button* back = HUD::getInstance() ? HUD::getInstance()->getBackButton() : nullptr;
        if (!back || HUD::getInstance()->getParent() != quest || !Finger::shownInTree(back)) {
            bot.fail("the quest shows no back button");
            return;
        }
        bot.press(back);
        bot.awaitScreen("menu", kMenuPatienceFrames,
                        "the main menu did not come after the quest's back button");
    }

    engine::WeakPtr<QuestScene> quest_;
    Phase phase_ = Phase::Done;
    QuestStage stage_ = kQuestStageWorld1;
    Tally before_;
    int strikes_ = 0;
    int64_t lastStrike_ = 0;
    int64_t generalSince_ = -1;
    int64_t rewardsAt_ = 0;
    int escapes_ = 0;
    bool shotFight_ = false;
    bool shotGeneral_ = false;
    bool shotRewards_ = false;
    bool switched_ = false;
    bool switching_ = false;
    bool announced_ = false;
    bool shootingThese_ = false;
    bool rewardsUnderTutorial_ = false;
    int defeats_ = 0;
};

}  // namespace

std::unique_ptr<Driver> makeQuestDriver() {
    return std::make_unique<QuestDriver>();
}

}  // namespace autoplay
