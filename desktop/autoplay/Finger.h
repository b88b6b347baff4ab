#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"

namespace engine {
class Node;
}

namespace autoplay {

/// \brief The bot's one finger on the screen: taps and drags in design points, delivered through the
/// director's touch dispatch exactly as the window delivers a player's, spread over the frames a hand
/// takes.
class Finger {
public:
    /// \brief Down on frame `now`, up with the next frame: a click.
    void tap(int64_t now, engine::Vec2 at);
    /// \brief Down at `from` on frame `now`, moved evenly to `to` over `frames` frames, up there.
    void drag(int64_t now, engine::Vec2 from, engine::Vec2 to, int frames);
    /// \brief Delivers the moves and lifts due by frame `now`.
    void run(int64_t now);
    /// \brief True while the finger is still on the screen (a tap or drag not yet over).
    bool isDown() const { return !steps_.empty(); }
    /// \brief Lifts the finger as a cancelled touch, dropping what was left of the gesture.
    void letGo();

    /// \brief Where a finger goes to press a node: the middle of its content, in design points.
    static engine::Vec2 middleOf(const engine::Node* node);
    /// \brief True when the node and every parent are visible.
    static bool shownInTree(const engine::Node* node);
    /// \brief True when the point is inside the visible area.
    static bool onScreen(engine::Vec2 at);

private:
    enum class Phase { Move, Up };
    struct Step {
        int64_t frame;
        Phase phase;
        engine::Vec2 at;
    };
    std::vector<Step> steps_;
};

}  // namespace autoplay
