/*
 * Keeps per-frame updates sorted by priority and timers in the order they were added, and runs
 * both from update(). Callbacks may add or remove entries while those lists are being walked, so
 * removal only marks an entry dead, new updates wait in pendingUpdates_, and purge() settles both
 * once updating_ is false. Pausing is recorded per target and covers its update and its timers
 * alike. Targets are raw pointers that are not retained here, so their entries must be removed
 * before they are destroyed. Only the function queue is guarded by a mutex.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs float rounding so that six frames of 1/60 s make a 0.1 s interval.
constexpr double kTolerance = 1e-5;
// A frame never fires one timer more often than this (a long stall must not spin).
constexpr int kMaxFiringsPerFrame = 60;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> fn) {
    // Leaves at most one live update per target. The paused flag set next belongs to the whole
    // target, so it also pauses or resumes its timers.
    unscheduleUpdate(target);
    if (paused) {
        paused_[target] = 1;
    } else {
        paused_.erase(target);
    }
    Update u{target, priority, std::move(fn), false};
    // Inserting now could move the very element whose callback is running, so the entry waits for
    // purge() and first runs next frame.
    if (updating_) {
        pendingUpdates_.push_back(std::move(u));
        return;
    }
    // upper_bound places the entry after those of equal priority: adding 0 to priorities 0, 0, 5
    // puts it at index 2, so ties run in the order they were added.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const Update& e) { return p < e.priority; });
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : updates_) {
        if (u.target == target && !u.dead) {
            u.dead = true;
            needPurge_ = true;
        }
    }
    for (auto& u : pendingUpdates_)
        if (u.target == target) u.dead = true;
    if (!updating_) purge();
}

Scheduler::Timer* Scheduler::findTimer(const Ref* target, const std::string& key, SEL_SCHEDULE selector) const {
    for (Timer* t : timers_) {
        if (t->dead || t->target != target) continue;
        // Selector timers match on the selector alone, and keyed lookups skip them, so their empty
        // key cannot clash with a keyed timer whose key is empty.
        if (selector ? t->selector == selector : (!t->selector && t->key == key)) return t;
    }
    return nullptr;
}

void Scheduler::addTimer(Timer timer, bool paused) {
    if (paused) {
        paused_[timer.target] = 1;
    } else {
        paused_.erase(timer.target);
    }
    if (Timer* existing = findTimer(timer.target, timer.key, timer.selector)) {
        // Rescheduling keeps the timer and takes the new cadence.
        existing->interval = timer.interval;
        existing->repeat = timer.repeat;
        existing->delay = timer.delay;
        existing->useDelay = timer.useDelay;
        existing->timesFired = 0;
        existing->elapsed = 0;
        if (timer.fn) existing->fn = std::move(timer.fn);
        return;
    }
    // Timers live on the heap so that update()'s pointer to the current one survives when a
    // callback makes this vector reallocate.
    timers_.push_back(new Timer(std::move(timer)));
}

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    Timer t;
    t.target = target;
    t.key = key;
    t.fn = std::move(fn);
    t.interval = std::max(0.f, interval);
    t.repeat = repeat;
    t.delay = std::max(0.f, delay);
    t.useDelay = delay > 0.f;
    addTimer(std::move(t), paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    Timer t;
    t.target = target;
    t.selector = selector;
    t.interval = std::max(0.f, interval);
    t.repeat = repeat;
    t.delay = std::max(0.f, delay);
    t.useDelay = delay > 0.f;
    addTimer(std::move(t), paused);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Timer* t = findTimer(target, key, nullptr)) {
        t->dead = true;
        needPurge_ = true;
    }
    if (!updating_) purge();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!selector) return;
    if (Timer* t = findTimer(target, {}, selector)) {
        t->dead = true;
        needPurge_ = true;
    }
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return selector && findTimer(target, {}, selector) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdate(target);
    for (Timer* t : timers_) {
        if (t->target == target && !t->dead) {
            t->dead = true;
            needPurge_ = true;
        }
    }
    // The map is keyed by address, so a leftover entry would make a later object at the same
    // address start out paused.
    paused_.erase(target);
    if (!updating_) purge();
}

void Scheduler::pauseTarget(Ref* target) { paused_[target] = 1; }
void Scheduler::resumeTarget(Ref* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const Ref* target) const { return paused_.count(target) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void Scheduler::runQueuedFunctions() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return;
        // Swapping under the lock and calling outside it lets a queued function queue another
        // without deadlock; that one waits for the next call.
        running_.swap(queue_);
    }
    for (auto& fn : running_) fn();
    running_.clear();
}

void Scheduler::purge() {
    if (needPurge_) {
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                       updates_.end());
        auto it = std::remove_if(timers_.begin(), timers_.end(), [](Timer* t) {
            if (!t->dead) return false;
            delete t;
            return true;
        });
        timers_.erase(it, timers_.end());
        needPurge_ = false;
    }
    // Checked apart from needPurge_, because an update may have been added in a frame where
    // nothing died. Entries cancelled while waiting are dropped.
    if (!pendingUpdates_.empty()) {
        for (auto& u : pendingUpdates_) {
            if (u.dead) continue;
            auto pos = std::upper_bound(updates_.begin(), updates_.end(), u.priority,
                                        [](int p, const Update& e) { return p < e.priority; });
            updates_.insert(pos, std::move(u));
        }
        pendingUpdates_.clear();
    }
}

void Scheduler::update(float dt) {
    updating_ = true;
    const bool anyPaused = !paused_.empty();
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update& u = updates_[i];
        if (u.dead || (anyPaused && paused_.count(u.target))) continue;
        u.fn(dt);
    }
    // Timers added by callbacks start counting next frame.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i];
        if (t->dead || (!paused_.empty() && paused_.count(t->target))) continue;
        t->elapsed += dt;
        // With an interval of 0.1, a 10 s frame fires 60 times and uses up 6 s; the other 4 s stay
        // in elapsed for the next frame.
        for (int firing = 0; firing < kMaxFiringsPerFrame && !t->dead; ++firing) {
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTolerance < due) break;
            // Callbacks receive the nominal period rather than the measured time, except that a
            // period of zero passes the time accumulated.
            float arg = static_cast<float>(due > 0 ? due : t->elapsed);
            // Keeps the remainder: at interval 0.1, a 0.25 s frame fires twice and carries 0.05
            // over.
            t->elapsed = due > 0 ? std::max(0.0, t->elapsed - due) : 0.0;
            t->useDelay = false;
            // Tested before counting, so repeat 0 fires once and repeat 2 fires three times.
            bool last = t->repeat != REPEAT_FOREVER && t->timesFired >= t->repeat;
            ++t->timesFired;
            if (last) {
                // Marked before the callback runs, so a callback that schedules the same key again
                // gets a new timer instead of reviving this finished one.
                t->dead = true;
                needPurge_ = true;
            }
            if (t->selector) {
                (t->target->*(t->selector))(arg);
            } else if (t->fn) {
                t->fn(arg);  // a timer unscheduled by its own callback is only marked dead until the purge
            }
            if (t->interval <= 0) break;  // every-frame timers fire once per frame
        }
    }
    updating_ = false;
    purge();
}

}  // namespace engine
