#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Starts very slow, then shoots off.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);

    EaseExponentialIn* clone() const override;
    /// \brief `EaseExponentialOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseExponentialIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
