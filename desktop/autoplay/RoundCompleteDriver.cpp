// The completion panel over the round: book the round's score when it appears, wait for the counting
// to end with the panel at rest, take its picture; on the run's first panel look at both leaderboard
// tabs (connecting to Facebook first when the panel offers it) and take their pictures; then read the
// score a moment and press "retryButton" for another round, which must come, or after the last round
// "homeButton" for the main menu.

#include "Online/LeaderBoardManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/RoundComplete.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopQuestEntry.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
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
// A tab's rows and pictures are in this many frames after the tab is pressed.
constexpr int kTabFrames = 20;
// Frames a Facebook connection and the friends board that follows it may take.
constexpr int kConnectPatienceFrames = 600;

std::string rowCount(size_t n) {
    return engine::stringFormat("%zu row%s", n, n == 1 ? "" : "s");
}

// The two leaderboard tabs, looked at once a run.
enum class Tabs { NotYet, GlobalShown, FriendsAsked, Done };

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
        if (tabs_ != Tabs::Done) {
            lookAtTabs(bot, panel, frame);
            return true;
        }
        if (!bot.isTouching() && frame - doneAt_ >= kReadFrames) {
            retried_ = true;
            // A run bound for the quest goes home as soon as the Materia pays for two weapons (one to
            // switch to in the tray).
            const bool questReady =
                DesktopQuestEntry::isEnabled() &&
                DesktopQuestEntry::weaponsWithinReach() >= DesktopQuestEntry::kMostWeaponsForged;
            if (questReady || bot.getRoundNumber() >= bot.getSettings().rounds) {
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
    // The global tab, then the friends tab (through the connect button for a player not connected).
    void lookAtTabs(DesktopAutoplay& bot, RoundComplete* panel, int64_t frame) {
        if (bot.isTouching()) return;
        LeaderBoardManager* boards = LeaderBoardManager::getInstance();
        switch (tabs_) {
            case Tabs::NotYet:
                if (panel->getGlobalList() && !panel->getGlobalList()->isVisible() &&
                    panel->getGlobalTabButton())
                    bot.press(panel->getGlobalTabButton());
                tabs_ = Tabs::GlobalShown;
                tabsAt_ = frame;
                return;
            case Tabs::GlobalShown: {
                if (frame - tabsAt_ < kTabFrames) return;
                bot.shoot("complete-global");
                bot.say("autoplay: global board, " + rowCount(boards->getFBGlobalLBElementsVector().size()));
                engine::ui::Button* fbTab = panel->getFBTabButton();
                engine::ui::Button* connect = panel->getConnectButton();
                if (fbTab && fbTab->isTouchEnabled()) {
                    bot.press(fbTab);
                } else if (connect && connect->isVisible()) {
                    bot.say("autoplay: connecting to Facebook");
                    bot.press(connect);
                } else {
                    tabs_ = Tabs::Done;
                    doneAt_ = frame;
                    return;
                }
                tabs_ = Tabs::FriendsAsked;
                tabsAt_ = frame;
                return;
            }
            case Tabs::FriendsAsked: {
                const bool shown =
                    panel->getFriendsList() && panel->getFriendsList()->isVisible() && !panel->isBusy();
                const bool rows = !boards->getFBFriendsLBElementsVector().empty();
                if (!shown || !rows) {
                    if (frame - tabsAt_ < kConnectPatienceFrames) return;
                    if (!shown) {
                        // The connection failed: the panel stays as it was, and so does the run.
                        bot.say("autoplay: no friends board (not connected to Facebook)");
                        tabs_ = Tabs::Done;
                        doneAt_ = frame;
                        return;
                    }
                }
                if (rows && friendsAt_ < 0) friendsAt_ = frame;
                if (rows && frame - friendsAt_ < kTabFrames) return;
                bot.shoot("complete-friends");
                bot.say("autoplay: friends board, " +
                        rowCount(boards->getFBFriendsLBElementsVector().size()));
                tabs_ = Tabs::Done;
                doneAt_ = frame;
                return;
            }
            case Tabs::Done:
                return;
        }
    }

    engine::WeakPtr<GameplayScene> round_;
    engine::WeakPtr<engine::ui::Widget> retry_;
    bool booked_ = false;
    bool shot_ = false;
    bool retried_ = false;
    int64_t seenAt_ = -1;
    int64_t doneAt_ = -1;
    int steadyFrames_ = 0;
    // Once a run, on its first panel.
    Tabs tabs_ = Tabs::NotYet;
    int64_t tabsAt_ = -1;
    int64_t friendsAt_ = -1;
    // Kept from panel to panel, as the bot has always compared against the last place it saw.
    engine::Vec2 lastAt_;
};

}  // namespace

std::unique_ptr<Driver> makeRoundCompleteDriver() {
    return std::make_unique<RoundCompleteDriver>();
}

}  // namespace autoplay
