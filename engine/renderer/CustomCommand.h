#pragma once
// A render command that runs a function when the renderer reaches it. Its
// owner keeps it alive until the renderer's pass has run.
#include <functional>

namespace engine {

class CustomCommand {
public:
    CustomCommand() = default;

    /// Prepares the command for this frame's queue at `globalZOrder`.
    void init(float globalZOrder) { _globalOrder = globalZOrder; }
    float getGlobalOrder() const { return _globalOrder; }

    /// Called when the renderer executes the command (nothing when empty).
    std::function<void()> func;

    void execute() const {
        if (func) func();
    }

private:
    float _globalOrder = 0.0f;
};

}  // namespace engine
