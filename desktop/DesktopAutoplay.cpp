#include "desktop/DesktopAutoplay.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Objectives/Tutorial.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/RoundComplete.h"
#include "Shell/SplashScene.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopStartScene.h"
#include "desktop/DesktopValue.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kGrandTotalKey = "grandTotalScore";
// The splash's logo is still; half a second in is as good a picture as any.
constexpr int kSplashShotFrames = 30;
// The panel counts only once it has come to rest on screen this many frames.
constexpr int kPanelRestFrames = 20;
// A moment on the counted panel before play-again, as a player reads the score.
constexpr int kPanelReadFrames = 30;
// Seconds a meteor needs on the clock to be worth dropping.
constexpr int kMeteorMinSeconds = 3;
// Half a minute on a completion panel that never settles means it is not coming.
constexpr int kPanelPatienceFrames = 60 * 30;
constexpr int kTouchId = 0;

// The first node of type T in the tree under `root` (depth first, in child order).
template <typename T>
T* findFirst(engine::Node* root) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
        if (T* deeper = findFirst<T>(child)) return deeper;
    }
    return nullptr;
}

bool shownInTree(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Where a finger goes to press a node: the middle of its content, in screen (design) points.
engine::Vec2 middleOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool onScreen(engine::Vec2 p) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return p.x >= 0 && p.y >= 0 && p.x <= visible.width && p.y <= visible.height;
}

}  // namespace

DesktopAutoplay::DesktopAutoplay(Settings settings, DesktopHost& host, Shooter shoot)
    : settings_(std::move(settings)), host_(host), shooter_(std::move(shoot)) {
    if (settings_.rounds < 1) settings_.rounds = 1;
    if (!settings_.shotsDir.empty() && settings_.shotsDir.back() != '/') settings_.shotsDir += '/';
}

DesktopAutoplay::~DesktopAutoplay() = default;

// ---- the run --------------------------------------------------------------------------------------

void DesktopAutoplay::begin() {
    // After the delegate's own seeding, so a seeded run draws the same sequence whatever the time.
    if (settings_.seeded) srand48(settings_.seed);
    if (!settings_.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(settings_.shotsDir, ec);
        if (ec) {
            ENGINE_LOG_ERROR("autoplay: cannot make the screenshot folder %s (%s); no screenshots this run",
                             settings_.shotsDir.c_str(), ec.message().c_str());
            settings_.shotsDir.clear();
        }
    }
}

bool DesktopAutoplay::play(const std::function<bool()>& stepFrame) {
    while (!finished_) {
        if (!stepFrame()) {
            fail("the program stopped before the last round was over");
            break;
        }
        afterFrame();
    }
    return !failed_;
}

void DesktopAutoplay::afterFrame() {
    ++frame_;
    if (finished_) return;
    runSteps();
    if (frame_ > settings_.maxFrames) {
        fail(engine::stringFormat("gave up after %lld frames", static_cast<long long>(settings_.maxFrames)));
        return;
    }
    if (phase_ == Phase::Retrying && frame_ - retryTappedAt_ > kRetryPatienceFrames) {
        fail("no new round came after play-again (no life left?)");
        return;
    }

    engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
    // Mid-fade nothing is worth a picture or a touch.
    if (!shown || dynamic_cast<engine::TransitionFade*>(shown)) return;

    if (auto* round = dynamic_cast<GameplayScene*>(shown)) {
        lookAtRound(round);
    } else if (dynamic_cast<DesktopStartScene*>(shown)) {
        if (!startShot_) {
            startShot_ = true;
            shoot("start");
        }
    } else if (findFirst<SplashScene>(shown)) {
        if (splashSeenAt_ < 0) splashSeenAt_ = frame_;
        if (!splashShot_ && frame_ - splashSeenAt_ >= kSplashShotFrames) {
            splashShot_ = true;
            shoot("splash");
        }
    }
}

void DesktopAutoplay::lookAtRound(GameplayScene* round) {
    if (round != round_.get()) newRound(round);
    if (handleTutorial(round)) return;
    if (round->getRoundComplete()) {
        lookAtCompletion(round);
        return;
    }
    Board* board = round->getBoard();
    if (!board || !board->isInputEnabled()) return;
    if (firstTouchableFrame_ < 0) firstTouchableFrame_ = frame_;

    const GameTimer* countdown = round->getCountdown();
    const int left = countdown ? countdown->getTimeRemaining() : 0;
    if (roundLength_ < 0) {
        // The "Go" has just ended; a player takes a moment to look before the first touch.
        roundLength_ = left;
        nextTouchAt_ = frame_ + kThinkFrames / 2;
    }
    if (!roundShot_ && left * 2 <= roundLength_) {
        roundShot_ = true;
        shoot(engine::stringFormat("round-%d", roundNumber_));
    }
    if (!steps_.empty() || frame_ < nextTouchAt_) return;
    playTurn(round, board);
}

