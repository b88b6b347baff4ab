#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Base of the eases: runs an inner interval action over the same time with reshaped progress.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    ActionEase* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;

    /// \brief The action being eased.
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionEase() = default;
    /// \brief Takes `inner` (retained); false (logged) when it is null.
    bool initWithAction(ActionInterval* inner);

    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
