/*
 * Keeps a name-to-hash map and moves it to and from a text file with one line per entry. The fixed
 * 16-digit width that hash produces is what lets load split lines by column.
 */
#include "tools/duvovo-assets/StampFile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace tools::assets {

void StampFile::load(const std::string& path) {
    stamps_.clear();
    std::ifstream in(path);
    if (!in) return;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // 18 is the shortest valid line: 16 digits, a space and one name character. Uppercase
        // digits are rejected, and a repeated name keeps its last hash.
        ++lineNo;
        // "<16 hex digits> <name>"; names may hold spaces, so the name is the rest of the line.
        if (line.size() < 18 || line[16] != ' ' || line.find_first_not_of("0123456789abcdef") < 16) {
            ENGINE_LOG_WARN("duvovo-assets: %s:%d: ignoring malformed stamp line", path.c_str(), lineNo);
            continue;
        }
        stamps_[line.substr(17)] = line.substr(0, 16);
    }
}

bool StampFile::save(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [name, h] : stamps_) out << h << ' ' << name << '\n';
    // Flushing before the check brings buffered write errors to light; a failed open is caught
    // here as well.
    out.flush();
    if (!out) {
        ENGINE_LOG_ERROR("duvovo-assets: can't write %s", path.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> StampFile::get(const std::string& name) const {
    auto it = stamps_.find(name);
    if (it == stamps_.end()) return std::nullopt;
    return it->second;
}

std::string StampFile::hash(const std::string& data) {
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned gives the same hash whether or not char is signed.
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace tools::assets
