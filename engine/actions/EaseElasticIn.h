#pragma once
#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

namespace engine {

/// \brief Winds up like a spring before leaving.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = tween::kElasticPeriod);

    EaseElasticIn* clone() const override;
    /// \brief `EaseElasticOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    float getPeriod() const { return period_; }

protected:
    EaseElasticIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float period_ = tween::kElasticPeriod;
};

}  // namespace engine
