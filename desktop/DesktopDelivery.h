#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/host/HostValue.h"

/// \brief Hands answers back to the game the way a phone host does: on the main thread, at the start of
/// a later frame, never inside the call that asked.
///
/// Pending answers live in the director's main-thread queue and hold only values, so a host torn down
/// before they are due leaves nothing dangling; a director reset drops them.
class DesktopDelivery {
public:
    /// \brief Calls the game's native `name` with `args` at the start of the frame `frames` from now
    /// (1 = the next frame; smaller values count as 1).
    static void postNative(const std::string& name, std::vector<engine::HostValue> args, int frames);
    /// \brief Runs `fn` at the start of the frame `frames` from now.
    static void post(std::function<void()> fn, int frames);
};
