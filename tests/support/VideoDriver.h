#pragma once
// SDL's video driver chosen for one test, and whether this machine has a display at all.

#include <cstdlib>
#include <string>

namespace test_support {

inline bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// Sets SDL_VIDEODRIVER to `name` (clears it for null) until the end of the scope.
class VideoDriver {
public:
    explicit VideoDriver(const char* name) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) saved_ = old, had_ = true;
        if (name) {
            setenv("SDL_VIDEODRIVER", name, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    ~VideoDriver() {
        if (had_) {
            setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    VideoDriver(const VideoDriver&) = delete;
    VideoDriver& operator=(const VideoDriver&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace test_support
