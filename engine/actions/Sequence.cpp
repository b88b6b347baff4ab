#include "engine/actions/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>([&](Sequence* s) { return s->initWithActions(actions); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_.reserve(actions.size());
    ends_.reserve(actions.size());
    double end = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_LOG_ERROR("Sequence: null action skipped");
            continue;
        }
        a->retain();
        actions_.push_back(a);
        end += a->getDuration();
        ends_.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            ENGINE_LOG_ERROR("Sequence: cannot reverse, an entry has no reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    running_ = false;
    instantRan_ = false;
}

void Sequence::stop() {
    if (running_) {
        running_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::begin(int index) {
    current_ = index;
    running_ = true;
    instantRan_ = false;
    actions_[index]->startWithTarget(target_);
}

bool Sequence::finishCurrent(float t) {
    FiniteTimeAction* a = actions_[current_];
    if (!(a->getDuration() <= 0.f && instantRan_)) a->update(t);
    if (!target_) return false;  // a callback stopped us (and the entry with us)
    running_ = false;
    a->stop();
    return true;
}

void Sequence::update(float t) {
    if (!target_ || actions_.empty()) return;
    const int n = static_cast<int>(actions_.size());
    // t == 1 means the very end, whatever rounding the caller's division left.
    const double time = t == 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;

    // The entry that holds `time`: the first one not yet over. Past the end it is the last one,
    // which then sees t > 1 under an overshooting ease.
    int target = n - 1;
    for (int i = 0; i < n; ++i) {
        if (time + kTimeTolerance < ends_[i]) {
            target = i;
            break;
        }
    }

    if (target > current_) {
        if (running_ && !finishCurrent(1.f)) return;
        for (int i = current_ + 1; i < target; ++i) {
            begin(i);
            if (!target_ || !finishCurrent(1.f)) return;
        }
        begin(target);
        if (!target_) return;
    } else if (target < current_) {
        // Only an ease can move time backwards: undo the later entries and replay the earlier one.
        if (running_ && !finishCurrent(0.f)) return;
        for (int i = current_ - 1; i > target; --i) {
            begin(i);
            if (!target_ || !finishCurrent(0.f)) return;
        }
        begin(target);
        if (!target_) return;
    } else if (!running_) {
        begin(target);
        if (!target_) return;
    }

    FiniteTimeAction* a = actions_[target];
    const float d = a->getDuration();
    if (d <= 0.f) {
        if (instantRan_) return;
        instantRan_ = true;
        a->update(1.f);
        return;
    }
    const double start = ends_[target] - d;
    const float local = t == 1.f && target == n - 1 ? 1.f : static_cast<float>((time - start) / d);
    a->update(local);
}

}  // namespace engine
