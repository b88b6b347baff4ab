// The list of drivers. A new screen: its driver's file, and one line here in the order it is asked
// (an overlay before the screens it covers; a layer on a scene before that scene's own driver).

#include "desktop/autoplay/Driver.h"

// The quest's driver goes before the tutorials': it notes when rewards appear even under one, then
// leaves the tutorial to its driver.
#define AUTOPLAY_DRIVERS(X)  \
    X(QuestDriver)           \
    X(TutorialDriver)        \
    X(PopupDriver)           \
    X(WorldUnlockDriver)     \
    X(LevelupDriver)         \
    X(RoundCompleteDriver)   \
    X(PowerupPurchaseDriver) \
    X(PauseDriver)           \
    X(StoreDriver)           \
    X(RoundDriver)           \
    X(WorkshopDriver)        \
    X(MenuDriver)            \
    X(LoadingDriver)         \
    X(SplashDriver)

namespace autoplay {

#define AUTOPLAY_DECLARE(Name) std::unique_ptr<Driver> make##Name();
AUTOPLAY_DRIVERS(AUTOPLAY_DECLARE)
#undef AUTOPLAY_DECLARE

std::vector<std::unique_ptr<Driver>> makeDrivers() {
    std::vector<std::unique_ptr<Driver>> drivers;
#define AUTOPLAY_MAKE(Name) drivers.push_back(make##Name());
    AUTOPLAY_DRIVERS(AUTOPLAY_MAKE)
#undef AUTOPLAY_MAKE
    return drivers;
}

}  // namespace autoplay
