#pragma once
#include "engine/actions/ActionInstant.h"

namespace engine {

/// \brief Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    /// \brief A `Hide`.
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
