#pragma once
// A render command that runs a function when the renderer reaches it. Its
// owner keeps it alive until the renderer's pass has run. The renderer draws
// what it has gathered before the function runs, and afterwards takes no GL
// state for granted, so the function may use GL directly.
//
// What the function draws is unknown to the renderer, so a frame that holds
// the command is always drawn, unless its owner describes it for the frame:
// describeAs with bytes that decide every pixel the function writes (say a
// clipping rectangle, or a content version and the transform). An owner
// that describes its command marks the scene changed whenever what it would
// describe changes (SceneChanges.h): a still scene is not walked, so nothing
// asks it. A script's GL drawing is never described.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/renderer/RenderCommand.h"

namespace engine {

class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}

    /// Prepares the command for this frame's queue at `globalZOrder`; it
    /// forgets the description of the last frame.
    void init(float globalZOrder) {
        setGlobalOrder(globalZOrder);
        _described = false;
        _description.clear();
    }

    /// These bytes (with the command's order) decide what the function draws.
    void describeAs(const void* bytes, size_t size) {
        const auto* first = static_cast<const unsigned char*>(bytes);
        _description.assign(first, first + size);
        _described = true;
    }
    void describe(FrameSignature* signature) const override;

    /// Called when the renderer executes the command (nothing when empty).
    std::function<void()> func;

    void execute() const {
        if (func) func();
    }

private:
    bool _described = false;
    std::vector<unsigned char> _description;
};

}  // namespace engine
