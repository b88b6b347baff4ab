#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"

class Board;
class DesktopHost;
class GameplayScene;
class Tutorial;

namespace engine {
class Node;
}

/// \brief A simple player for headless runs: it watches the screen after every frame and plays the way
/// a person would, through touches on the screen only.
///
/// On the round it waits for the board to take input, then touches the hinted clump (the lowest-starting
/// clump of three or more, as the board's hint marks it) about every two thirds of a second; now and
/// then it drags the meteor from the tray onto the board while the tray has bombs, and it takes the
/// tray's extra time near the end when there is some. A tutorial's OK button is tapped a moment after
/// the overlay appears. After time's up it waits for the completion panel to finish counting, taps
/// "retryButton" for another round (a life), and stops after the last round's panel.
///
/// Every screen gets a screenshot: the splash, the start screen, each round in play and each completion
/// panel. The run ends with the player record as the host holds it, key by key.
///
/// The caller owns the frame loop:
/// ```
/// app.applicationDidFinishLaunching();
/// DesktopAutoplay bot(settings, host, shooter);
/// bot.begin();
/// bot.play([&] { /* one frame */ return true; });
/// ```
class DesktopAutoplay {
public:
    /// \brief How a run goes.
    struct Settings {
        /// \brief With a seed the game's random sequence restarts from it after the launch, so a run
        /// from the same record repeats exactly.
        bool seeded = false;
        long seed = 0;
        /// \brief Folder the screenshots go into (made when missing); empty: no screenshots.
        std::string shotsDir;
        /// \brief Rounds to play; every round after the first costs a life.
        int rounds = 2;
        /// \brief Frames after which the run gives up (the default is a quarter of an hour of game time).
        int64_t maxFrames = 60 * 60 * 15;
        /// \brief Receives every line of the report as it is made (the program prints them).
        std::function<void(const std::string&)> print;
    };

    /// \brief Writes the frame on screen now as a PNG at the path given; false when it could not.
    using Shooter = std::function<bool(const std::string& path)>;

    /// \brief Name of the completion panel's play-again button.
    static constexpr const char* kRetryButtonName = "retryButton";
    /// \brief Frames between two touches on the board: two thirds of a second, a relaxed player's pace.
    static constexpr int kThinkFrames = 40;
    /// \brief Frames a tutorial stays up before its OK is tapped.
    static constexpr int kTutorialReadFrames = 45;
    /// \brief Every this many touches one is a meteor strike, while the tray has bombs.
    static constexpr int kMeteorEvery = 15;
    /// \brief Frames the meteor is dragged for.
    static constexpr int kDragFrames = 12;
    /// \brief Seconds left on the countdown from which the tray's extra time is taken.
    static constexpr int kExtraTimeAt = 8;
    /// \brief Frames after the retry tap within which the next round must appear.
    static constexpr int kRetryPatienceFrames = 600;

    /// \brief A player for `host`'s record; `shoot` takes the screenshots.
    DesktopAutoplay(Settings settings, DesktopHost& host, Shooter shoot);
    ~DesktopAutoplay();
    DesktopAutoplay(const DesktopAutoplay&) = delete;
    DesktopAutoplay& operator=(const DesktopAutoplay&) = delete;

    /// \brief Call once right after the delegate's launch: reseeds the random sequence when seeded and
    /// makes the screenshot folder.
    void begin();
    /// \brief One look at the screen after a frame: screenshots, touches, the report.
    void afterFrame();
    /// \brief Runs `stepFrame` (one frame of the program; false when the program has to stop) and
    /// `afterFrame` until the run is over. True when every round was played.
    bool play(const std::function<bool()>& stepFrame);

    /// \brief True once the run is over, played out or given up.
    bool isFinished() const { return finished_; }
    /// \brief True when the run did not play all its rounds; `getFailure` says why.
    bool hasFailed() const { return failed_; }
    const std::string& getFailure() const { return failure_; }

    /// \brief The report so far: screenshots taken (by file name), each round's score, then the record.
    const std::vector<std::string>& getLines() const { return lines_; }
    /// \brief Final scores of the rounds played.
    const std::vector<int>& getRoundScores() const { return roundScores_; }
    /// \brief Full paths of the screenshots written.
    const std::vector<std::string>& getShots() const { return shots_; }
    /// \brief Touches made on the board (clumps and meteor strikes), and meteor strikes among them.
    int getBoardTouches() const { return boardTouches_; }
    int getMeteorStrikes() const { return meteorStrikes_; }
    /// \brief Tutorials dismissed, and the extra-time taps made.
    int getTutorialsDismissed() const { return tutorialsDismissed_; }
    int getExtraTimeTaps() const { return extraTimeTaps_; }
    /// \brief Frames looked at so far.
    int64_t getFrames() const { return frame_; }
    /// \brief The first frame on which a round's board took input (−1 before).
    int64_t getFirstTouchableFrame() const { return firstTouchableFrame_; }

    /// \brief The cell the board's hint marks: the lowest cell whose clump holds three or more; −1 when
    /// the board has no move.
    static int hintedCell(const Board& board);
    /// \brief A fresh folder "autoplay/run-NNN/" under `dataDir` (made here); "" when it cannot be made.
    static std::string freshShotsDir(const std::string& dataDir);

private:
    enum class Phase { Launching, Playing, Counting, Retrying, Done };
    struct Step {
        int64_t frame;
        int kind;  // 0 down, 1 move, 2 up
        engine::Vec2 at;
    };

    void say(const std::string& line);
    void shoot(const std::string& what);
    void fail(const std::string& why);
    void finish();
    void runSteps();
    void tap(engine::Vec2 at);
    void drag(engine::Vec2 from, engine::Vec2 to, int frames);

    void lookAtRound(GameplayScene* round);
    bool handleTutorial(engine::Node* root);
    void playTurn(GameplayScene* round, Board* board);
    void lookAtCompletion(GameplayScene* round);
    void newRound(GameplayScene* round);

    Settings settings_;
    DesktopHost& host_;
    Shooter shooter_;

    Phase phase_ = Phase::Launching;
    int64_t frame_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    std::vector<std::string> lines_;
    std::vector<std::string> shots_;
    std::vector<int> roundScores_;
    int shotNumber_ = 0;
    std::vector<Step> steps_;

    // What has been seen on screen.
    int64_t splashSeenAt_ = -1;
    bool splashShot_ = false;
    bool startShot_ = false;
    int64_t firstTouchableFrame_ = -1;
    engine::WeakPtr<Tutorial> tutorial_;
    int64_t tutorialSeenAt_ = -1;

    // The round being played.
    engine::WeakPtr<GameplayScene> round_;
    int roundNumber_ = 0;
    int64_t nextTouchAt_ = 0;
    int roundTouches_ = 0;
    int roundLength_ = -1;
    bool roundShot_ = false;
    bool extraTimeTaken_ = false;
    bool booked_ = false;
    int64_t completionSeenAt_ = -1;
    bool panelShot_ = false;
    int64_t panelDoneAt_ = -1;
    engine::Vec2 retryLastAt_;
    int retrySteadyFrames_ = 0;
    int64_t retryTappedAt_ = -1;

    int boardTouches_ = 0;
    int meteorStrikes_ = 0;
    int tutorialsDismissed_ = 0;
    int extraTimeTaps_ = 0;
};
