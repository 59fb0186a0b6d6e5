// Script classes of the actions: "cc.Action", "cc.FiniteTimeAction",
// "cc.ActionInterval", "cc.ActionInstant", "cc.CallFunc", "cc.Sequence",
// "cc.Spawn".
#include "engine/lua/EngineBindings.h"

#include "engine/lua/BindingSupport.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

using engine::Action;
using engine::FiniteTimeAction;
using namespace engine::lua;

namespace {

// Slot 1 holds the receiver of a colon call such as action:isDone(), so argc, as in every binding
// of these files, counts only what follows it; isDone accepts nothing further.
int lua_engine_Action_isDone(lua_State* L) {
    Action* self = checkSelf<Action>(L, "cc.Action", "lua_engine_Action_isDone");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Action:isDone", argc, 0);
    lua_pushboolean(L, self->isDone());
    return 1;
}

int lua_engine_Action_getTarget(lua_State* L) {
    Action* self = checkSelf<Action>(L, "cc.Action", "lua_engine_Action_getTarget");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Action:getTarget", argc, 0);
    pushObject(L, self->getTarget(), "cc.Node");
    return 1;
}

int lua_engine_Action_getTag(lua_State* L) {
    Action* self = checkSelf<Action>(L, "cc.Action", "lua_engine_Action_getTag");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Action:getTag", argc, 0);
    lua_pushinteger(L, self->getTag());
    return 1;
}

int lua_engine_Action_setTag(lua_State* L) {
    Action* self = checkSelf<Action>(L, "cc.Action", "lua_engine_Action_setTag");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Action:setTag", argc, 1);
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) return reportBindingError(L, "lua_engine_Action_setTag", &err);
    // The Lua number is cast to int, which truncates toward zero: setTag(3.7) stores 3 and
    // setTag(-3.7) stores -3.
    self->setTag(static_cast<int>(tolua_tonumber(L, 2, 0)));
    // Trimming the stack to slot 1 makes the action itself the single result, so calls chain, as
    // in action:setTag(5):getTag().
    lua_settop(L, 1);
    return 1;
}

int lua_engine_FiniteTimeAction_getDuration(lua_State* L) {
    auto* self = checkSelf<FiniteTimeAction>(L, "cc.FiniteTimeAction", "lua_engine_FiniteTimeAction_getDuration");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.FiniteTimeAction:getDuration", argc, 0);
    lua_pushnumber(L, self->getDuration());
    return 1;
}

// Each method table ends with a {nullptr, nullptr} entry, the end marker that luaL_Reg arrays use.
const luaL_Reg kActionFunctions[] = {
    {"isDone", lua_engine_Action_isDone},
    {"getTarget", lua_engine_Action_getTarget},
    {"getTag", lua_engine_Action_getTag},
    {"setTag", lua_engine_Action_setTag},
    {nullptr, nullptr},
};

const luaL_Reg kFiniteTimeActionFunctions[] = {
    {"getDuration", lua_engine_FiniteTimeAction_getDuration},
    {nullptr, nullptr},
};

// Holds only the end marker; engineNoFunctions hands it to the class lists in
// lua_engine_ActionSplines.cpp and lua_engine_Menu.cpp for classes that add no methods of their
// own.
const luaL_Reg kNoFunctions[] = {
    {nullptr, nullptr},
};

}  // namespace

// The tables have internal linkage, so these accessors are their only way out of this file; the
// pointers refer to static arrays that last for the whole program.
const luaL_Reg* engineActionFunctions() { return kActionFunctions; }
const luaL_Reg* engineFiniteTimeActionFunctions() { return kFiniteTimeActionFunctions; }
const luaL_Reg* engineNoFunctions() { return kNoFunctions; }
