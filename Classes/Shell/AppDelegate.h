#pragma once
#include <functional>
#include <string>

#include "engine/core/Application.h"

namespace engine {
class Scene;
}

/// \brief The application delegate: engine start-up, then the background and foreground notices.
class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    /// \brief 8-bit colour channels and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    /// \brief Makes the view if none exists, seeds the random generator from the clock, sets the
    /// fixed-width design resolution and the "res" search path, and runs the splash.
    bool applicationDidFinishLaunching() override;
    /// \brief Stops the frame loop and pauses the running scene and the music.
    void applicationDidEnterBackground() override;
    /// \brief Restarts the frame loop and resumes the running scene and the music.
    void applicationWillEnterForeground() override;

    /// \brief The version text the loading scene shows (empty unless a host sets it).
    void setVersionName(const std::string& name) { versionName_ = name; }
    std::string getVersionName() const { return versionName_; }

private:
    std::string versionName_;
};
