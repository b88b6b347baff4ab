#pragma once
#include "engine/actions/ActionInstant.h"

namespace engine {

/// \brief Takes the target out of its parent, by default stopping its actions and schedules too.
///
/// Safe as the last step of the target's own sequence: the action manager keeps the node alive
/// until the frame's actions are done.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    bool cleanup_ = true;
};

}  // namespace engine
