#pragma once
#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

/// \brief Moves the target by a delta. Several moves on one node add up instead of fighting.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine
