/*
 * Runs a stored callback with the node the action was started on. As in CallFunc, each create
 * fills one of two slots, and update uses the target and selector pair only when the function is
 * empty.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        ENGINE_LOG_ERROR("CallFuncN: empty function");
        return nullptr;
    }
    return createAutoreleased<CallFuncN>([&](CallFuncN* a) {
        a->function_ = std::move(function);
        return true;
    });
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        ENGINE_LOG_ERROR("CallFuncN: null target or selector");
        return nullptr;
    }
    return createAutoreleased<CallFuncN>([&](CallFuncN* a) {
        a->selector_ = CallbackPair<SEL_CallFuncN>(target, selector);
        return true;
    });
}

CallFuncN* CallFuncN::clone() const {
    return createAutoreleased<CallFuncN>([&](CallFuncN* a) {
        a->function_ = function_;
        a->selector_ = selector_;
        return true;
    });
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    // The callback may remove this action, which clears target_. Under ActionManager::update the
    // node outlives the call even then, because its element is swept only after the loop over all
    // targets.
    Node* node = target_;
    if (function_) {
        function_(node);
    } else {
        selector_.run(node);
    }
}

}  // namespace engine
