#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Slow at both ends (rate-shaped).
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);

    EaseInOut* clone() const override;
    /// \brief `EaseInOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getRate() const { return rate_; }

protected:
    EaseInOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float rate_ = 1.f;
};

}  // namespace engine
