#pragma once
#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/core/Callback.h"

namespace engine {

/// \brief Calls a function, or a selector on a target, when reached.
///
/// A selector's target is held weakly: once it is destroyed the call is skipped.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    CallFunc* clone() const override;
    /// \brief The same call (a call has no opposite).
    CallFunc* reverse() const override;
    void update(float t) override;

protected:
    CallFunc() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    std::function<void()> function_;
    CallbackPair<SEL_CallFunc> selector_;
};

}  // namespace engine
