#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {

class Texture2D;

/// \brief One textured (or plain-coloured) quad in design coordinates, ready for a renderer.
///
/// Corners run bottom-left, bottom-right, top-left, top-right of the source rectangle, already
/// transformed into design space (so rotation and flips are in the corners and texture coordinates).
struct DrawCommand {
    const Texture2D* texture = nullptr;  ///< null draws the vertex colours alone
    Vec2 corners[4];
    Vec2 uv[4];                          ///< texture coordinates 0..1, matching the corners
    Color4B colors[4];                   ///< per-corner modulation (tint and opacity), straight alpha
    bool additive = false;               ///< additive blending (particles)
};

/// \brief The frame's draw commands in painting order; reused from frame to frame without allocating.
class DrawList {
public:
    /// \brief Forgets the commands but keeps the storage.
    void clear() { size_ = 0; }
    /// \brief Appends a command slot and returns it for filling.
    DrawCommand& add() {
        // Against a kept count: the vector's own size() divides by the command's size every call.
        if (size_ == made_) grow();
        return commands_[size_++];
    }
    size_t size() const { return size_; }
    const DrawCommand& operator[](size_t i) const { return commands_[i]; }
    /// \brief A command already added, for post-processing such as clipping.
    DrawCommand& at(size_t i) { return commands_[i]; }
    const DrawCommand* begin() const { return commands_.data(); }
    const DrawCommand* end() const { return commands_.data() + size_; }

private:
    // One more slot; only the first frames of a scene come here.
    [[gnu::noinline]] void grow() {
        commands_.emplace_back();
        made_ = commands_.size();
    }

    std::vector<DrawCommand> commands_;
    size_t made_ = 0;  // commands_.size()
    size_t size_ = 0;
};

}  // namespace engine
