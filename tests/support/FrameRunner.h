#pragma once
// Runs the director's frames in real time, as the application's loop does,
// so that work handed to the engine thread (downloads, sounds that end)
// arrives as it would in the running program.
#include <chrono>
#include <functional>

namespace testing_support {

/// Runs director frames (about every 4 ms, with the time that passed as
/// their delta) until `condition` holds or `timeout` (stretched in
/// sanitized builds: support/Deadline.h) passes.
bool runFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace testing_support
