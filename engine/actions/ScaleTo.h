#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Scales the target to a uniform or per-axis scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

}  // namespace engine
