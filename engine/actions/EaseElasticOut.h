#pragma once
#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

namespace engine {

/// \brief Springs past the end and wobbles to rest.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = tween::kElasticPeriod);

    EaseElasticOut* clone() const override;
    /// \brief `EaseElasticIn` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getPeriod() const { return period_; }

protected:
    EaseElasticOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float period_ = tween::kElasticPeriod;
};

}  // namespace engine
