// duvovo-sim: plays the game's rules headless.
//
//   duvovo-sim replay [--tuning DIR] SCRIPT.json
//                                    plays a round's board from a script of touches and prints one JSON
//                                    line per event (start, each turn, end) on standard output
//
// The script: {"seed": S, "world": W, "activePowerups": M, "hints": false, "roundSeconds": 60,
// "timerPowerUps": 0, "bombPowerUps": 20, "turns": [{"cell": C, "frames": F}, {"cell": C, "frames": F,
// "meteor": true}, {"timer": true, "frames": F}]}. The same script always prints the same lines.
// The game's catalogues read the tuning set in DIR ("0_InApp.json" … "6_GameUtils.json"), by default
// the one in the built resource pack, as the desktop host delivers it.
// Exit status: 0 played, 1 the round could not be played, 2 bad usage, an invalid script or a broken
// tuning set.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tools/duvovo-sim/RoundReplay.h"

int main(int argc, char** argv) {
    const char* usage = "usage: duvovo-sim replay [--tuning DIR] SCRIPT.json\n";
    std::string tuning = tools::sim::defaultTuningDir();
    const char* scriptPath = nullptr;
    if (argc == 3 && std::string(argv[1]) == "replay") {
        scriptPath = argv[2];
    } else if (argc == 5 && std::string(argv[1]) == "replay" && std::string(argv[2]) == "--tuning") {
        tuning = argv[3];
        scriptPath = argv[4];
    } else {
        std::fputs(usage, stderr);
        return 2;
    }
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "duvovo-sim: cannot read %s\n", scriptPath);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto script = tools::sim::parseReplayScript(text.str(), error);
    if (!script) {
        std::fprintf(stderr, "duvovo-sim: %s: %s\n", scriptPath, error.c_str());
        return 2;
    }
    if (!tools::sim::installTuningSet(tuning, error)) {
        std::fprintf(stderr, "duvovo-sim: %s\n", error.c_str());
        return 2;
    }
    // Standard output carries the events only; the engine's own notes would only get in the way.
    engine::setLogLevel(engine::LogLevel::Error);
    const bool played = tools::sim::runReplay(
        *script,
        [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        },
        error);
    std::fflush(stdout);
    if (!played) {
        std::fprintf(stderr, "duvovo-sim: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
