// Script class cc.ComponentLua: new, create, getScriptObject, update.
#include "src/engine-bindings/node/lua_engine_ComponentLua.h"

#include <string>

#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/components/ComponentLua.h"
#include "src/script-runtime/tolua_fix.h"

using engine::ComponentLua;

namespace {

// This name is used to check the class table and the receiver, and to tag each object pushed back
// to the script.
const char* const kType = "cc.ComponentLua";



// ComponentLua.new(path) creates a component. The class sits at index 1, so the single argument,
// the path, is read from index 2.
int lua_engine_ComponentLua_constructor(lua_State* L) {
    int argc = binding::argumentCount(L);
    if (argc != 1) return binding::raiseCount(L, "cc.ComponentLua:ComponentLua", argc, 1, binding::Count::Generated);
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.ComponentLua:ComponentLua")) {
        return binding::raiseInvalidArguments(L, "lua_engine_ComponentLua_constructor");
    }
    // The component is autoreleased right after construction, as objects from create are. Without
    // a retain elsewhere, it is released when the autorelease pool drains.
    auto* component = new ComponentLua(path);
    component->autorelease();
    binding::pushObject(L, component, kType);
    return 1;
}

// create(path) checks that it was called on the cc.ComponentLua class table before counting
// arguments. It then hands the path to ComponentLua::create and pushes the result under kType.
int lua_engine_ComponentLua_create(lua_State* L) {
    binding::checkClassTable(L, kType, "lua_engine_ComponentLua_create");
    int argc = binding::argumentCount(L);
    if (argc != 1) return binding::raiseCount(L, "cc.ComponentLua:create", argc, 1, binding::Count::Creator);
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.ComponentLua:create")) {
        return binding::raiseInvalidArguments(L, "lua_engine_ComponentLua_create");
    }
    binding::pushObject(L, ComponentLua::create(path), kType);
    return 1;
}

int lua_engine_ComponentLua_getScriptObject(lua_State* L) {
    // The receiver is resolved from index 1 as a ComponentLua of kType. Gone::Cobj selects how a
    // receiver whose native object is gone is reported.
    auto* self = binding::checkSelf<ComponentLua>(L, kType, "lua_engine_ComponentLua_getScriptObject",
                                                  binding::Gone::Cobj);
    int argc = binding::argumentCount(L);
    if (argc != 0) return binding::raiseCount(L, "cc.ComponentLua:getScriptObject", argc, 0, binding::Count::Generated);
    self->getScriptObject();
    return 1;
}

// update(dt) runs the component's script update with dt narrowed from a Lua number to a float. It
// returns the component itself.
int lua_engine_ComponentLua_update(lua_State* L) {
    const char* name = "lua_engine_ComponentLua_update";
    auto* self = binding::checkSelf<ComponentLua>(L, kType, name, binding::Gone::Cobj);
    int argc = binding::argumentCount(L);
    if (argc != 1) return binding::raiseCount(L, "cc.ComponentLua:update", argc, 1, binding::Count::Generated);
    // dt stays 0 unless the conversion succeeds, and a failed conversion returns before update is
    // reached.
    double dt = 0;
    if (!luaToNumber(L, 2, &dt, "cc.ComponentLua:update")) {
        return binding::raiseInvalidArguments(L, name);
    }
    // The script's update may empty the Lua stack: the result comes from the pointer.
    self->update(static_cast<float>(dt));
    binding::pushObject(L, self, kType);
    return 1;
}

}  // namespace

// Returns 0 on a null state and registers nothing. Each tolua_beginmodule is paired with a
// tolua_endmodule: the outer pair opens "cc", and the inner pair opens the ComponentLua table that
// the four functions go into.
int lua_engine_ComponentLua_register(lua_State* L) {
    if (!L) return 0;
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The class must be declared before its table can be opened as a module on the next line.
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
