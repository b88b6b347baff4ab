#pragma once
#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/core/Callback.h"

namespace engine {

/// \brief Calls a function, or a selector on a target, with the action's node when reached.
///
/// A selector's target is held weakly: once it is destroyed the call is skipped.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);

    CallFuncN* clone() const override;
    /// \brief The same call (a call has no opposite).
    CallFuncN* reverse() const override;
    void update(float t) override;

protected:
    CallFuncN() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    std::function<void(Node*)> function_;
    CallbackPair<SEL_CallFuncN> selector_;
};

}  // namespace engine
