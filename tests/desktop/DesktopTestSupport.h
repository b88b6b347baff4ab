#pragma once
// Shared pieces of the desktop host tests: a screen that counts its completions, a recorder for the
// game's natives, and a log catcher.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostValue.h"

namespace desktoptest {

/// A screen that asked the backend for something and counts what came back.
class Asker : public engine::Ref {
public:
    void onSuccess() { ++successes; }
    void onFailure() { ++failures; }
    void onResult(bool ok) { results.push_back(ok); }
    int successes = 0;
    int failures = 0;
    std::vector<bool> results;
};

/// Stands in for the game's natives: every call lands in `calls[name]`.
class NativeRecorder {
public:
    void listen(const std::string& name) {
        calls[name];
        engine::HostBridge::getInstance()->registerNative(
            name, [this, name](const std::vector<engine::HostValue>& args) { calls[name].push_back(args); });
    }
    size_t count(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second.size();
    }
    const std::vector<engine::HostValue>& last(const std::string& name) const {
        return calls.at(name).back();
    }
    std::map<std::string, std::vector<std::vector<engine::HostValue>>> calls;
};

/// Collects log lines while alive.
class LogCatcher {
public:
    LogCatcher() {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Error) errors.push_back(line);
            all.push_back(line);
        });
    }
    ~LogCatcher() { engine::setLogSink(nullptr); }
    bool anyErrorContains(const std::string& a, const std::string& b = "", const std::string& c = "") const {
        for (const std::string& line : errors)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos &&
                line.find(c) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> errors;
    std::vector<std::string> all;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// The shipped tuning folder of the source tree.
inline std::string shippedTuningDir() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets" / "tuning")
        .lexically_normal();
}

}  // namespace desktoptest
