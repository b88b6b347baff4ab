#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Lands and bounces to rest.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);

    EaseBounceOut* clone() const override;
    /// \brief `EaseBounceIn` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
