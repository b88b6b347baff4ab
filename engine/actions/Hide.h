#pragma once
#include "engine/actions/ActionInstant.h"

namespace engine {

/// \brief Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    /// \brief A `Show`.
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
