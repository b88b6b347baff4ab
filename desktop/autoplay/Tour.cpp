// What the tour must see. Its way: the first tuning request fails (the connection-lost popup, RETRY),
// the next one asks for an update (the update popup), the loading screen, the welcome and the story
// on the menu, the leaderboard panel raised, a round with the pause and its lesson, its completion,
// the power-up screen and a second round that takes the new player up a level; back on the menu with
// no life left, the first island's offer of lives, the coins offer stacked on it, a coin purchase the
// billing service turns down and a second that goes through; the item store, where the cheapest crate
// those coins pay for is bought and opened; the first locked island's unlock screen; then the workshop,
// where the first two weapons the player's copper pays for are forged and the first taken in hand, and
// the quest with them.
// The tour plays a fresh player of its own who starts with two lives and five copper.

#include "desktop/autoplay/Tour.h"

#include "desktop/DesktopBackendHost.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopValue.h"

namespace autoplay {

const std::vector<std::string>& tourScreens() {
    static const std::vector<std::string> kScreens = {
        "splash",
        "popup-connection-lost",
        "popup-new-update",
        "loading",
        "popup-welcome",
        "tutorial",
        "menu",
        "leaderboard",
        "round-1",
        "pause",
        "complete-1",
        "powerup-purchase",
        "round-2",
        "levelup",
        "complete-2",
        "coin-sale-lives",
        "coin-sale-coins",
        "popup-purchase-failed",
        "popup-purchase-success",
        "store",
        "store-crate",
        "world-unlock",
        "world-new-unlock",
        "workshop",
        "quest",
        "quest-general",
        "quest-rewards",
    };
    return kScreens;
}

void prepareTourOptions(DesktopOptions& options, const std::string& store) {
    options.setStorePath(store);
    options.setOffline(false);
    options.setForceUpdate(false);
    for (DesktopOptions::Service first :
         {DesktopOptions::Service::GameData, DesktopOptions::Service::Billing}) {
        DesktopOptions::Plan plan = options.plan(first);
        plan.outcome = DesktopOptions::Outcome::Failure;
        options.setPlan(first, plan);
    }
}

void seedTourPlayer(DesktopBackendHost& backend, int64_t now) {
    backend.setNewObjectFields({{"LivesCount", DesktopValue::ofInt(2)},
                                {"RegenInitTime", DesktopValue::ofString(std::to_string(now))},
                                // The first two weapons' copper: the tour ends in the quest.
                                {"NumCopperMateria", DesktopValue::ofInt(5)},
                                // World 5 bought with coins long ago: the island after it opens
                                // the new-world screen, while world 2 still shows the dragon's.
                                {"PurchaseUnlockWorlds", DesktopValue::ofString("0,4")}});
}

}  // namespace autoplay
