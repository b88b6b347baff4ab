// The item store: once nothing covers it, a picture of the items tab; then the cheapest crate the coins
// pay for among the rows in view (its result is the popup driver's: "store-crate"), and once the result
// has gone the HUD's back button to the main menu. With no crate within reach the bot goes straight back.

#include <string>

#include "Menus/ModalPopup.h"
#include "Menus/PurchaseScene2.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUD.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "desktop/autoplay/Finger.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace autoplay {

namespace {

// The store has to be quiet this long (the fade over, nothing on top) before the picture and a touch.
constexpr int kSettleFrames = 30;
// The menu must come this soon after the back button (a 1 s fade).
constexpr int kMenuPatienceFrames = 180;

class StoreDriver final : public Driver {
public:
    const char* name() const override { return "store"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        PurchaseScene2* store = findFirst<PurchaseScene2>(scene);
        if (store && store != store_.get()) {
            store_ = store;
            shot_ = false;
            bought_ = false;
            left_ = false;
            quietSince_ = -1;
        }
        return store != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        PurchaseScene2* store = store_.get();
        if (!store) return false;
        if (left_) return true;
        const int64_t frame = bot.getFrames();
        if (ModalPopup::getShown() || store->isBusy() || bot.isTouching()) {
            quietSince_ = -1;
            return true;
        }
        if (quietSince_ < 0) quietSince_ = frame;
        if (frame - quietSince_ < kSettleFrames) return true;
        if (!shot_) {
            shot_ = true;
            bot.shoot(name());
        }
        if (!bought_) {
            bought_ = true;
            if (buyCheapestCrate(bot, *store)) {
                quietSince_ = -1;
                return true;
            }
        }
        HUD* hud = HUD::getInstance();
        engine::ui::Button* back = hud ? hud->getBackButton() : nullptr;
        if (!back || !Finger::shownInTree(back)) {
            bot.fail("the item store shows no back button");
            return true;
        }
        left_ = true;
        bot.say("autoplay: leaving the item store");
        bot.press(back);
        bot.awaitScreen("menu", kMenuPatienceFrames, "the store's back button led to no main menu");
        return true;
    }

private:
    // Presses the buy button of the cheapest crate the player's coins pay for, among the rows in view.
    bool buyCheapestCrate(DesktopAutoplay& bot, PurchaseScene2& store) {
        const int coins = UserData::getInstance()->getCoinCount();
        const std::vector<PurchasePack>& crates = store.getItems();
        engine::ui::ScrollView* list = store.getItemScrollView();
        int chosen = -1;
        for (int k = 0; k < static_cast<int>(crates.size()); ++k) {
            const int price = static_cast<int>(crates[k].getPackPrice());
            engine::ui::Button* buy =
                store.getBuyButton(PurchaseScene2::buyButtonName(PurchaseScene2::kItemButtonPrefix, k + 1));
            // The store sells no crate priced below one coin.
            if (price < 1 || price > coins || !buy || !Finger::shownInTree(buy) || !inView(list, buy)) continue;
            if (chosen < 0 || price < static_cast<int>(crates[chosen].getPackPrice())) chosen = k;
        }
        if (chosen < 0) {
            bot.say(
                engine::stringFormat("autoplay: in the item store with %d coins; no crate in view is "
                                     "within reach",
                                     coins));
            return false;
        }
        bot.say(engine::stringFormat("autoplay: buying the %s for %d coins",
                                     crates[chosen].getPackName().c_str(),
                                     static_cast<int>(crates[chosen].getPackPrice())));
        bot.count("crates bought");
        bot.press(
            store.getBuyButton(PurchaseScene2::buyButtonName(PurchaseScene2::kItemButtonPrefix, chosen + 1)));
        return true;
    }

    // True when the middle of `button` lies inside the list's window (a row scrolled away is not pressed).
    static bool inView(const engine::ui::ScrollView* list, const engine::Node* button) {
        if (!list) return false;
        const engine::Vec2 at = Finger::middleOf(button);
        const engine::Vec2 low = list->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = list->convertToWorldSpace(
            engine::Vec2(list->getContentSize().width, list->getContentSize().height));
        return at.x > low.x && at.x < high.x && at.y > low.y && at.y < high.y && Finger::onScreen(at);
    }

    engine::WeakPtr<PurchaseScene2> store_;
    bool shot_ = false;
    bool bought_ = false;
    bool left_ = false;
    int64_t quietSince_ = -1;
};

}  // namespace

std::unique_ptr<Driver> makeStoreDriver() {
    return std::make_unique<StoreDriver>();
}

}  // namespace autoplay
