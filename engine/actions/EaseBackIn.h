#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Pulls back a little before setting off.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);

    EaseBackIn* clone() const override;
    /// \brief `EaseBackOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBackIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
