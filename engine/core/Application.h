#pragma once

namespace engine {

/// \brief Bit depths the game asks of the graphics context.
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// \brief The application delegate's base: the host creates exactly one and forwards the engine's
/// life-cycle points to it (launch, background, foreground).
class Application {
public:
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// \brief The one delegate of the process, or null before it exists.
    static Application* getInstance();

    /// \brief Asks for graphics-context bit depths (through `setGLContextAttrs`).
    virtual void initGLContextAttrs() {}
    /// \brief The engine has launched: set up and run the first scene. False aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// \brief The application went to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// \brief The application came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    Application();
};

}  // namespace engine
