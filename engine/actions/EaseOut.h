#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Ends slow: progress is t raised to one over the rate.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);

    EaseOut* clone() const override;
    /// \brief `EaseIn` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getRate() const { return rate_; }

protected:
    EaseOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float rate_ = 1.f;
};

}  // namespace engine
