#pragma once
// Plays a primary round's board headless from a script of touches and reports what the board did,
// one JSON line per event.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools::sim {

/// \brief One scripted touch, played after `frames` frames.
struct ReplayTurn {
    enum class Kind { Cell, Meteor, Timer };
    Kind kind = Kind::Cell;
    int cell = -1;  ///< 0…63; unused for a timer turn
    int frames = 0;
};

/// \brief A replay script, as read from its JSON text.
struct ReplayScript {
    int64_t seed = 0;
    int world = 1;
    int activePowerups = 0;
    bool hints = false;
    int roundSeconds = 60;
    int timerPowerUps = 0;  ///< a new player's stock
    int bombPowerUps = 20;
    std::vector<ReplayTurn> turns;
};

/// \brief The tuning set the game plays with when none is named: tuning/ in the built resource pack.
std::string defaultTuningDir();

/// \brief Reads the seven tuning files of `dir` ("0_InApp.json" … "6_GameUtils.json") and hands them to
/// the game's catalogues, as the host's delivery would. False, with the file and what is wrong with it in
/// `error`, when a file is missing or unreadable, is not JSON, or holds anything the catalogues cannot
/// read as it stands: a replay on a broken set would not be the game's.
bool installTuningSet(const std::string& dir, std::string& error);

/// \brief Reads a script; on failure returns nothing and puts a one-line reason in `error`.
std::optional<ReplayScript> parseReplayScript(const std::string& json, std::string& error);

/// \brief Plays `script` and hands each output line (without its newline) to `emit`: the start, one
/// line per turn played, and the end when the countdown reaches zero. Returns false (with `error`) only
/// when the board never let the player in.
bool runReplay(const ReplayScript& script, const std::function<void(const std::string&)>& emit,
               std::string& error);

}  // namespace tools::sim
