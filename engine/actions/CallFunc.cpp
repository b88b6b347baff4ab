/*
 * Runs a stored callback when the action is stepped. Each create fills one of two slots, a
 * std::function or a target and selector pair, and update uses the pair only when the function is
 * empty.
 */
#include "engine/actions/CallFunc.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        ENGINE_LOG_ERROR("CallFunc: empty function");
        return nullptr;
    }
    return createAutoreleased<CallFunc>([&](CallFunc* a) {
        a->function_ = std::move(function);
        return true;
    });
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    if (!target || !selector) {
        ENGINE_LOG_ERROR("CallFunc: null target or selector");
        return nullptr;
    }
    return createAutoreleased<CallFunc>([&](CallFunc* a) {
        a->selector_ = CallbackPair<SEL_CallFunc>(target, selector);
        return true;
    });
}

// Copies both slots directly, since either create would fill just one and refuse an empty one.
CallFunc* CallFunc::clone() const {
    return createAutoreleased<CallFunc>([&](CallFunc* a) {
        a->function_ = function_;
        a->selector_ = selector_;
        return true;
    });
}

// A separate object is needed because the manager refuses an action that is already running.
CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    if (function_) {
        function_();
    } else {
        selector_.run();
    }
}

}  // namespace engine
