#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Bounces at both ends.
class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);

    EaseBounceInOut* clone() const override;
    /// \brief `EaseBounceInOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceInOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
