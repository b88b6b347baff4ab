/*
 * Steps a local Scheduler in fixed frames of 1/60 second and checks in which frames its timers and
 * per-frame updates run. A timer is identified by its target and selector, or by a string key with
 * a target that may be null. Updates belong to a target and run in order of priority. Functions
 * queued for the main thread wait until runQueuedFunctions is called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"

namespace {

using engine::Ref;
using engine::Scheduler;

struct Target : Ref {
    std::vector<float> ticks;
    void tick(float dt) { ticks.push_back(dt); }
};

constexpr float kFrame = 1.f / 60.f;

// Returns the frames, counted from 1, in which the log grew. The caller passes the very vector its
// timer appends to; several firings within one frame would give one number.
std::vector<int> firingFrames(Scheduler& s, int frames, const std::vector<float>& log) {
    std::vector<int> out;
    size_t seen = 0;
    for (int f = 1; f <= frames; ++f) {
        s.update(kFrame);
        if (log.size() > seen) {
            out.push_back(f);
            seen = log.size();
        }
    }
    return out;
}

TEST(SchedulerTest, IntervalsFireAtTheirCadence) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> expected;
    };
    // At 60 frames a second 0.1 s is 6 frames. In the last row the delay sets the first firing,
    // frame 30, and the interval of 15 frames the later ones. Float sums of 1/60 are not exact,
    // yet firings must not slip by a frame.
    const Case cases[] = {
        {0.1f, Scheduler::REPEAT_FOREVER, 0.f, 30, {6, 12, 18, 24, 30}},
        {0.f, Scheduler::REPEAT_FOREVER, 0.f, 3, {1, 2, 3}},
        {0.5f, 1, 0.f, 120, {30, 60}},                  // repeat 1: two firings
        {0.f, 0, 1.f, 120, {60}},                       // once, after a delay
        {0.25f, Scheduler::REPEAT_FOREVER, 0.5f, 75, {30, 45, 60, 75}},
    };
    for (const Case& c : cases) {
        Scheduler s;
        engine::RefPtr<Target> t(new Target);
        t->release();
        s.schedule(schedule_selector(Target::tick), t.get(), c.interval, c.repeat, c.delay, false);
        EXPECT_EQ(firingFrames(s, c.frames, t->ticks), c.expected) << "interval " << c.interval;
    }
}

TEST(SchedulerTest, NoDriftOverManyPeriods) {
    Scheduler s;
    int count = 0;
    s.schedule([&](float) { ++count; }, nullptr, 0.1f, Scheduler::REPEAT_FOREVER, 0.f, false, "k");
    // 6000 frames are 100 seconds, so a 0.1 s timer owes exactly 1000 firings; a rounding error
    // carried from period to period would change the count.
    for (int f = 0; f < 6000; ++f) s.update(kFrame);
    EXPECT_EQ(count, 1000);
}

TEST(SchedulerTest, PausedTargetKeepsItsProgress) {
    Scheduler s;
    engine::RefPtr<Target> t(new Target);
    t->release();
    s.schedule(schedule_selector(Target::tick), t.get(), 0.1f, Scheduler::REPEAT_FOREVER, 0.f, false);
    for (int f = 0; f < 3; ++f) s.update(kFrame);
    s.pauseTarget(t.get());
    for (int f = 0; f < 100; ++f) s.update(kFrame);
    EXPECT_TRUE(t->ticks.empty());
    // Three frames had passed before the pause, and the 100 paused ones do not count. Two more
    // make five, and the next is the sixth, where 0.1 s is reached.
    s.resumeTarget(t.get());
    for (int f = 0; f < 2; ++f) s.update(kFrame);
    EXPECT_TRUE(t->ticks.empty());
    s.update(kFrame);
    EXPECT_EQ(t->ticks.size(), 1u);
}

TEST(SchedulerTest, UpdatesRunByPriorityAndSurviveChangesFromCallbacks) {
    Scheduler s;
    std::vector<int> order;
    engine::RefPtr<Target> a(new Target), b(new Target), c(new Target);
    a->release();
    b->release();
    c->release();
    s.scheduleUpdate(a.get(), 5, false, [&](float) { order.push_back(5); });
    // The lower number runs first, so b goes before a although it was added later. It removes a
    // before a's turn, and c, whose priority 0 comes after b, still waits for the next frame.
    s.scheduleUpdate(b.get(), -1, false, [&](float) {
        order.push_back(-1);
        s.unscheduleUpdate(a.get());                                            // removes a later entry
        s.scheduleUpdate(c.get(), 0, false, [&](float) { order.push_back(0); });  // starts next frame
    });
    s.update(kFrame);
    EXPECT_EQ(order, (std::vector<int>{-1}));
    order.clear();
    s.unscheduleUpdate(b.get());
    s.update(kFrame);
    EXPECT_EQ(order, (std::vector<int>{0}));
}

TEST(SchedulerTest, TimerMayUnscheduleItselfAndReschedulingReplacesTheCadence) {
    Scheduler s;
    int fired = 0;
    s.schedule(
        [&](float) {
            ++fired;
            s.unschedule("self", nullptr);
        },
        nullptr, 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "self");
    // With interval 0 the timer would fire on both updates; removing itself in the first leaves
    // the count at 1.
    s.update(kFrame);
    s.update(kFrame);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.isScheduled("self", nullptr));

    int slow = 0;
    s.schedule([&](float) { ++slow; }, nullptr, 1.f, Scheduler::REPEAT_FOREVER, 0.f, false, "k");
    // The same key and target replace the interval. Over 60 frames that gives 2 firings; the old
    // timer alone would give 1, and both together 3.
    s.schedule([&](float) { ++slow; }, nullptr, 0.5f, Scheduler::REPEAT_FOREVER, 0.f, false, "k");
    for (int f = 0; f < 60; ++f) s.update(kFrame);
    EXPECT_EQ(slow, 2);
}

TEST(SchedulerTest, MainThreadQueueRunsOnlyWhenAsked) {
    Scheduler s;
    int ran = 0;
    s.performFunctionInMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    s.runQueuedFunctions();
    EXPECT_EQ(ran, 1);
    s.runQueuedFunctions();
    EXPECT_EQ(ran, 1);
}

}  // namespace
