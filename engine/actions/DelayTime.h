#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Waits; used to space out the steps of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    DelayTime() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
