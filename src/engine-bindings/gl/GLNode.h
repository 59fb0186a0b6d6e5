#pragma once
// A scene node whose content a Lua function draws. At each frame's visit it
// queues one custom command at its global z order; when the renderer runs
// the command, the node's draw handler (ScriptHandlerKind::GLNodeDraw) gets
// the node's transform (16 numbers, storage order) and the draw flags.
#include <cstdint>

#include "engine/base/Mat4.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

class GLNode : public engine::Node {
public:
    GLNode() = default;
    ~GLNode() override = default;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    /// Calls the draw handler, when the node has one.
    void onDraw(const engine::Mat4& transform, uint32_t flags);

private:
    engine::CustomCommand _customCommand;
};
