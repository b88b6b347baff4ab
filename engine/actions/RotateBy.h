#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Turns the target by an angle in degrees (clockwise positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

}  // namespace engine
