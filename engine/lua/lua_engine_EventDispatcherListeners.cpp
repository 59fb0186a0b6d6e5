// "cc.EventDispatcher": adding and removing listeners from scripts.
#include "engine/events/EventDispatcher.h"
#include "engine/lua/BindingSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/scene/Node.h"

using engine::EventDispatcher;
using engine::EventListener;
using engine::Node;
using namespace engine::lua;

namespace {

// Every binding here takes the listener in slot 2, right after the dispatcher. The tolua check
// accepts a cc.EventListener or a script class tolua knows as derived from it; on failure the
// error is reported and nullptr is returned.
EventListener* listenerArgument(lua_State* L, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "cc.EventListener", 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return nullptr;
    }
    return static_cast<EventListener*>(tolua_tousertype(L, 2, nullptr));
}

int lua_engine_EventDispatcher_addEventListenerWithSceneGraphPriority(lua_State* L) {
    const char* name = "lua_engine_EventDispatcher_addEventListenerWithSceneGraphPriority";
    auto* self = checkSelf<EventDispatcher>(L, "cc.EventDispatcher", name);
    int argc = lua_gettop(L) - 1;
    // Exactly two arguments: the listener in slot 2, then the node in slot 3, whose type is
    // checked after the listener's.
    if (argc != 2) return reportArgumentCount(L, "cc.EventDispatcher:addEventListenerWithSceneGraphPriority", argc, 2);
    EventListener* listener = listenerArgument(L, name);
    tolua_Error err;
    if (!tolua_isusertype(L, 3, "cc.Node", 0, &err)) return reportBindingError(L, name, &err);
    auto* node = static_cast<Node*>(tolua_tousertype(L, 3, nullptr));
    // Both pointers are read before lua_settop drops slots 2 and 3; from then on only the
    // dispatcher is on the stack, and it is the result.
    lua_settop(L, 1);
    self->addEventListenerWithSceneGraphPriority(listener, node);
    return 1;
}

int lua_engine_EventDispatcher_addEventListenerWithFixedPriority(lua_State* L) {
    const char* name = "lua_engine_EventDispatcher_addEventListenerWithFixedPriority";
    auto* self = checkSelf<EventDispatcher>(L, "cc.EventDispatcher", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return reportArgumentCount(L, "cc.EventDispatcher:addEventListenerWithFixedPriority", argc, 2);
    EventListener* listener = listenerArgument(L, name);
    tolua_Error err;
    if (!tolua_isnumber(L, 3, 0, &err)) return reportBindingError(L, name, &err);
    // The priority is truncated toward zero: 2.9 becomes 2 and -1.5 becomes -1.
    int priority = static_cast<int>(tolua_tonumber(L, 3, 0));
    lua_settop(L, 1);
    self->addEventListenerWithFixedPriority(listener, priority);
    return 1;
}

int lua_engine_EventDispatcher_removeEventListener(lua_State* L) {
    const char* name = "lua_engine_EventDispatcher_removeEventListener";
    auto* self = checkSelf<EventDispatcher>(L, "cc.EventDispatcher", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.EventDispatcher:removeEventListener", argc, 1);
    EventListener* listener = listenerArgument(L, name);
    // Same order as above: the listener pointer is taken, the stack is trimmed to the dispatcher,
    // and only then does removeEventListener run.
    lua_settop(L, 1);
    self->removeEventListener(listener);
    return 1;
}

// A second method table for the script class cc.EventDispatcher, next to the one in
// lua_engine_Event.cpp; it is reached only through engineEventDispatcherListenerFunctions.
const luaL_Reg kFunctions[] = {
    {"addEventListenerWithSceneGraphPriority", lua_engine_EventDispatcher_addEventListenerWithSceneGraphPriority},
    {"addEventListenerWithFixedPriority", lua_engine_EventDispatcher_addEventListenerWithFixedPriority},
    {"removeEventListener", lua_engine_EventDispatcher_removeEventListener},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* engineEventDispatcherListenerFunctions() { return kFunctions; }
