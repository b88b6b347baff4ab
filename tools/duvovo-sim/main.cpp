// duvovo-sim: plays the game's rules headless.
//
//   duvovo-sim replay SCRIPT.json    plays a round's board from a script of touches and prints one JSON
//                                    line per event (start, each turn, end) on standard output
//
// The script: {"seed": S, "world": W, "activePowerups": M, "hints": false, "roundSeconds": 60,
// "timerPowerUps": 0, "bombPowerUps": 20, "turns": [{"cell": C, "frames": F}, {"cell": C, "frames": F,
// "meteor": true}, {"timer": true, "frames": F}]}. The same script always prints the same lines.
// Exit status: 0 played, 1 the round could not be played, 2 bad usage or an invalid script.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tools/duvovo-sim/RoundReplay.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "replay") {
        std::fprintf(stderr, "usage: duvovo-sim replay SCRIPT.json\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "duvovo-sim: cannot read %s\n", argv[2]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto script = tools::sim::parseReplayScript(text.str(), error);
    if (!script) {
        std::fprintf(stderr, "duvovo-sim: %s: %s\n", argv[2], error.c_str());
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
