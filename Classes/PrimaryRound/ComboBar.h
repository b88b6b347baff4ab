#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

/// \brief The combo meter beside the board: follows the board's combo value at 0.5 points a frame, and
/// once it fills it stays full for 30 frames before it may drain.
class ComboBar : public engine::Node {
public:
    /// \brief An empty bar; null when it cannot be built.
    static ComboBar* create();

    /// \brief The value (percent) the bar heads for; 100 or more fills it at once and starts the hold.
    void SetPercentage(float percent);
    /// \brief The last value given.
    float getTargetPercentage() const { return target_; }
    /// \brief The fill on screen, in percent.
    float getDisplayedPercentage() const;
    /// \brief Frames the bar still stays full.
    int getHoldFrames() const { return hold_; }
    /// \brief The fill sprite (its horizontal scale is the fill).
    engine::Sprite* getBarSprite() const { return bar_; }

    /// \brief One frame of the hold or of the bar moving toward its value.
    void update(float dt) override;

protected:
    ComboBar() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initComboBar();

    float target_ = 0.f;
    int hold_ = 0;
    engine::Sprite* background_ = nullptr;  // children, kept alive by the node
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* coinIcon_ = nullptr;
};
