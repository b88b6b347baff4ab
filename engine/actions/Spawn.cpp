/*
 * Drives several actions from one clock whose length is the longest duration. startWithTarget
 * starts them together, update gives them their own progress in list order, and stop ends them
 * together. atEnd_ remembers which shorter ones have already received their final update.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>([&](Spawn* s) { return s->initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_.reserve(actions.size());
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_LOG_ERROR("Spawn: null action skipped");
            continue;
        }
        // Retained one by one as they are stored; the destructor releases the same list.
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized after the loop, so the flags match actions_ index for index even when nulls were
    // skipped.
    atEnd_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions_.size());
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            ENGINE_LOG_ERROR("Spawn: cannot reverse, an entry has no reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(atEnd_.begin(), atEnd_.end(), 0);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
    started_ = true;
}

void Spawn::stop() {
    if (started_) {
        // Dropped first, so a nested stop does not run through the actions a second time.
        started_ = false;
        for (FiniteTimeAction* a : actions_) a->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const double time = t == 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        // The length check keeps instants out of this branch when the whole spawn has zero length;
        // they belong to the run-once branch.
        if (d >= duration_ && d > 0.f) {
            // The longest ones follow t exactly, overshoot included.
            a->update(t);
        } else if (d <= 0.f || time + kTimeTolerance >= d) {
            // With durations 1 and 2, t = 0.75 is 1.5 seconds: the shorter action gets a single 1
            // and is then left alone while the longer one gets 0.75.
            if (!atEnd_[i]) {
                atEnd_[i] = 1;
                a->update(1.f);
            }
        } else {
            // An ease can bring time back before this action's end, so the flag is cleared and the
            // end will be applied again.
            atEnd_[i] = 0;
            a->update(static_cast<float>(time / d));
        }
        if (!target_) return;  // a callback stopped us
    }
}

}  // namespace engine
