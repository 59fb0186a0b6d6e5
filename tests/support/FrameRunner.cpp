#include "support/FrameRunner.h"

#include <thread>

#include "engine/scene/Director.h"
#include "support/Deadline.h"

namespace testing_support {

bool runFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + scaled(timeout);
    Clock::time_point last = Clock::now();
    for (;;) {
        if (condition()) return true;
        if (Clock::now() > deadline) return false;
        // The frame pace, not a wait for the condition: frames are what make it come true.
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        Clock::time_point now = Clock::now();
        engine::Director::getInstance()->mainLoop(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

}  // namespace testing_support
