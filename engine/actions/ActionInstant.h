#pragma once
#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// \brief A zero-length action: it does its work once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace engine
