// The completion panel over the round: book the round's score when it appears, wait for the counting
// to end with the panel at rest, take its picture, read the score a moment, then press "retryButton"
// for another round, which must come, or after the last round "homeButton" for the main menu.

#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/RoundComplete.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace autoplay {

namespace {

// Names of the panel's play-again and home buttons.
constexpr const char* kRetryButtonName = "retryButton";
constexpr const char* kHomeButtonName = "homeButton";
// The panel counts only once it has come to rest on screen this many frames.
constexpr int kRestFrames = 20;
// A moment on the counted panel before play-again, as a player reads the score.
constexpr int kReadFrames = 30;
// Half a minute on a panel that never settles means it is not coming.
constexpr int kPatienceFrames = 60 * 30;
// Frames after the play-again press within which the next round must appear.
constexpr int kRetryPatienceFrames = 600;

class RoundCompleteDriver final : public Driver {
public:
    const char* name() const override { return "complete"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        auto* round = dynamic_cast<GameplayScene*>(scene);
        if (!round) return false;
        if (round != round_.get()) {
            round_ = round;
            booked_ = false;
            shot_ = false;
            retried_ = false;
            retry_.reset();
        }
        return true;
    }

    bool play(DesktopAutoplay& bot) override {
        GameplayScene* round = round_.get();
        RoundComplete* panel = round ? round->getRoundComplete() : nullptr;
        if (!panel) return false;
        const int64_t frame = bot.getFrames();
        if (!booked_) {
            booked_ = true;
            seenAt_ = frame;
            doneAt_ = -1;
            steadyFrames_ = 0;
            bot.bookRoundScore(panel->getRoundScore());
            bot.say(engine::stringFormat("autoplay: round %d over, score %d", bot.getRoundNumber(),
                                         panel->getRoundScore()));
        }
        if (retried_) return true;

        // Looked up until found: the panel's buttons then stay for as long as the panel.
        if (!retry_)
            retry_ = dynamic_cast<engine::ui::Widget*>(panel->findDescendantByName(kRetryButtonName));
        engine::ui::Widget* retry = retry_.get();
        const engine::Vec2 at = retry ? Finger::middleOf(retry) : engine::Vec2::ZERO;
        if (retry && at.x == lastAt_.x && at.y == lastAt_.y) {
            ++steadyFrames_;
        } else {
            steadyFrames_ = 0;
        }
        lastAt_ = at;

        const bool counted = panel->getShownScore() == panel->getRoundScore() &&
                             panel->getShownGrandTotal() == UserData::getInstance()->getGrandTotalScore();
        const bool atRest =
            retry && Finger::shownInTree(retry) && Finger::onScreen(at) && steadyFrames_ >= kRestFrames;
        if (!counted || !atRest) {
            if (frame - seenAt_ > kPatienceFrames)
                bot.fail(retry ? "the completion panel never finished counting on screen"
                               : "the completion panel has no play-again button");
            return true;
        }
        if (!shot_) {
            shot_ = true;
            doneAt_ = frame;
            bot.shoot(engine::stringFormat("complete-%d", bot.getRoundNumber()));
            bot.say(engine::stringFormat("autoplay: round %d counted, grand total %ld", bot.getRoundNumber(),
                                         UserData::getInstance()->getGrandTotalScore()));
        }
        if (!bot.isTouching() && frame - doneAt_ >= kReadFrames) {
            retried_ = true;
            if (bot.getRoundNumber() >= bot.getSettings().rounds) {
                // The last round: home to the main menu.
                engine::Node* home = panel->findDescendantByName(kHomeButtonName);
                if (!home) {
                    bot.fail("the completion panel has no home button");
                    return true;
                }
                bot.press(home);
                bot.awaitScreen("menu", kRetryPatienceFrames, "the main menu did not come after home");
                return true;
            }
            bot.tap(at);
            bot.awaitScreen("round", kRetryPatienceFrames,
                            "no new round came after play-again (no life left?)");
        }
        return true;
    }

private:
    engine::WeakPtr<GameplayScene> round_;
    engine::WeakPtr<engine::ui::Widget> retry_;
    bool booked_ = false;
    bool shot_ = false;
    bool retried_ = false;
    int64_t seenAt_ = -1;
    int64_t doneAt_ = -1;
    int steadyFrames_ = 0;
    // Kept from panel to panel, as the bot has always compared against the last place it saw.
    engine::Vec2 lastAt_;
};

}  // namespace

std::unique_ptr<Driver> makeRoundCompleteDriver() {
    return std::make_unique<RoundCompleteDriver>();
}

}  // namespace autoplay
