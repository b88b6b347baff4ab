#pragma once
// The headless application that game and engine tests drive frame by frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/testing/FakeClock.h"

namespace engine {
class Node;
class Scene;
class View;
}  // namespace engine

namespace engine::testing {

class FakeHttpTransport;
class RecordingAudio;
class TestHost;

/// \brief How a headless application is set up.
struct TestAppOptions {
    /// \brief The screen in pixels; design width stays 768 (640 × 1136 is the small screen).
    Size frame{768.f, 1136.f};
    /// \brief Render into pixels every frame (screenshots work either way).
    bool offscreen = false;
    /// \brief A missing resource fails loudly with its name (see `missingResources`).
    bool strictResources = true;
    /// \brief Resource folders searched after the override folder; the built placeholder pack by default.
    std::vector<std::string> searchPaths;
    /// \brief Wall-clock start, seconds past the epoch.
    int64_t startSeconds = 1'700'000'000;
};

/// \brief A headless application: fake clock, recording audio, temporary writable directory and
/// settings, offscreen or null rendering, touch injection in design points, and node look-up.
///
/// One per test; the destructor ends every scene and restores the process-wide services.
class TestApp {
public:
    explicit TestApp(TestAppOptions options = {});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    /// \brief The folder the game's resources come from when tests do not say otherwise.
    static std::string defaultResourceDir();

    /// \brief Runs `scene` (first scene, or a replacement taking effect on the next frame).
    void runScene(Scene* scene);
    /// \brief Steps `n` frames of 1/60 s; the wall clock moves with them.
    void stepFrames(int n);
    /// \brief Steps one frame at a time until `done()` holds, at most `limit` frames; whether it came
    /// to hold.
    bool stepUntil(const std::function<bool()>& done, int limit);
    /// \brief Steps whole frames covering `seconds`.
    void stepSeconds(double seconds);
    /// \brief Moves the wall clock alone (no frame runs).
    void advanceWallClock(double seconds);

    /// \brief Touch injection in design points (origin bottom-left).
    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    void touchCancel(Vec2 p, int id = 0);
    /// \brief Down and up at one point, with one frame between them.
    void tap(Vec2 p, int id = 0);
    void tap(float x, float y) { tap(Vec2(x, y)); }
    /// \brief Down at `from`, `steps` moves with a frame each, up at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 8, int id = 0);

    /// \brief The running scene (the scene being faded into while a fade runs is not it).
    Scene* runningScene() const;
    /// \brief A node by name path from the running scene ("popupBG/okButton"); a path that starts with
    /// "//" searches the whole tree for the first node of that name. Null when absent.
    Node* find(const std::string& path) const;
    template <typename T>
    T* findAs(const std::string& path) const {
        return dynamic_cast<T*>(find(path));
    }
    /// \brief Renders the running scene offscreen into a PNG.
    bool screenshot(const std::string& path);

    /// \brief The HTTP transport every request of this app goes to (nothing reaches the network).
    FakeHttpTransport& http() { return *http_; }
    /// \brief A scriptable host class registered on the host bridge under `className` (made on first use).
    TestHost& host(const std::string& className);

    FakeClock& clock() { return clock_; }
    RecordingAudio& audio() { return *audio_; }
    /// \brief The temporary writable directory (with a trailing '/').
    const std::string& writableDir() const { return writable_; }
    /// \brief Names of resources reported missing since start (strict mode).
    const std::vector<std::string>& missingResources() const { return missing_; }
    uint64_t framesStepped() const { return frames_; }

private:
    void syncClock();

    TestAppOptions options_;
    FakeClock clock_;
    RecordingAudio* audio_ = nullptr;
    FakeHttpTransport* http_ = nullptr;
    std::vector<std::unique_ptr<TestHost>> hosts_;
    std::string writable_;
    std::vector<std::string> missing_;
    std::vector<std::string> savedSearchPaths_;
    uint64_t frames_ = 0;
    int64_t manualMicros_ = 0;
};

}  // namespace engine::testing