void DesktopAutoplay::newRound(GameplayScene* round) {
    round_ = round;
    ++roundNumber_;
    phase_ = Phase::Playing;
    nextTouchAt_ = 0;
    roundTouches_ = 0;
    roundLength_ = -1;
    roundShot_ = false;
    extraTimeTaken_ = false;
    booked_ = false;
    panelShot_ = false;
    panelDoneAt_ = -1;
    retrySteadyFrames_ = 0;
    retryTappedAt_ = -1;
}

bool DesktopAutoplay::handleTutorial(engine::Node* root) {
    // While an overlay is up, sliding in or away, it is all there is to look at.
    Tutorial* tutorial = findFirst<Tutorial>(root);
    if (!tutorial) {
        tutorial_.reset();
        return false;
    }
    if (tutorial != tutorial_.get()) {
        tutorial_ = tutorial;
        tutorialSeenAt_ = frame_;
    }
    if (tutorial->isDismissing() || !tutorial->getOkButton()) return true;
    // The box slides in first; a player reads it before pressing OK.
    if (steps_.empty() && frame_ - tutorialSeenAt_ >= kTutorialReadFrames) {
        tap(middleOf(tutorial->getOkButton()));
        ++tutorialsDismissed_;
        // Should the tap miss, it is tried again after another moment.
        tutorialSeenAt_ = frame_;
    }
    return true;
}

void DesktopAutoplay::playTurn(GameplayScene* round, Board* board) {
    const int cell = hintedCell(*board);
    if (cell < 0) {
        // The board repairs itself until a move exists; look again shortly.
        nextTouchAt_ = frame_ + 6;
        return;
    }
    const engine::Vec2 target = board->convertToWorldSpace(board->GetRestPositionOfTile(cell));
    if (board->GetIndexOfTileAtPosition(static_cast<int>(target.x), static_cast<int>(target.y)) != cell) {
        fail(engine::stringFormat("the hinted cell %d is not under its own tile's place on screen", cell));
        return;
    }

    UserData* record = UserData::getInstance();
    MateriaCountDisplay* tray = round->getTray();
    const GameTimer* countdown = round->getCountdown();
    const int left = countdown ? countdown->getTimeRemaining() : 0;

    if (!extraTimeTaken_ && tray && tray->getTimerButton() && record->getNumTimerPowerUps() > 0 && left > 0 &&
        left <= kExtraTimeAt) {
        extraTimeTaken_ = true;
        ++extraTimeTaps_;
        tap(middleOf(tray->getTimerButton()));
        nextTouchAt_ = frame_ + kThinkFrames;
        return;
    }

    ++roundTouches_;
    ++boardTouches_;
    if (roundTouches_ % kMeteorEvery == 0 && tray && tray->getMeteorButton() &&
        record->getNumBombPowerUps() > 0 && left > kMeteorMinSeconds) {
        ++meteorStrikes_;
        drag(middleOf(tray->getMeteorButton()), target, kDragFrames);
        nextTouchAt_ = frame_ + kDragFrames + kThinkFrames;
        return;
    }
    tap(target);
    nextTouchAt_ = frame_ + kThinkFrames;
}

void DesktopAutoplay::lookAtCompletion(GameplayScene* round) {
    RoundComplete* panel = round->getRoundComplete();
    if (!booked_) {
        booked_ = true;
        phase_ = Phase::Counting;
        panelDoneAt_ = -1;
        retryTappedAt_ = -1;
        retrySteadyFrames_ = 0;
        completionSeenAt_ = frame_;
        roundScores_.push_back(panel->getRoundScore());
        say(engine::stringFormat("autoplay: round %d over, score %d", roundNumber_, panel->getRoundScore()));
    }
    if (phase_ == Phase::Retrying) return;

    auto* retry = dynamic_cast<engine::ui::Widget*>(panel->findDescendantByName(kRetryButtonName));
    const engine::Vec2 at = retry ? middleOf(retry) : engine::Vec2::ZERO;
    if (retry && at.x == retryLastAt_.x && at.y == retryLastAt_.y) {
        ++retrySteadyFrames_;
    } else {
        retrySteadyFrames_ = 0;
    }
    retryLastAt_ = at;

    const bool counted = panel->getShownScore() == panel->getRoundScore() &&
                         panel->getShownGrandTotal() == UserData::getInstance()->getGrandTotalScore();
    const bool atRest = retry && shownInTree(retry) && onScreen(at) && retrySteadyFrames_ >= kPanelRestFrames;
    if (!counted || !atRest) {
        if (frame_ - completionSeenAt_ > kPanelPatienceFrames)
            fail(retry ? "the completion panel never finished counting on screen"
                       : "the completion panel has no play-again button");
        return;
    }
    if (!panelShot_) {
        panelShot_ = true;
        panelDoneAt_ = frame_;
        shoot(engine::stringFormat("complete-%d", roundNumber_));
        say(engine::stringFormat("autoplay: round %d counted, grand total %ld", roundNumber_,
                                 UserData::getInstance()->getGrandTotalScore()));
        if (roundNumber_ >= settings_.rounds) {
            finish();
            return;
        }
    }
    if (steps_.empty() && frame_ - panelDoneAt_ >= kPanelReadFrames) {
        tap(at);
        retryTappedAt_ = frame_;
        phase_ = Phase::Retrying;
    }
}

