// Script classes of the event layer: "cc.Touch", "cc.Event" and its kinds,
// "cc.EventListener" and its kinds, "cc.EventDispatcher".
#include "engine/lua/EngineBindings.h"

#include "engine/events/EventDispatcher.h"
#include "engine/lua/BindingSupport.h"
#include "engine/scene/Node.h"

using engine::Event;
using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventListener;
using engine::Touch;
using namespace engine::lua;

namespace {

int lua_engine_Touch_getId(lua_State* L) {
    Touch* self = checkSelf<Touch>(L, "cc.Touch", "lua_engine_Touch_getId");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Touch:getId", argc, 0);
    lua_pushinteger(L, self->getId());
    return 1;
}

// Points travel as {x = ..., y = ...}.
void pushPoint(lua_State* L, const engine::Vec2& point) {
    // Builds a fresh table on every call and leaves it on top of the stack, where the calling
    // binding returns it; x and y become Lua numbers, so a point (120.5, 64) arrives as {x =
    // 120.5, y = 64}. Editing the table in a script leaves the touch unchanged, since it holds
    // copies.
    lua_newtable(L);
    lua_pushnumber(L, point.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, point.y);
    lua_setfield(L, -2, "y");
}

// getLocation and getLocationInView share this shape and differ only in the engine getter they
// read.
int lua_engine_Touch_getLocation(lua_State* L) {
    Touch* self = checkSelf<Touch>(L, "cc.Touch", "lua_engine_Touch_getLocation");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Touch:getLocation", argc, 0);
    pushPoint(L, self->getLocation());
    return 1;
}

int lua_engine_Touch_getLocationInView(lua_State* L) {
    Touch* self = checkSelf<Touch>(L, "cc.Touch", "lua_engine_Touch_getLocationInView");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Touch:getLocationInView", argc, 0);
    pushPoint(L, self->getLocationInView());
    return 1;
}

int lua_engine_Event_getType(lua_State* L) {
    Event* self = checkSelf<Event>(L, "cc.Event", "lua_engine_Event_getType");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Event:getType", argc, 0);
    // The event type enum is cast to int, so scripts see and compare its numeric value rather than
    // a name.
    lua_pushinteger(L, static_cast<int>(self->getType()));
    return 1;
}

int lua_engine_Event_stopPropagation(lua_State* L) {
    Event* self = checkSelf<Event>(L, "cc.Event", "lua_engine_Event_stopPropagation");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Event:stopPropagation", argc, 0);
    self->stopPropagation();
    // Trimming to slot 1 returns the event so calls chain; the same trim-and-return-self step ends
    // every setter and command binding of these files except MenuItem:activate and Node:runAction.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Event_getCurrentTarget(lua_State* L) {
    Event* self = checkSelf<Event>(L, "cc.Event", "lua_engine_Event_getCurrentTarget");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Event:getCurrentTarget", argc, 0);
    pushObject(L, self->getCurrentTarget(), "cc.Node");
    return 1;
}

int lua_engine_EventCustom_getEventName(lua_State* L) {
    auto* self = checkSelf<EventCustom>(L, "cc.EventCustom", "lua_engine_EventCustom_getEventName");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.EventCustom:getEventName", argc, 0);
    // lua_pushstring copies the characters into a Lua string, so the engine's string need not
    // outlive this call.
    lua_pushstring(L, self->getEventName().c_str());
    return 1;
}

int lua_engine_EventListener_setEnabled(lua_State* L) {
    auto* self = checkSelf<EventListener>(L, "cc.EventListener", "lua_engine_EventListener_setEnabled");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.EventListener:setEnabled", argc, 1);
    // Lua truthiness decides: nil and false disable the listener, and any other value, 0 included,
    // enables it; the argument is not type-checked.
    self->setEnabled(lua_toboolean(L, 2) != 0);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_EventListener_isEnabled(lua_State* L) {
    auto* self = checkSelf<EventListener>(L, "cc.EventListener", "lua_engine_EventListener_isEnabled");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.EventListener:isEnabled", argc, 0);
    lua_pushboolean(L, self->isEnabled());
    return 1;
}

int lua_engine_EventDispatcher_dispatchCustomEvent(lua_State* L) {
    const char* name = "lua_engine_EventDispatcher_dispatchCustomEvent";
    auto* self = checkSelf<EventDispatcher>(L, "cc.EventDispatcher", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.EventDispatcher:dispatchCustomEvent", argc, 1);
    tolua_Error err;
    if (!tolua_isstring(L, 2, 0, &err)) return reportBindingError(L, name, &err);
    // The name is copied into a std::string before lua_settop pops slot 2: the pointer
    // tolua_tostring gives points into the Lua string, which once off the stack could be collected
    // while listeners run during the dispatch.
    std::string eventName = tolua_tostring(L, 2, "");
    lua_settop(L, 1);
    self->dispatchCustomEvent(eventName);
    return 1;
}

const luaL_Reg kTouchFunctions[] = {
    {"getId", lua_engine_Touch_getId},
    {"getLocation", lua_engine_Touch_getLocation},
    {"getLocationInView", lua_engine_Touch_getLocationInView},
    {nullptr, nullptr},
};

const luaL_Reg kEventFunctions[] = {
    {"getType", lua_engine_Event_getType},
    {"stopPropagation", lua_engine_Event_stopPropagation},
    {"getCurrentTarget", lua_engine_Event_getCurrentTarget},
    {nullptr, nullptr},
};

const luaL_Reg kEventCustomFunctions[] = {
    {"getEventName", lua_engine_EventCustom_getEventName},
    {nullptr, nullptr},
};

const luaL_Reg kEventListenerFunctions[] = {
    {"setEnabled", lua_engine_EventListener_setEnabled},
    {"isEnabled", lua_engine_EventListener_isEnabled},
    {nullptr, nullptr},
};

// Only custom dispatch is bound here; adding and removing listeners of cc.EventDispatcher are in
// lua_engine_EventDispatcherListeners.cpp, behind engineEventDispatcherListenerFunctions.
const luaL_Reg kEventDispatcherFunctions[] = {
    {"dispatchCustomEvent", lua_engine_EventDispatcher_dispatchCustomEvent},
    {nullptr, nullptr},
};

}  // namespace

// Each accessor returns one static table; all are declared in EngineBindings.h.
const luaL_Reg* engineTouchFunctions() { return kTouchFunctions; }
const luaL_Reg* engineEventFunctions() { return kEventFunctions; }
const luaL_Reg* engineEventCustomFunctions() { return kEventCustomFunctions; }
const luaL_Reg* engineEventListenerFunctions() { return kEventListenerFunctions; }
const luaL_Reg* engineEventDispatcherFunctions() { return kEventDispatcherFunctions; }
