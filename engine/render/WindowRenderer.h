#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

/// \brief Draws into a desktop window and turns its mouse and finger input into touches.
class WindowRenderer : public Renderer {
public:
    /// \brief Opens a window of `frame` pixels; null with a log line when there is no display.
    static std::unique_ptr<WindowRenderer> create(const std::string& title, const Size& frame);
    ~WindowRenderer() override;

    /// \brief Draws the frame and shows it.
    void render(const DrawList& list, const Size& designVisibleSize) override;
    bool needsPixels() const override { return true; }
    /// \brief The drawable size in pixels.
    Size getFrameSize() const override;
    bool setFrameSize(const Size& frame) override;
    /// \brief Colour behind everything (opaque black by default).
    void setClearColor(const Color4B& color) { clear_ = color; }

    /// \brief Handles pending window events: mouse and fingers become touches in frame pixels from the
    /// top-left (phase 0 began, 1 moved, 2 ended, 3 cancelled); when the window loses or regains the
    /// input focus, `focus` hears false or true, only on a change (a window starts focused). A touch
    /// held while the focus goes is cancelled first. False once the window was closed.
    bool pollEvents(const std::function<void(int phase, int id, float x, float y)>& touch,
                    const std::function<void(bool focused)>& focus = {});
    /// \brief False between a focus loss and the next gain, as last reported by `pollEvents`.
    bool hasFocus() const;
    /// \brief Textures this renderer has uploaded.
    size_t getCachedTextureCount() const;
    /// \brief True when it draws with SDL's software renderer into the window's own pixels (no
    /// graphics driver, or SDL_RENDER_DRIVER=software); upright sprites are then copied exactly.
    bool isSoftware() const;
    /// \brief The last frame drawn, RGBA8 rows top to bottom (opaque where the window has no alpha);
    /// empty with a log line when it cannot be read back.
    std::vector<uint8_t> readPixels() const;

private:
    struct Impl;
    explicit WindowRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    Color4B clear_ = Color4B::BLACK;
};

}  // namespace engine
