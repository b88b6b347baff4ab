// The power-up screen before a returning player's round: its picture the first time in a run, a moment
// to look, then on every other visit (the first, the third, ...) the cheapest power-up the coins reach,
// turning to its page with the arrows; then PLAY!, which starts the round.

#include "Menus/PowerupPurchase.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/PowerUpManager.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

namespace autoplay {

namespace {

// Frames a player looks over the offer before the first press, and between two presses.
constexpr int kLookFrames = 40;
constexpr int kPressFrames = 24;
// A page takes a quarter of a second to slide in; a little more before pressing on it.
constexpr int kTurnFrames = 24;
// Frames after PLAY! within which the screen must be gone.
constexpr int kLeavePatienceFrames = 120;

class PowerupPurchaseDriver final : public Driver {
public:
    const char* name() const override { return "powerup-purchase"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        round_ = dynamic_cast<GameplayScene*>(scene);
        return round_.get() != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        GameplayScene* round = round_.get();
        PowerupPurchase* shop = round ? round->getPowerupPurchase() : nullptr;
        if (!shop) return false;
        const int64_t frame = bot.getFrames();
        if (shop != seen_.get()) {
            seen_ = shop;
            ++visits_;
            nextAt_ = frame + kLookFrames;
            // Every other visit, the cheapest power-up the coins reach; none when they reach none.
            wanted_ = visits_ % 2 == 1 ? cheapestAffordable(*shop) : -1;
            played_ = -1;
        }
        if (bot.isTouching() || frame < nextAt_) return true;
        if (played_ >= 0) {
            if (frame - played_ > kLeavePatienceFrames)
                bot.fail("PLAY! on the power-up screen did not start the round");
            return true;
        }
        if (!shot_) {
            shot_ = true;
            bot.shoot("powerup-purchase");
        }
        if (wanted_ >= 0) {
            buy(bot, *shop, static_cast<PowerupType>(wanted_));
            return true;
        }
        engine::ui::Button* skip = shop->getSkipButton();
        if (!skip) {
            bot.fail("the power-up screen has no PLAY! button");
            return true;
        }
        bot.press(skip);
        played_ = frame;
        return true;
    }

private:
    // The open power-up with the lowest price the player's coins cover, still for sale here; −1 if none.
    static int cheapestAffordable(const PowerupPurchase& shop) {
        const UserData* user = UserData::getInstance();
        int best = -1;
        for (int t = 0; t < kPowerupTypeCount; ++t) {
            const auto type = static_cast<PowerupType>(t);
            engine::ui::Button* button = shop.getBuyButton(type);
            if (!button || !button->isEnabled() || !user->getIsPowerupUnlocked(type)) continue;
            if (shop.getPrice(type) > user->getCoinCount()) continue;
            if (best < 0 || shop.getPrice(type) < shop.getPrice(static_cast<PowerupType>(best))) best = t;
        }
        return best;
    }

    void buy(DesktopAutoplay& bot, PowerupPurchase& shop, PowerupType type) {
        const int64_t frame = bot.getFrames();
        engine::ui::PageView* pages = shop.getPageView();
        const int page = PowerupPurchase::pageOfType(type);
        if (!pages) {
            wanted_ = -1;
            return;
        }
        if (pages->getCurrentPageIndex() != page || pages->isAutoScrolling()) {
            engine::ui::Button* arrow =
                pages->getCurrentPageIndex() < page ? shop.getRightButton() : shop.getLeftButton();
            if (pages->isAutoScrolling() || !arrow) {
                nextAt_ = frame + 1;
                return;
            }
            bot.press(arrow);
            nextAt_ = frame + kTurnFrames;
            return;
        }
        const int coins = UserData::getInstance()->getCoinCount();
        bot.press(shop.getBuyButton(type));
        bot.count("power-ups bought");
        bot.say(engine::stringFormat(
            "autoplay: bought %s for %d of %d coins",
            PowerUpManager::getInstance()->getPowerUpDataForType(type).getPowerUpName().c_str(),
            shop.getPrice(type), coins));
        wanted_ = -1;
        nextAt_ = frame + kPressFrames;
    }

    engine::WeakPtr<GameplayScene> round_;
    engine::WeakPtr<PowerupPurchase> seen_;
    int visits_ = 0;
    int wanted_ = -1;
    int64_t nextAt_ = 0;
    int64_t played_ = -1;
    bool shot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makePowerupPurchaseDriver() {
    return std::make_unique<PowerupPurchaseDriver>();
}

}  // namespace autoplay
