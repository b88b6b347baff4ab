// The world unlock screens over the menu (the menu driver touches the locked island): a picture once
// the message box has risen, then the world bought when the coins are there, else the screen left —
// a touch above the dragon's box for the popup, the close button for the new-world screen.

#include "Menus/MenuScene.h"
#include "Menus/ModalPopup.h"
#include "Player/UserData.h"
#include "Player/WorldNewUnlock.h"
#include "Player/WorldUnlockPopup.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "desktop/autoplay/Finger.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames a player reads the screen before acting: the popup's box takes a second to rise.
constexpr int kReadFrames = 80;
// Touches tried on one screen before the run is failed.
constexpr int kMostTries = 3;

class WorldUnlockDriver final : public Driver {
public:
    const char* name() const override { return "world-unlock"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        return findFirst<MenuScene>(scene) != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        WorldUnlockPopup* popup = WorldUnlockPopup::getShown();
        auto* screen = dynamic_cast<WorldNewUnlock*>(ModalPopup::getShown());
        // Another popup over it (the coin shop's) is the popup driver's.
        if (ModalPopup::getShown() && !screen) return false;
        engine::Node* shown = screen ? static_cast<engine::Node*>(screen) : popup;
        if (!shown) {
            seen_.reset();
            return false;
        }
        if (shown != seen_.get()) {
            seen_ = shown;
            seenAt_ = bot.getFrames();
            tries_ = 0;
        }
        // A moment to read; should a touch miss, it is tried again after another.
        if (bot.isTouching() || bot.getFrames() - seenAt_ < kReadFrames) return true;
        seenAt_ = bot.getFrames();
        if (++tries_ > kMostTries) {
            bot.fail("the world unlock screen stays up whatever the bot touches");
            return true;
        }
        // Each kind photographed once: the dragon's check list and the new-world screen.
        bool& shot = screen ? newWorldShot_ : popupShot_;
        if (!shot) {
            shot = true;
            bot.shoot(screen ? "world-new-unlock" : name());
        }
        const int coins = UserData::getInstance()->getCoinCount();
        if (screen) {
            const bool buy = coins >= screen->getPrice();
            engine::ui::Button* button = buy ? screen->getCoinButton() : screen->getCloseButton();
            if (!button) {
                bot.fail("the new-world unlock screen has no button to press");
                return true;
            }
            bot.say(engine::stringFormat("autoplay: world %d costs %d coins and the player has %d; %s",
                                         screen->getWorld() + 1, screen->getPrice(), coins,
                                         buy ? "buying it" : "closing the screen"));
            bot.press(button);
            if (buy) bot.count("worlds bought");
            return true;
        }
        engine::ui::Button* buy = popup->getBuyButton();
        if (buy && coins >= popup->getPrice() && Finger::shownInTree(buy)) {
            bot.say(engine::stringFormat("autoplay: world %d costs %d coins and the player has %d; buying it",
                                         popup->getWorld() + 1, popup->getPrice(), coins));
            bot.press(buy);
            bot.count("worlds bought");
            return true;
        }
        bot.say(engine::stringFormat(
            "autoplay: world %d opens at level %d%s; the player has %d coins and "
            "leaves the popup",
            popup->getWorld() + 1, popup->getLevel(),
            buy ? engine::stringFormat(" or for %d coins", popup->getPrice()).c_str() : "", coins));
        // Outside the message box: the top of the screen, where nothing of the popup is drawn.
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        bot.tap(engine::Vec2(visible.width * 0.25f, visible.height - 40.f));
        return true;
    }

private:
    engine::WeakPtr<engine::Node> seen_;
    int64_t seenAt_ = -1;
    int tries_ = 0;
    bool popupShot_ = false;
    bool newWorldShot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makeWorldUnlockDriver() {
    return std::make_unique<WorldUnlockDriver>();
}

}  // namespace autoplay
