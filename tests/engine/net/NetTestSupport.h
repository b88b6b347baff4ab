#pragma once
// Shared by the network tests: log capture and running frames until something happened.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace nettest {

constexpr float kFrame = 1.f / 60.f;

/// Collects warning and error lines while alive (thread-safe: the network may log from its side).
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level < engine::LogLevel::Warning) return;
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    bool contains(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline void frame() {
    engine::Director::getInstance()->mainLoop(kFrame);
}

/// Runs frames until `done()` holds or `limit` of wall time passed; true when it held.
template <typename Pred>
bool runFramesUntil(Pred done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace nettest
