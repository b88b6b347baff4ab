/*
 * Defers answers through the scheduler's main-thread queue, building longer waits by queuing again
 * each frame.
 */
#include "desktop/DesktopDelivery.h"

#include <utility>

#include "engine/core/Scheduler.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"

void DesktopDelivery::post(std::function<void()> fn, int frames) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // With frames 3, the count goes 3, 2, 1 and fn runs on the third queue run; 0 behaves like 1.
    if (frames <= 1) {
        scheduler->performFunctionInMainThread(std::move(fn));
        return;
    }
    // Each frame's queue run moves the answer one frame closer.
    scheduler->performFunctionInMainThread(
        [fn = std::move(fn), frames]() mutable { post(std::move(fn), frames - 1); });
}

void DesktopDelivery::postNative(const std::string& name, std::vector<engine::HostValue> args, int frames) {
    post([name, args = std::move(args)] { engine::HostBridge::getInstance()->invokeNative(name, args); },
         frames);
}
