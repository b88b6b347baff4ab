#pragma once
#include "engine/core/Size.h"

namespace engine {

class DrawList;

/// \brief Turns a frame's draw list into pixels somewhere (or nowhere).
class Renderer {
public:
    virtual ~Renderer() = default;

    /// \brief Draws one frame; `designVisibleSize` is the design area that fills the frame.
    virtual void render(const DrawList& list, const Size& designVisibleSize) = 0;
    /// \brief True when textures must be decoded for this renderer.
    virtual bool needsPixels() const { return false; }
    /// \brief False for a renderer that shows nothing: the director then makes no draw list for it.
    virtual bool drawsFrames() const { return true; }
    /// \brief The output size in pixels.
    virtual Size getFrameSize() const = 0;
    /// \brief Changes the output size; false (with a log line) when it cannot.
    virtual bool setFrameSize(const Size& frame) = 0;
};

}  // namespace engine
