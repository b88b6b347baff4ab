/*
 * Loops an interval action by keeping the time into the current run in phase_ and feeding it to
 * the inner action as progress. step handles a frame that stays inside the run, and stepAcrossRuns
 * takes over when a run ends or has no length. running_ pairs the inner start with one inner stop.
 */
#include "engine/actions/RepeatForever.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENGINE_LOG_ERROR("RepeatForever: null action");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>([&](RepeatForever* r) {
        action->retain();
        r->inner_ = action;
        const double d = action->getDuration();
        // Zero marks an inner action without length, which sends step to stepAcrossRuns.
        r->perSecond_ = d > 0.0 ? 1.0 / d : 0.0;
        return true;
    });
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    phase_ = 0.0;
    running_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (running_) {
        running_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    // Inside the current run on most frames.
    if (target_ && perSecond_ > 0.0) {
        const double phase = phase_ + dt;
        if (phase + ActionInterval::kTimeTolerance < inner_->getDuration()) {
            // Stored before the update, because a callback in there may restart this action and
            // reset the phase.
            phase_ = phase;
            inner_->update(static_cast<float>(std::max(0.0, phase) * perSecond_));
            return;
        }
    }
    stepAcrossRuns(dt);
}

void RepeatForever::stepAcrossRuns(float dt) {
    if (!target_) return;
    const double d = inner_->getDuration();
    if (d <= 0.0) {
        inner_->update(1.f);
        if (!target_) return;  // a callback stopped us
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    phase_ += dt;
    // With d = 0.5, a phase of 0.4 and dt = 0.25 make 0.65: one run is finished, 0.15 carries over
    // and the new run gets progress 0.3.
    while (phase_ + ActionInterval::kTimeTolerance >= d) {
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        phase_ -= d;
    }
    // The tolerance can end a run slightly early, leaving a tiny negative phase; max lifts it to
    // 0.
    inner_->update(static_cast<float>(std::max(0.0, phase_) * perSecond_));
}

}  // namespace engine
