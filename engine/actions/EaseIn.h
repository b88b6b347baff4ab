#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Starts slow: progress is t raised to the rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);

    EaseIn* clone() const override;
    /// \brief `EaseOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getRate() const { return rate_; }

protected:
    EaseIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float rate_ = 1.f;
};

}  // namespace engine
