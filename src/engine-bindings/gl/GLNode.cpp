/*
 * Makes a scene node drawable from Lua. draw queues the node's own custom command on the renderer.
 * When the renderer runs that command, onDraw looks up the node's draw handler and calls it with a
 * 16-number table of the transform and the flags.
 */
#include "src/engine-bindings/gl/GLNode.h"

#include "engine/renderer/Renderer.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"

void GLNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    _customCommand.init(_globalZOrder);
    // transform and flags are captured by value because the command runs after draw has returned.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand, this);
}

void GLNode::onDraw(const engine::Mat4& transform, uint32_t flags) {
    int handler =
        engine::ScriptHandlerMgr::getInstance()->getObjectHandler(this, engine::ScriptHandlerKind::GLNodeDraw);
    // A node with no registered handler queues its command but draws nothing.
    if (!handler) return;
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated();
    if (!luaEngine) return;
    engine::LuaStack* stack = luaEngine->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_newtable(L);
    // The 16 matrix values go into Lua indices 1 to 16 in storage order.
    for (int i = 0; i < 16; ++i) {
        stack->pushFloat(transform.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
    stack->pushInt(static_cast<int>(flags));
    stack->executeFunctionByHandler(handler, 2);
    // The stack is cleaned after the call so that the table and results do not pile up from frame
    // to frame.
    stack->clean();
}
