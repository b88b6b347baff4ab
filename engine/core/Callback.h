#pragma once
// Member-function selectors of `Ref` and the target/selector pairs that keep them.

#include <type_traits>

#include "engine/core/RefPtr.h"

namespace engine {

class Node;

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncB = void (Ref::*)(bool);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_SCHEDULE = void (Ref::*)(float);

/// \brief Turns `&Class::method` into the matching selector of `Ref`, checked at compile time.
template <typename Sel, typename C, typename R, typename... A>
Sel selectorOf(R (C::*method)(A...)) {
    static_assert(std::is_base_of_v<Ref, C>, "a selector's class must derive from engine::Ref");
    return static_cast<Sel>(method);
}

}  // namespace engine

#define callfunc_selector(M) ::engine::selectorOf<::engine::SEL_CallFunc>(&M)
#define callfuncN_selector(M) ::engine::selectorOf<::engine::SEL_CallFuncN>(&M)
#define callfuncB_selector(M) ::engine::selectorOf<::engine::SEL_CallFuncB>(&M)
#define callfuncO_selector(M) ::engine::selectorOf<::engine::SEL_CallFuncO>(&M)
#define schedule_selector(M) ::engine::selectorOf<::engine::SEL_SCHEDULE>(&M)

namespace engine {

/// \brief A target and a selector kept beyond the current call.
///
/// The target is held weakly: once it is destroyed the pair reads as empty and running it does
/// nothing, so a late answer never reaches a destroyed screen. A pair runs only when both are set.
template <typename Sel>
class CallbackPair {
public:
    CallbackPair() = default;
    CallbackPair(Ref* target, Sel selector) : target_(target), selector_(selector) {}

    /// \brief True when both the target (still alive) and the selector are set.
    bool isSet() const { return target_.get() != nullptr && selector_ != nullptr; }
    Ref* target() const { return target_.get(); }
    Sel selector() const { return selector_; }
    void clear() {
        target_.reset();
        selector_ = nullptr;
    }

    /// \brief Calls the selector on the target when both are set; returns whether it ran.
    template <typename... A>
    bool run(A&&... args) const {
        Ref* t = target_.get();
        if (!t || !selector_) return false;
        (t->*selector_)(std::forward<A>(args)...);
        return true;
    }

private:
    WeakPtr<Ref> target_;
    Sel selector_ = nullptr;
};

}  // namespace engine
