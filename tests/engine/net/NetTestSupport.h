#pragma once
// Shared by the network tests: running frames until something happened.

#include <chrono>
#include <thread>

#include "engine/scene/Director.h"

namespace nettest {

constexpr float kFrame = 1.f / 60.f;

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
