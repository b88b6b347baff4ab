// duvovo-lint's checks: the seven texts through the same readers the game uses, with every problem
// collected by its JSON path. A checker must be repeatable and must name where each problem is.
//
// Input: the seven texts separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Player/GameDataParser.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameCatalogues.h"

namespace {

using Problems = std::vector<std::pair<std::string, std::string>>;

Problems check(const std::vector<std::string>& texts) {
    Problems problems;
    fuzz::clearCatalogues();
    GameDataParser::setProblemSink(
        [&problems](const std::string& path, const std::string& what) { problems.emplace_back(path, what); });
    GameDataParser::dispatchGameData(texts);
    GameDataParser::setProblemSink({});
    return problems;
}

bool startsWithSection(const std::string& path) {
    if (path.rfind("slot ", 0) == 0) return true;
    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot) {
        const std::string name = GameDataParser::getSectionName(slot);
        if (path.compare(0, name.size(), name) == 0 &&
            (path.size() == name.size() || path[name.size()] == '.' || path[name.size()] == '['))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> texts = fuzz::splitTexts(data, size);
    const Problems first = check(texts);
    for (const auto& [path, what] : first) {
        // Every problem names its place by section and path, and says what is wrong.
        FUZZ_CHECK(startsWithSection(path));
        FUZZ_CHECK(!what.empty());
    }
    // A text that is not a JSON object is always reported.
    for (size_t slot = 0; slot < texts.size() && slot < size_t(GameDataParser::kSectionCount); ++slot) {
        Json::Value doc;
        std::string error;
        if (GameDataParser::parseText(texts[slot], doc, error) && doc.isObject()) continue;
        const std::string where = "slot " + std::to_string(slot);
        bool reported = false;
        for (const auto& p : first) reported = reported || p.first.rfind(where, 0) == 0;
        FUZZ_CHECK(reported);
    }
    // The same texts give the same report: nothing depends on what was read before.
    FUZZ_CHECK(check(texts) == first);
    fuzz::clearCatalogues();
    return 0;
}
