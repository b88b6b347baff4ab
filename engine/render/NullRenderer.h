#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

/// \brief Draws nothing and never decodes a texture; counts what it was given (headless runs, tests).
/// The director hands it no frames (`drawsFrames` is false): it only counts lists given to it directly.
class NullRenderer : public Renderer {
public:
    /// \brief A renderer reporting `frame` as its size.
    explicit NullRenderer(const Size& frame = Size(768.f, 1136.f)) : frame_(frame) {}

    void render(const DrawList& list, const Size& designVisibleSize) override;
    bool drawsFrames() const override { return false; }
    Size getFrameSize() const override { return frame_; }
    bool setFrameSize(const Size& frame) override;

    /// \brief Commands in the last frame.
    size_t getLastCommandCount() const { return lastCommands_; }
    /// \brief Commands over all frames.
    uint64_t getTotalCommandCount() const { return totalCommands_; }
    /// \brief Frames rendered.
    uint64_t getFrameCount() const { return frames_; }
    /// \brief Design size of the last frame.
    const Size& getLastVisibleSize() const { return lastVisible_; }

private:
    Size frame_;
    Size lastVisible_;
    size_t lastCommands_ = 0;
    uint64_t totalCommands_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace engine
