#pragma once
// The one log catcher every test uses: engine lines are checked here instead of on standard error.

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace test_support {

/// Collects the engine's log lines at `minLevel` and above while alive, then gives standard error
/// back. Thread-safe: the network and the audio side log from their own threads.
class LogCapture {
public:
    explicit LogCapture(engine::LogLevel minLevel = engine::LogLevel::Warning) {
        engine::setLogSink([this, minLevel](engine::LogLevel level, const std::string& line) {
            if (level < minLevel) return;
            std::lock_guard<std::mutex> lock(mutex_);
            entries_.emplace_back(level, line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line caught so far, oldest first.
    std::vector<std::string> lines() const { return linesFrom(engine::LogLevel::Debug); }
    /// The caught lines logged as errors.
    std::vector<std::string> errors() const { return linesFrom(engine::LogLevel::Error); }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.size();
    }
    bool contains(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : entries_)
            if (entry.second.find(part) != std::string::npos) return true;
        return false;
    }
    /// True when every caught line is printable ASCII: nothing from outside broke a line or slipped
    /// raw bytes into one.
    bool allPlainAscii() const {
        for (const std::string& line : lines())
            for (char ch : line) {
                const auto c = static_cast<unsigned char>(ch);
                if (c < 0x20 || c >= 0x7f) return false;
            }
        return true;
    }
    /// All lines, one per line, for failure messages.
    std::string all() const {
        std::string out;
        for (const std::string& line : lines()) out += line + "\n";
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

private:
    std::vector<std::string> linesFrom(engine::LogLevel level) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const auto& entry : entries_)
            if (entry.first >= level) out.push_back(entry.second);
        return out;
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> entries_;
};

}  // namespace test_support
