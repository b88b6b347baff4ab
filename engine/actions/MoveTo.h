#pragma once
#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

/// \brief Moves the target from where it is when started to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    Vec2 end_;
    Vec2 start_;
};

}  // namespace engine
