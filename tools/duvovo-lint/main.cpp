// duvovo-lint: checks a set of the seven tuning-data texts against what the game's catalogues read,
// naming every problem by its JSON path.
//
//   duvovo-lint DIR            the files of DIR whose names start with the slot number ("4_World.json")
//   duvovo-lint F0 F1 ... F6   seven files in slot order
//
// Prints one line per problem, naming the file it is in ("4_World.json: World.worlds[2].unlockLevel:
// missing; read as ..."), then a summary.
// Exit status: 0 no problem, 1 problems found, 2 bad usage or unreadable files.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Finds the file of each slot in a folder: the first whose name starts with "<slot>_".
bool collectFromDir(const fs::path& dir, std::vector<fs::path>& files) {
    files.assign(GameDataParser::kSectionCount, fs::path());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() < 3 || name[1] != '_' || name[0] < '0' || name[0] > '6') continue;
        int slot = name[0] - '0';
        if (files[slot].empty() || entry.path() < files[slot]) files[slot] = entry.path();
    }
    if (ec) {
        std::fprintf(stderr, "duvovo-lint: cannot read folder %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    if (argc == 2 && fs::is_directory(argv[1])) {
        if (!collectFromDir(argv[1], files)) return 2;
    } else if (argc == 1 + GameDataParser::kSectionCount) {
        for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    } else {
        std::fprintf(stderr, "usage: duvovo-lint DIR | duvovo-lint F0 F1 F2 F3 F4 F5 F6\n");
        return 2;
    }

    std::vector<std::string> texts(GameDataParser::kSectionCount);
    int problems = 0;
    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot) {
        if (files[slot].empty()) {
            std::printf("%s: no file for slot %d (%s)\n", argv[1], slot,
                        GameDataParser::getSectionName(slot));
            ++problems;
            continue;
        }
        if (!readFile(files[slot], texts[slot])) {
            std::fprintf(stderr, "duvovo-lint: cannot read %s\n", files[slot].c_str());
            return 2;
        }
    }

    // The problems are the report; the game's own error log lines would only repeat them.
    engine::setLogLevel(engine::LogLevel::None);
    GameDataParser::setProblemSink([&problems, &files](const std::string& path, const std::string& problem) {
        const int slot = GameDataParser::slotOfPath(path);
        // A slot without a file was reported already; its empty text failing to parse says nothing new.
        if (slot >= 0 && files[slot].empty()) return;
        if (slot >= 0) {
            std::printf("%s: %s: %s\n", files[slot].c_str(), path.c_str(), problem.c_str());
        } else {
            std::printf("%s: %s\n", path.c_str(), problem.c_str());
        }
        ++problems;
    });
    GameDataParser::dispatchGameData(texts);
    GameDataParser::setProblemSink(nullptr);

    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot)
        if (!GameDataParser::hasReaderForSlot(slot))
            std::printf("note: %s is checked as JSON only until its catalogue exists\n",
                        GameDataParser::getSectionName(slot));
    std::printf("duvovo-lint: %d problem%s\n", problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}
