#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Multiplies the target's scale by a uniform or per-axis factor.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    /// \brief Scales by the inverse factors; null (logged) when a factor is zero.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleBy() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float factorX_ = 1.f, factorY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

}  // namespace engine
