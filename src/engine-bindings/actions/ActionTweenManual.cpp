// Script constructors of the actions that hand a running number to a
// script: "cc.ActionFloat" (to a Lua function) and "cc.ActionTween" (to the
// target's updateTweenAction(value, key), a function the script gives its
// node or node class).
#include <memory>
#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/scene/Node.h"
#include "src/engine-bindings/actions/ActionBindings.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/binding/ScriptCallbacks.h"

using namespace binding;

namespace {

/// A Lua function an action keeps (it and its clones share it): let go
/// when the last of them goes, while its state still runs.
class KeptFunction {
public:
    KeptFunction(lua_State* state, int handler) : _state(state), _handler(handler) {}
    ~KeptFunction() {
        if (_state && _state == currentEngineState()) engine::LuaEngine::getInstance()->removeScriptHandler(_handler);
    }
    KeptFunction(const KeptFunction&) = delete;
    KeptFunction& operator=(const KeptFunction&) = delete;

    void call(float value) const {
        callHandler(_state, _handler, 1, false, [value](lua_State* L) { lua_pushnumber(L, value); });
    }

private:
    lua_State* _state;
    int _handler;
};

float numberAt(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

// cc.ActionFloat:create(duration, from, to, function(value))
int lua_engine_ActionFloat_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_ActionFloat_create";
    checkClassTable(L, "cc.ActionFloat", binding);
    int argc = argumentCount(L);
    if (argc != 4) return raiseCount(L, "cc.ActionFloat:create", argc, 4, Count::Creator);
    checkNumber(L, 2, binding);
    checkNumber(L, 3, binding);
    checkNumber(L, 4, binding);
    checkFunction(L, 5, binding);
    auto kept = std::make_shared<KeptFunction>(engineStateOf(L), engine::lua::keepFunction(L, 5));
    auto* action = engine::ActionFloat::create(numberAt(L, 2), numberAt(L, 3), numberAt(L, 4),
                                               [kept](float value) { kept->call(value); });
    return returnObject(L, action, "cc.ActionFloat");
}

// Calls the target's script function updateTweenAction(self, value, key),
// found as a script finds it (the object's own fields, then its class);
// false when it has none.
bool forwardToScript(lua_State* engineState, engine::Node* target, float value, const std::string& key) {
    if (!engineState || engineState != currentEngineState()) return false;
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    const int top = lua_gettop(L);
    stack->pushObject(target, "cc.Node");
    lua_getfield(L, -1, "updateTweenAction");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    lua_insert(L, -2);
    lua_pushnumber(L, value);
    lua_pushlstring(L, key.data(), key.size());
    stack->executeFunction(3);
    lua_settop(L, top);
    return true;
}

// cc.ActionTween:create(duration, key, from, to)
int lua_engine_ActionTween_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_ActionTween_create";
    checkClassTable(L, "cc.ActionTween", binding);
    int argc = argumentCount(L);
    if (argc != 4) return raiseCount(L, "cc.ActionTween:create", argc, 4, Count::Creator);
    checkArguments(L, "cc.ActionTween", false, binding, "nsnn");
    auto* action = engine::ActionTween::create(numberAt(L, 2), textArgument(L, 3), numberAt(L, 4), numberAt(L, 5));
    lua_State* engineState = engineStateOf(L);
    action->setForwarder([engineState](engine::Node* target, float value, const std::string& key) {
        return forwardToScript(engineState, target, value, key);
    });
    return returnObject(L, action, "cc.ActionTween");
}

}  // namespace

const luaL_Reg* actionFloatFunctions() {
    static const luaL_Reg functions[] = {{"create", lua_engine_ActionFloat_create}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* actionTweenFunctions() {
    static const luaL_Reg functions[] = {{"create", lua_engine_ActionTween_create}, {nullptr, nullptr}};
    return functions;
}
