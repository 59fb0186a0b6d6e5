#pragma once
// A render command that runs a function when the renderer reaches it. Its
// owner keeps it alive until the renderer's pass has run. The renderer draws
// what it has gathered before the function runs, and afterwards takes no GL
// state for granted, so the function may use GL directly.
#include <functional>

#include "engine/renderer/RenderCommand.h"

namespace engine {

class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}

    /// Prepares the command for this frame's queue at `globalZOrder`.
    void init(float globalZOrder) { setGlobalOrder(globalZOrder); }

    /// Called when the renderer executes the command (nothing when empty).
    std::function<void()> func;

    void execute() const {
        if (func) func();
    }
};

}  // namespace engine
