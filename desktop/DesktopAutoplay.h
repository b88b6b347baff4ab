#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/autoplay/Finger.h"
#include "engine/core/Vec2.h"

class DesktopHost;

namespace autoplay {
class Driver;
}

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// \brief A simple player for headless runs: after every frame it looks at the screen and plays the
/// way a person would, through touches on the screen only.
///
/// The bot is a short loop over the screens' drivers (`desktop/autoplay/`): when the running scene
/// changes (the director counts the changes, so nothing is searched on other frames) every driver is
/// asked whether it recognises the new scene, and each frame those that did are asked in turn to play
/// until one takes the frame. What one screen needs (where to touch, when to take its screenshot,
/// what to print) is in its driver; this class gives them the finger, the report and the run's end.
///
/// Every screen gets a screenshot "NN-<screen>.png"; the run ends with the player record as the host
/// holds it, key by key.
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
        /// \brief The tour: every screen and popup once, in the player's order (the drivers take the
        /// detours a player would); the run fails naming every screen of `autoplay::tourScreens()` it
        /// has no picture of.
        bool tour = false;
    };

    /// \brief Writes the frame on screen now as a PNG at the path given; false when it could not.
    using Shooter = std::function<bool(const std::string& path)>;

    /// \brief A player for `host`'s record; `shoot` takes the screenshots.
    DesktopAutoplay(Settings settings, DesktopHost& host, Shooter shoot);
    ~DesktopAutoplay();
    DesktopAutoplay(const DesktopAutoplay&) = delete;
    DesktopAutoplay& operator=(const DesktopAutoplay&) = delete;

    // ---- the program's side ----------------------------------------------------------------------

    /// \brief Call once right after the delegate's launch: reseeds the random sequence when seeded and
    /// makes the screenshot folder.
    void begin();
    /// \brief One look at the screen after a frame: the finger's due moves, then the drivers.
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
    /// \brief How often the drivers counted `what` ("board touches", "tutorials dismissed", ...).
    int getCount(const std::string& what) const;
    /// \brief Frames looked at so far.
    int64_t getFrames() const { return frame_; }

    /// \brief A fresh folder "autoplay/run-NNN/" under `dataDir` (made here); "" when it cannot be made.
    static std::string freshShotsDir(const std::string& dataDir);

    // ---- the drivers' side ---------------------------------------------------------------------

    const Settings& getSettings() const { return settings_; }
    bool isTour() const { return settings_.tour; }
    /// \brief True once the screen `screen` has been photographed (or would have been, with no folder).
    bool hasShot(const std::string& screen) const;
    DesktopHost& getHost() const { return host_; }

    /// \brief The finger: a tap now, a drag over `frames` frames, a press in the middle of a widget.
    void tap(engine::Vec2 at) { finger_.tap(frame_, at); }
    void drag(engine::Vec2 from, engine::Vec2 to, int frames) { finger_.drag(frame_, from, to, frames); }
    void press(const engine::Node* node) { tap(autoplay::Finger::middleOf(node)); }
    /// \brief True while a tap or drag is still under way: a driver waits for it before touching again.
    bool isTouching() const { return finger_.isDown(); }

    /// \brief A screenshot of the frame on screen now, "NN-<screen>.png" in the run's folder, and its
    /// report line.
    void shoot(const std::string& screen);
    /// \brief One line of the report.
    void say(const std::string& line);
    /// \brief Counts one `what` for `getCount`.
    void count(const std::string& what) { ++counts_[what]; }
    /// \brief Starts the next round of the run; returns its number (1 for the first).
    int beginRound() { return ++roundNumber_; }
    /// \brief The number of the round under way (0 before the first).
    int getRoundNumber() const { return roundNumber_; }
    /// \brief Books the final score of the round under way.
    void bookRoundScore(int score) { roundScores_.push_back(score); }
    /// \brief The run fails with `why` unless the driver named `screen` recognises a scene within
    /// `frames` frames (a button that should lead somewhere, for instance).
    void awaitScreen(const std::string& screen, int frames, const std::string& why);
    /// \brief Stops the run as failed, saying why, then ends it.
    void fail(const std::string& why);
    /// \brief Ends the run: lets go of the screen and prints the player record.
    void finish();

private:
    struct Awaited {
        std::string screen;
        int64_t deadline = 0;
        std::string why;
    };

    void screenChanged(engine::Scene* shown);

    Settings settings_;
    DesktopHost& host_;
    Shooter shooter_;
    std::vector<std::unique_ptr<autoplay::Driver>> drivers_;
    // The drivers that recognised the scene on screen, in the list's order.
    std::vector<autoplay::Driver*> onScreen_;
    uint64_t sceneChanges_ = 0;
    bool sceneSeen_ = false;
    std::optional<Awaited> awaited_;
    autoplay::Finger finger_;

    int64_t frame_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    std::vector<std::string> lines_;
    std::vector<std::string> shots_;
    int shotNumber_ = 0;
    std::vector<int> roundScores_;
    int roundNumber_ = 0;
    std::map<std::string, int> counts_;
    std::vector<std::string> screensShown_;
};
