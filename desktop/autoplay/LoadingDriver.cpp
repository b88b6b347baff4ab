// The loading screen: a picture once the bar is part way; it moves on to the menu by itself. Its
// popups (connection lost, new update) are the popup driver's.

#include "Shell/LoadingScene.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/RefPtr.h"

namespace autoplay {

namespace {

// The bar at this percent shows a screen that is clearly loading.
constexpr float kShotPercent = 50.f;

class LoadingDriver final : public Driver {
public:
    const char* name() const override { return "loading"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        loading_ = findFirst<LoadingScene>(scene);
        return loading_.get() != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        LoadingScene* loading = loading_.get();
        if (!loading) return false;
        if (!shot_ && loading->getBarPercent() >= kShotPercent) {
            shot_ = true;
            bot.shoot(name());
        }
        return true;
    }

private:
    engine::WeakPtr<LoadingScene> loading_;
    bool shot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makeLoadingDriver() {
    return std::make_unique<LoadingDriver>();
}

}  // namespace autoplay
