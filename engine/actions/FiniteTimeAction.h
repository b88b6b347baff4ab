#pragma once
#include "engine/actions/Action.h"

namespace engine {

/// \brief An action with a known length in seconds (zero for instants).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

    /// \brief Length in seconds.
    float getDuration() const { return duration_; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.f;
};

}  // namespace engine
