// Script class cc.ComponentLua: new, create, getScriptObject, update.
#include "src/script-runtime/components/lua_engine_ComponentLua.h"

#include <string>

#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/components/ComponentLua.h"
#include "src/script-runtime/tolua_fix.h"

using engine::ComponentLua;

namespace {

const char* const kType = "cc.ComponentLua";

// A null component becomes nil, so a failed create still returns exactly one value.
void pushComponent(lua_State* L, ComponentLua* component) {
    if (!component) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(component->_ID), &component->_luaID, component, kType);
}

// Returns 0 so that callers can return its result. tolua_error raises a Lua error, so normally no
// return happens.
int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err) {
    std::string message = std::string("#ferror in function '") + bindingName + "'.";
    tolua_error(L, message.c_str(), err);
    return 0;
}

// Argument 1 must be a cc.ComponentLua userdata, and one holding a null pointer raises as well.
// The null return can follow only the error calls, which do not return.
ComponentLua* checkSelf(lua_State* L, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, kType, 0, &err)) {
        raiseTypeError(L, bindingName, &err);
        return nullptr;
    }
    auto* self = static_cast<ComponentLua*>(tolua_tousertype(L, 1, nullptr));
    if (!self) luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
    return self;
}

int lua_engine_ComponentLua_constructor(lua_State* L) {
    // Stack slot 1 is the class table (as in cc.ComponentLua:new(path)) and is not checked. Only
    // the path counts, so exactly two stack values are accepted.
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "cc.ComponentLua:ComponentLua", argc, 1);
    }
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.ComponentLua:ComponentLua")) {
        return luaL_error(L, "invalid arguments in function 'lua_engine_ComponentLua_constructor'");
    }
    // Unlike create, this uses the path exactly as given, without the ".lua"/".luac" fallback.
    auto* component = new ComponentLua(path);
    component->autorelease();
    pushComponent(L, component);
    return 1;
}

int lua_engine_ComponentLua_create(lua_State* L) {
    tolua_Error err;
    // create must be called on the class table itself, not on an instance.
    if (!tolua_isusertable(L, 1, kType, 0, &err)) return raiseTypeError(L, "lua_engine_ComponentLua_create", &err);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.ComponentLua:create",
                          argc, 1);
    }
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.ComponentLua:create")) {
        return luaL_error(L, "invalid arguments in function 'lua_engine_ComponentLua_create'");
    }
    pushComponent(L, ComponentLua::create(path));
    return 1;
}

int lua_engine_ComponentLua_getScriptObject(lua_State* L) {
    ComponentLua* self = checkSelf(L, "lua_engine_ComponentLua_getScriptObject");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "cc.ComponentLua:getScriptObject", argc, 0);
    }
    // Pushes the script's table, or nil, and its null return is ignored. That pushed value is the
    // single result.
    self->getScriptObject();
    return 1;
}

int lua_engine_ComponentLua_update(lua_State* L) {
    const char* name = "lua_engine_ComponentLua_update";
    ComponentLua* self = checkSelf(L, name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.ComponentLua:update",
                          argc, 1);
    }
    double dt = 0;
    // On success dt holds the number. It is narrowed to float for update, which may lose
    // precision.
    if (!luaToNumber(L, 2, &dt, "cc.ComponentLua:update")) {
        return luaL_error(L, "invalid arguments in function '%s'", name);
    }
    // The script's update may empty the Lua stack: the result comes from the pointer.
    self->update(static_cast<float>(dt));
    pushComponent(L, self);
    return 1;
}

}  // namespace

// Declares cc.ComponentLua with base cc.Component inside the "cc" module and binds four functions.
// A null state registers nothing and returns 0.
int lua_engine_ComponentLua_register(lua_State* L) {
    if (!L) return 0;
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    declareScriptClass<ComponentLua>(L, "ComponentLua", kType, "cc.Component");
    tolua_beginmodule(L, "ComponentLua");
    tolua_function(L, "new", lua_engine_ComponentLua_constructor);
    tolua_function(L, "create", lua_engine_ComponentLua_create);
    tolua_function(L, "getScriptObject", lua_engine_ComponentLua_getScriptObject);
    tolua_function(L, "update", lua_engine_ComponentLua_update);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
