#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

/// \brief A software renderer drawing into an RGBA image of the frame size (tests, screenshots, tools).
///
/// Straight alpha blending, per-corner colour modulation, additive quads. Design y-up is flipped to
/// image y-down and scaled from the visible design size to the frame.
class OffscreenRenderer : public Renderer {
public:
    /// \brief A renderer for a `frame`-sized image; null with a log line when it cannot be made.
    static std::unique_ptr<OffscreenRenderer> create(const Size& frame);
    ~OffscreenRenderer() override;

    void render(const DrawList& list, const Size& designVisibleSize) override;
    bool needsPixels() const override { return true; }
    Size getFrameSize() const override;
    bool setFrameSize(const Size& frame) override;

    /// \brief Colour the frame is cleared to before drawing (opaque black by default).
    void setClearColor(const Color4B& color) { clear_ = color; }
    /// \brief A pixel of the last frame, x and y in frame pixels from the top-left; transparent outside.
    Color4B pixelAt(int x, int y) const;
    /// \brief The last frame as RGBA8 rows, top to bottom.
    std::vector<uint8_t> readPixels() const;
    /// \brief Writes the last frame as a PNG file.
    bool saveToPNG(const std::string& path) const;
    /// \brief Textures this renderer holds a converted copy of.
    size_t getCachedTextureCount() const;

private:
    struct Impl;
    explicit OffscreenRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    Color4B clear_ = Color4B::BLACK;
};

}  // namespace engine
