#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

/// \brief Runs per-frame updates and interval timers for targets, and the main-thread queue.
///
/// Timers accumulate frame deltas; a timer of interval 0.1 s fires on every sixth frame at 60 Hz
/// (a small tolerance absorbs float rounding, and the remainder is carried so there is no drift).
class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    /// \brief Priority of the action manager's update: before every other.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();

    /// \brief Calls `fn(dt)` every frame for `target`, lower priorities first.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> fn);
    void unscheduleUpdate(Ref* target);
    /// \brief An interval timer keyed by (target, key); rescheduling the same key replaces its
    /// interval. `repeat` counts the firings after the first.
    void schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    /// \brief Removes the target's update and all its timers.
    void unscheduleAllForTarget(Ref* target);
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// \brief Queues `fn` to run on the main thread at the start of the next frame (thread-safe).
    void performFunctionInMainThread(std::function<void()> fn);
    /// \brief Runs what other threads queued (called by the frame loop).
    void runQueuedFunctions();

    /// \brief One frame: updates by priority, then timers. Safe against (un)scheduling from callbacks.
    void update(float dt);

private:
    struct Timer {
        Ref* target = nullptr;
        std::string key;
        SEL_SCHEDULE selector = nullptr;
        std::function<void(float)> fn;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned int repeat = 0, timesFired = 0;
        bool useDelay = false, dead = false;
    };
    struct Update {
        Ref* target = nullptr;
        int priority = 0;
        std::function<void(float)> fn;
        bool dead = false;
    };
    Timer* findTimer(const Ref* target, const std::string& key, SEL_SCHEDULE selector) const;
    void addTimer(Timer timer, bool paused);
    void purge();

    std::vector<Update> updates_;
    std::vector<Timer*> timers_;
    std::unordered_map<const Ref*, int> paused_;
    bool updating_ = false, needPurge_ = false;
    std::vector<Update> pendingUpdates_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_, running_;
};

}  // namespace engine
