// The desktop's start screen: a picture of its "Loading…"; it starts the round by itself.

#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopStartScene.h"
#include "desktop/autoplay/Driver.h"

namespace autoplay {

namespace {

class StartScreenDriver final : public Driver {
public:
    const char* name() const override { return "start"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        return dynamic_cast<DesktopStartScene*>(scene) != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        if (!shot_) {
            shot_ = true;
            bot.shoot(name());
        }
        return true;
    }

private:
    bool shot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makeStartScreenDriver() {
    return std::make_unique<StartScreenDriver>();
}

}  // namespace autoplay