// ---- touches --------------------------------------------------------------------------------------

void DesktopAutoplay::tap(engine::Vec2 at) {
    // Down now, up with the next frame: a click.
    engine::Director::getInstance()->getEventDispatcher()->touchBegan(kTouchId, at);
    steps_.push_back({frame_ + 1, 2, at});
}

void DesktopAutoplay::drag(engine::Vec2 from, engine::Vec2 to, int frames) {
    if (frames < 1) frames = 1;
    engine::Director::getInstance()->getEventDispatcher()->touchBegan(kTouchId, from);
    for (int i = 1; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        steps_.push_back({frame_ + i, 1, from + (to - from) * t});
    }
    steps_.push_back({frame_ + frames, 1, to});
    steps_.push_back({frame_ + frames, 2, to});
}

void DesktopAutoplay::runSteps() {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    size_t done = 0;
    while (done < steps_.size() && steps_[done].frame <= frame_) {
        const Step& s = steps_[done++];
        if (s.kind == 1) {
            events->touchMoved(kTouchId, s.at);
        } else {
            events->touchEnded(kTouchId, s.at);
        }
    }
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<long>(done));
}

// ---- the report -----------------------------------------------------------------------------------

void DesktopAutoplay::say(const std::string& line) {
    lines_.push_back(line);
    if (settings_.print) settings_.print(line);
}

void DesktopAutoplay::shoot(const std::string& what) {
    if (settings_.shotsDir.empty() || !shooter_) return;
    const std::string name = engine::stringFormat("%02d-%s.png", ++shotNumber_, what.c_str());
    const std::string path = settings_.shotsDir + name;
    if (!shooter_(path)) {
        ENGINE_LOG_ERROR("autoplay: the screenshot %s could not be written", path.c_str());
        return;
    }
    shots_.push_back(path);
    // By name only: a seeded run prints the same lines whichever folder it writes to.
    say("autoplay: screenshot " + name);
}

void DesktopAutoplay::fail(const std::string& why) {
    failed_ = true;
    failure_ = why;
    say("autoplay: stopped: " + why);
    finish();
}

void DesktopAutoplay::finish() {
    if (finished_) return;
    finished_ = true;
    phase_ = Phase::Done;
    // Let go of anything still held, so the game does not keep a finger on the screen.
    if (!steps_.empty()) {
        engine::Director::getInstance()->getEventDispatcher()->touchCancelled(kTouchId, steps_.back().at);
        steps_.clear();
    }
    const DesktopParseManager& backend = host_.parseManager();
    const std::vector<std::string> record = backend.recordLines();
    say(engine::stringFormat("autoplay: player record of profile \"%s\", %zu keys:",
                             host_.options().profile().c_str(), record.size()));
    for (const std::string& line : record) say("  " + line);
    const auto& fields = backend.gameObjectFields();
    auto total = fields.find(kGrandTotalKey);
    say(total == fields.end() ? std::string("autoplay: the record holds no grand total")
                              : "autoplay: grand total " + total->second.displayText());
}

// ---- helpers --------------------------------------------------------------------------------------

int DesktopAutoplay::hintedCell(const Board& board) {
    // The board's hint search in the board's own terms: its clump rule from each cell in index order,
    // the first clump big enough is the one it marks.
    const int cells = board.getRows() * board.getColumns();
    for (int i = 0; i < cells; ++i) {
        CellIndexList clump;
        board.MarkTilesToRemoveWithTouchAtIndex(i, clump.data());
        if (clump.size() >= Board::kMinimumClump) return i;
    }
    return -1;
}

std::string DesktopAutoplay::freshShotsDir(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::string base = dataDir;
    if (!base.empty() && base.back() != '/') base += '/';
    base += "autoplay/";
    std::error_code ec;
    fs::create_directories(base, ec);
    if (ec) {
        ENGINE_LOG_ERROR("autoplay: cannot make %s (%s)", base.c_str(), ec.message().c_str());
        return {};
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string dir = base + engine::stringFormat("run-%03d", n);
        // create_directory is false for a folder that was there already: that run is someone else's.
        if (fs::create_directory(dir, ec)) return dir + "/";
        if (ec) {
            ENGINE_LOG_ERROR("autoplay: cannot make %s (%s)", dir.c_str(), ec.message().c_str());
            return {};
        }
    }
    ENGINE_LOG_ERROR("autoplay: %s is full of runs; clear it out", base.c_str());
    return {};
}
