#pragma once
#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// \brief An action spread over a duration: each step adds dt to the elapsed time (the first step
/// too) and applies elapsed / duration.
///
/// The end counts as reached within 1e-5 s, so a 1 s action started before a frame ends on exactly
/// the 60th frame of 1/60 s despite float rounding in dt.
class ActionInterval : public FiniteTimeAction {
public:
    /// \brief Slack allowed when comparing elapsed time with a duration.
    static constexpr double kTimeTolerance = 1e-5;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    /// \brief Seconds stepped since the start.
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    /// \brief Sets the duration; a negative one is logged and taken as zero.
    bool initWithDuration(float duration);

private:
    double elapsed_ = 0.0;
    double perSecond_ = 0.0;  // 1 / duration, worked out once: frames multiply instead of dividing
};

}  // namespace engine
