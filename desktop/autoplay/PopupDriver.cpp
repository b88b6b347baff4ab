// The shared popups, on whatever screen they come: a picture of each kind the first time it shows, then
// its main button after a moment's reading. The coin shop's offer is closed (the bot buys nothing, but
// on the tour); a connection that stays lost ends the run.

#include <set>
#include <string>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/CratePurchaseSuccessPopup.h"
#include "Menus/ModalPopup.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopHost.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames a popup stays up before its button is pressed.
constexpr int kReadFrames = 40;
// "RETRY" is pressed this often before the bot gives up on a connection.
constexpr int kMaxRetries = 3;

class PopupDriver final : public Driver {
public:
    const char* name() const override { return "popup"; }

    // A popup may come on any screen.
    bool recognise(engine::Scene*, DesktopAutoplay&) override { return true; }

    bool play(DesktopAutoplay& bot) override {
        ModalPopup* popup = ModalPopup::getShown();
        // Screens of their own that share the popup's make-up (the pause screen) have drivers of their own.
        if (!popup || screenOf(popup).empty()) {
            seen_.reset();
            return false;
        }
        if (popup != seen_.get()) {
            seen_ = popup;
            seenAt_ = bot.getFrames();
            pressed_ = false;
        }
        // One press a popup: it goes by itself once its button has acted.
        if (pressed_ || bot.isTouching() || bot.getFrames() - seenAt_ < kReadFrames) return true;
        const std::string screen = screenOf(popup);
        if (shot_.insert(screen).second) bot.shoot(screen);
        engine::ui::Button* button = buttonOf(popup, bot);
        if (!button) {
            if (!bot.isFinished()) bot.fail("a popup (" + screen + ") has no button to press");
            return true;
        }
        bot.press(button);
        pressed_ = true;
        return true;
    }

    static std::string screenOf(ModalPopup* popup) {
        if (auto* common = dynamic_cast<CommonPopup*>(popup)) {
            switch (common->getKind()) {
                case CommonPopup::kWelcome:
                    return "popup-welcome";
                case CommonPopup::kPurchaseSuccess:
                    return "popup-purchase-success";
                case CommonPopup::kPurchaseFailed:
                    return "popup-purchase-failed";
                case CommonPopup::kConnectionLost:
                    return "popup-connection-lost";
                case CommonPopup::kNewUpdate:
                    return "popup-new-update";
                default:
                    return "popup";
            }
        }
        if (auto* sale = dynamic_cast<CoinSaleScene*>(popup))
            return sale->isLivesMode() ? "coin-sale-lives" : "coin-sale-coins";
        if (dynamic_cast<CratePurchaseSuccessPopup*>(popup)) return "store-crate";
        return "";
    }

private:
    engine::ui::Button* buttonOf(ModalPopup* popup, DesktopAutoplay& bot) {
        if (auto* common = dynamic_cast<CommonPopup*>(popup)) {
            if (common->getKind() == CommonPopup::kConnectionLost && ++retries_ > kMaxRetries) {
                bot.fail("the game could not load: the connection stayed lost");
                return nullptr;
            }
            if (bot.isTour()) tourHost(bot, common->getKind());
            return common->getOkButton();
        }
        if (auto* sale = dynamic_cast<CoinSaleScene*>(popup)) {
            // The tour goes shopping once: lives it cannot afford, then the coins offer that opens.
            if (bot.isTour() && !sale->isLivesMode()) {
                bot.say("autoplay: buying the coins offer");
                return sale->getBuyButton();
            }
            // Again after a purchase that failed: the coins offer comes once more.
            if (bot.isTour() && !boughtCoins_) {
                bot.say("autoplay: trying to buy lives");
                return sale->getBuyButton();
            }
            bot.say("autoplay: the coin shop's offer came; the bot buys nothing and closes it");
            return sale->getCloseButton();
        }
        if (auto* crate = dynamic_cast<CratePurchaseSuccessPopup*>(popup)) return crate->getOkButton();
        return nullptr;
    }

    // The tour's host: the first tuning request fails, the retry asks for an update, then all is well;
    // the first purchase fails, the next goes through.
    void tourHost(DesktopAutoplay& bot, int kind) {
        DesktopOptions& options = bot.getHost().options();
        auto succeedFromNowOn = [&options](DesktopOptions::Service service) {
            DesktopOptions::Plan plan = options.plan(service);
            plan.outcome = DesktopOptions::Outcome::Success;
            options.setPlan(service, plan);
        };
        if (kind == CommonPopup::kConnectionLost) {
            succeedFromNowOn(DesktopOptions::Service::GameData);
            options.setForceUpdate(true);
        } else if (kind == CommonPopup::kNewUpdate) {
            options.setForceUpdate(false);
        } else if (kind == CommonPopup::kPurchaseFailed) {
            succeedFromNowOn(DesktopOptions::Service::Billing);
        } else if (kind == CommonPopup::kPurchaseSuccess) {
            boughtCoins_ = true;
        }
    }

    bool boughtCoins_ = false;
    engine::WeakPtr<ModalPopup> seen_;
    int64_t seenAt_ = -1;
    bool pressed_ = false;
    int retries_ = 0;
    std::set<std::string> shot_;
};

}  // namespace

std::unique_ptr<Driver> makePopupDriver() {
    return std::make_unique<PopupDriver>();
}

}  // namespace autoplay
