// A tutorial overlay, on whatever screen it comes: read it a moment, then press OK. While one is up,
// sliding in or away, it is all there is to look at.

#include "Objectives/Tutorial.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames a tutorial stays up before its OK is pressed.
constexpr int kReadFrames = 45;
// The tour's picture waits till the box has risen (1 s) and the blast Vezed comes out of has played.
constexpr int kSettledFrames = 75;

class TutorialDriver final : public Driver {
public:
    const char* name() const override { return "tutorial"; }

    // An overlay may come on any screen.
    bool recognise(engine::Scene*, DesktopAutoplay&) override { return true; }

    bool play(DesktopAutoplay& bot) override {
        Tutorial* tutorial = Tutorial::getShown();
        if (!tutorial) {
            seen_.reset();
            return false;
        }
        if (tutorial != seen_.get()) {
            seen_ = tutorial;
            seenAt_ = bot.getFrames();
        }
        if (tutorial->isDismissing() || !tutorial->getOkButton()) return true;
        // The box slides in first; a player reads it before pressing OK.
        // The tour photographs the first lesson it is given, once it has come to rest.
        const bool toShoot = bot.isTour() && !bot.hasShot(name());
        if (!bot.isTouching() && bot.getFrames() - seenAt_ >= (toShoot ? kSettledFrames : kReadFrames)) {
            if (toShoot) bot.shoot(name());
            bot.press(tutorial->getOkButton());
            bot.count("tutorials dismissed");
            // Should the press miss, it is tried again after another moment.
            seenAt_ = bot.getFrames();
        }
        return true;
    }

private:
    engine::WeakPtr<Tutorial> seen_;
    int64_t seenAt_ = -1;
};

}  // namespace

std::unique_ptr<Driver> makeTutorialDriver() {
    return std::make_unique<TutorialDriver>();
}

}  // namespace autoplay
