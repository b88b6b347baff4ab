#include "engine/actions/Sequence.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>([&](Sequence* s) { return s->initWithActions(actions); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    entries_.reserve(actions.size());
    double end = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_LOG_ERROR("Sequence: null action skipped");
            continue;
        }
        a->retain();
        end += a->getDuration();
        entries_.push_back(
            {a, end, a->getDuration() > 0.f ? 1.0 / static_cast<double>(a->getDuration()) : 0.0});
    }
    return initWithDuration(static_cast<float>(end));
}

Sequence::~Sequence() {
    for (const Entry& e : entries_) e.action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(entries_.size());
    for (const Entry& e : entries_) copies.push_back(e.action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(entries_.size());
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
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
    leaveEntry();
    instantRan_ = false;
}

void Sequence::stop() {
    if (running_) {
        leaveEntry();
        entries_[current_].action->stop();
    }
    ActionInterval::stop();
}

void Sequence::begin(int index) {
    current_ = index;
    running_ = true;
    instantRan_ = false;
    const Entry& entry = entries_[index];
    const float d = entry.action->getDuration();
    if (d > 0.f) {
        inside_ = entry.action;
        insideFrom_ = index == 0 ? -std::numeric_limits<double>::infinity() : entries_[index - 1].end;
        insideEnd_ = entry.end;
        insideStart_ = entry.end - d;
        insidePerSecond_ = entry.perSecond;
    } else {
        inside_ = nullptr;
    }
    entry.action->startWithTarget(target_);
}

bool Sequence::finishCurrent(float t) {
    FiniteTimeAction* a = entries_[current_].action;
    if (!(a->getDuration() <= 0.f && instantRan_)) a->update(t);
    if (!target_) return false;  // a callback stopped us (and the entry with us)
    leaveEntry();
    a->stop();
    return true;
}

void Sequence::update(float t) {
    // The running entry holds the time on most frames: straight to it, without the general walk's
    // set-up (kept out of line below). Only a running entry with a length has a window.
    if (inside_ && t != 1.f) {
        const double time = static_cast<double>(t) * duration_;
        const double at = time + kTimeTolerance;
        if (at < insideEnd_ && !(at < insideFrom_)) {
            inside_->update(static_cast<float>((time - insideStart_) * insidePerSecond_));
            return;
        }
    }
    walkTo(t);
}

void Sequence::walkTo(float t) {
    if (!target_ || entries_.empty()) return;
    const int n = static_cast<int>(entries_.size());
    // t == 1 means the very end, whatever rounding the caller's division left.
    const double time = t == 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;

    // The entry that holds `time`: the first one not yet over. Past the end it is the last one,
    // which then sees t > 1 under an overshooting ease.
    int target = n - 1;
    const double at = time + kTimeTolerance;
    if (current_ >= 0 && at < entries_[current_].end &&
        (current_ == 0 || !(at < entries_[current_ - 1].end))) {
        target = current_;
    } else {
        for (int i = 0; i < n; ++i) {
            if (at < entries_[i].end) {
                target = i;
                break;
            }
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

    const Entry& entry = entries_[target];
    FiniteTimeAction* a = entry.action;
    const float d = a->getDuration();
    if (d <= 0.f) {
        if (instantRan_) return;
        instantRan_ = true;
        a->update(1.f);
        return;
    }
    const double start = entry.end - d;
    const float local =
        t == 1.f && target == n - 1 ? 1.f : static_cast<float>((time - start) * entry.perSecond);
    a->update(local);
}

}  // namespace engine
