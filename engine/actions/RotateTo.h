#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Turns the target to an angle in degrees the short way round; it ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float end_ = 0.f;
    float diff_ = 0.f;
};

}  // namespace engine
