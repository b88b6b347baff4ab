// The splash: a picture once the logo has been up a moment; nothing to touch, it moves on by itself.

#include "Shell/SplashScene.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"

namespace autoplay {

namespace {

// The splash's logo is still; half a second in is as good a picture as any.
constexpr int kShotFrames = 30;

class SplashDriver final : public Driver {
public:
    const char* name() const override { return "splash"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        return findFirst<SplashScene>(scene) != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        if (seenAt_ < 0) seenAt_ = bot.getFrames();
        if (!shot_ && bot.getFrames() - seenAt_ >= kShotFrames) {
            shot_ = true;
            bot.shoot(name());
        }
        return true;
    }

private:
    int64_t seenAt_ = -1;
    bool shot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makeSplashDriver() {
    return std::make_unique<SplashDriver>();
}

}  // namespace autoplay
