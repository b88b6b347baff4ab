// The pause panel, once a run: in the first round that gets there, with two fifths of the countdown
// left, the HUD's pause button; on the panel its picture, a moment, then play; the round goes on once
// the panel has slid out.

#include "Menus/PauseScreen.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames the panel is looked at before play.
constexpr int kReadFrames = 40;
// Frames after the pause button within which the panel must be up.
constexpr int kOpenPatienceFrames = 30;

class PauseDriver final : public Driver {
public:
    const char* name() const override { return "pause"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        auto* round = dynamic_cast<GameplayScene*>(scene);
        if (round != round_.get()) {
            round_ = round;
            length_ = -1;
        }
        return round != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        GameplayScene* round = round_.get();
        if (!round) return false;
        const int64_t frame = bot.getFrames();
        if (PauseScreen* panel = round->getPauseScreen()) {
            if (panel != seen_.get()) {
                seen_ = panel;
                seenAt_ = frame;
                opened_ = true;
            }
            if (panel->isDismissing() || bot.isTouching() || frame - seenAt_ < kReadFrames) return true;
            engine::ui::Button* resume = panel->getButton("playButton");
            if (!resume) {
                bot.fail("the pause panel has no play button");
                return true;
            }
            bot.shoot("pause");
            bot.say("autoplay: paused the round, playing on");
            bot.press(resume);
            // Should the press miss, it is tried again after another moment.
            seenAt_ = frame;
            return true;
        }
        if (done_) return false;
        if (pressedAt_ >= 0) {
            // Once a run: the panel has come and gone.
            if (opened_) {
                done_ = true;
                return false;
            }
            // The button was pressed: the panel comes with the lifted finger.
            if (frame - pressedAt_ > kOpenPatienceFrames) {
                done_ = true;
                bot.fail("the pause button opened no pause panel");
            }
            return true;
        }

        Board* board = round->getBoard();
        const GameTimer* countdown = round->getCountdown();
        HUD* hud = HUD::getInstance();
        if (!board || !board->isInputEnabled() || !countdown || !hud || !hud->getPauseButton()) return false;
        const int left = countdown->getTimeRemaining();
        if (length_ < 0) length_ = left;
        if (left * 5 > length_ * 2 || bot.isTouching()) return false;
        bot.press(hud->getPauseButton());
        bot.count("pauses");
        pressedAt_ = frame;
        return true;
    }

private:
    engine::WeakPtr<GameplayScene> round_;
    engine::WeakPtr<PauseScreen> seen_;
    int length_ = -1;
    int64_t seenAt_ = -1;
    int64_t pressedAt_ = -1;
    bool opened_ = false;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<Driver> makePauseDriver() {
    return std::make_unique<PauseDriver>();
}

}  // namespace autoplay
