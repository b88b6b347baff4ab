#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Starts slow along a quarter sine.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);

    EaseSineIn* clone() const override;
    /// \brief `EaseSineOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
