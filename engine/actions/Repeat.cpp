/*
 * Plays one inner action several times by turning overall progress into seconds, then into a count
 * of finished runs and a local progress for the open run. startWithTarget opens the first run,
 * update closes runs that are over and starts the next, and stop closes a run still open.
 * completed_ and running_ carry this state between frames.
 */
#include "engine/actions/Repeat.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        ENGINE_LOG_ERROR("Repeat: null action");
        return nullptr;
    }
    return createAutoreleased<Repeat>([&](Repeat* r) {
        // Held for the life of this object; the destructor releases it.
        action->retain();
        r->inner_ = action;
        r->times_ = times;
        return r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    });
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    running_ = times_ > 0;
    if (running_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (running_) {
        // Cleared before the inner stop, so a nested stop does not reach the inner action twice.
        running_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_ || completed_ >= times_) return;
    const double d = inner_->getDuration();
    // Runs that should be over by now; a zero-length action runs all its times at once.
    unsigned int due = times_;
    if (d > 0.0) {
        const double time = t == 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
        // With d = 2 and three times, t = 0.75 is 4.5 seconds: two runs are due, and the third
        // gets (4.5 - 4) / 2 = 0.25.
        double whole = std::floor((time + kTimeTolerance) / d);
        due = whole <= 0.0 ? 0u : (whole >= times_ ? times_ : static_cast<unsigned int>(whole));
        // The last run stays open so that an overshooting ease can carry it past its end.
        if (due == times_) {
            due = times_ - 1;
        }
        while (completed_ < due) {
            inner_->update(1.f);
            if (!target_) return;  // a callback stopped us
            inner_->stop();
            ++completed_;
            inner_->startWithTarget(target_);
        }
        const float local =
            t == 1.f ? 1.f : static_cast<float>((time - static_cast<double>(completed_) * d) / d);
        inner_->update(local);
        return;
    }
    while (completed_ < due) {
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        // A zero-length action is not started again after its last run, so running_ can drop below
        // and stop leaves it alone.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    running_ = false;
}

}  // namespace engine
