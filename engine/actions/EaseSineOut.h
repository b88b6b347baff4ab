#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Ends slow along a quarter sine.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);

    EaseSineOut* clone() const override;
    /// \brief `EaseSineIn` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
