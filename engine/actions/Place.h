#pragma once
#include "engine/actions/ActionInstant.h"
#include "engine/core/Vec2.h"

namespace engine {

/// \brief Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);

    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    Vec2 position_;
};

}  // namespace engine
