#pragma once
// Hands work from a network thread to the engine thread. Made on the engine
// thread, it retains the director's scheduler of that moment, so a worker
// never asks for the director itself (which is not thread-safe) and the
// scheduler outlives every post. Functions run at the next frame.
#include <functional>

#include "engine/scene/Scheduler.h"

namespace engine {
namespace network {

class EngineThreadPost {
public:
    /// Engine thread.
    EngineThreadPost();
    /// Engine thread.
    ~EngineThreadPost();
    EngineThreadPost(const EngineThreadPost&) = delete;
    EngineThreadPost& operator=(const EngineThreadPost&) = delete;

    /// Any thread.
    void post(const std::function<void()>& function) { _scheduler->performFunctionInEngineThread(function); }

private:
    Scheduler* _scheduler;
};

}  // namespace network
}  // namespace engine
