#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Shoots off, then creeps to the end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);

    EaseExponentialOut* clone() const override;
    /// \brief `EaseExponentialIn` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseExponentialOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
