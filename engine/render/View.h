#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"

namespace engine {

class DrawList;
class Renderer;

/// \brief Where frames are shown: a title, a frame size in pixels and the renderer that draws.
class View : public Ref {
public:
    /// \brief Makes a view for a window title (the desktop host installs one).
    using Factory = std::function<View*(const std::string& title)>;
    /// \brief Receives one touch: phase (0 began, 1 moved, 2 ended, 3 cancelled), id, frame pixels.
    using TouchHandler = std::function<void(int phase, int id, float x, float y)>;

    /// \brief Sets how `createWithTitle` makes views (the desktop host installs a window factory);
    /// an empty function restores the default.
    static void setFactory(Factory factory);
    /// \brief A view from the factory, or a view with a NullRenderer when none is set.
    static View* createWithTitle(const std::string& title);
    /// \brief A view around any renderer (taken over); null when `renderer` is null.
    static View* createWithRenderer(const std::string& title, std::unique_ptr<Renderer> renderer);
    /// \brief A view rendering in software into an image of `frame` pixels.
    static View* createOffscreen(const Size& frame);
    /// \brief A view that draws nothing.
    static View* createNull(const Size& frame);
    /// \brief A desktop window; null with a log line when there is no display.
    static View* createWindow(const std::string& title, const Size& frame);
    ~View() override;

    /// \brief The title given at creation.
    const std::string& getTitle() const { return title_; }
    /// \brief The frame size in pixels.
    Size getFrameSize() const;
    /// \brief Resizes the frame (the window or the offscreen image).
    void setFrameSize(const Size& frame);
    /// \brief Hands one frame to the renderer.
    void present(const DrawList& list, const Size& visibleDesignSize);
    /// \brief False when the renderer shows nothing (the director then presents no frames to it).
    bool drawsFrames() const;
    /// \brief Frames presented so far.
    uint64_t getPresentedFrames() const { return frames_; }

    /// \brief Hears that the window lost (false) or regained (true) the input focus; only changes are
    /// told, so the same value never comes twice in a row.
    using FocusHandler = std::function<void(bool focused)>;

    /// \brief For a window view: delivers mouse/finger touches in frame pixels and focus changes, and
    /// returns false once the window was closed. Other views have no events and return true.
    bool pollEvents(const TouchHandler& touch, const FocusHandler& focus = {});
    /// \brief For an offscreen view: writes the last frame as PNG. False with a log line otherwise.
    bool screenshot(const std::string& path) const;

    /// \brief The renderer that draws this view's frames.
    Renderer* getRenderer() const { return renderer_.get(); }
    /// \brief True when the view shows a desktop window.
    bool isWindow() const;

protected:
    View();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    std::string title_;
    std::unique_ptr<Renderer> renderer_;
    uint64_t frames_ = 0;
};

}  // namespace engine
