#pragma once
#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

namespace engine {

/// \brief Springs at both ends.
class EaseElasticInOut : public ActionEase {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = tween::kElasticPeriod);

    EaseElasticInOut* clone() const override;
    /// \brief `EaseElasticInOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getPeriod() const { return period_; }

protected:
    EaseElasticInOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float period_ = tween::kElasticPeriod;
};

}  // namespace engine
