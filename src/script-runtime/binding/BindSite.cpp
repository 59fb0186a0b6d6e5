/*
 * Finds the running bound function's class and name from its closure upvalues and uses them to
 * name errors and to test self. The error helpers build "lua_engine_<Class>_<function>" or
 * "<script class>:<function>" and hand them to the binding error functions, which raise.
 * selfPointerOfSubclass is the slow path once selfPointer's cached metatable test fails, and
 * checkClassArgument does the same job for class functions.
 */
#include "src/script-runtime/binding/BindSite.h"

#include <unordered_map>

#include "src/script-runtime/binding/BindTypes.h"
#include "src/script-runtime/binding/BindingErrors.h"

namespace engine {
namespace lua {

const ClassSite* currentClassSite(lua_State* L) {
    // Only a closure whose upvalue 1 is a userdata counts as a registrar function; otherwise the
    // site is null and names fall back to "?".
    if (lua_type(L, lua_upvalueindex(1)) != LUA_TUSERDATA) return nullptr;
    return static_cast<const ClassSite*>(toluafix_class_function_record(L)->site);
}

namespace {
std::string functionNameOf(lua_State* L) {
    const char* name = lua_type(L, lua_upvalueindex(2)) == LUA_TSTRING ? lua_tostring(L, lua_upvalueindex(2)) : nullptr;
    return name ? name : "?";
}
}  // namespace

std::string bindingNameOf(lua_State* L) {
    const ClassSite* site = currentClassSite(L);
    // Example: site "Node" and upvalue 2 "setPosition" give "lua_engine_Node_setPosition"; with no
    // site, "lua_engine_?_setPosition".
    return "lua_engine_" + (site ? site->className : std::string("?")) + "_" + functionNameOf(L);
}

std::string scriptNameOf(lua_State* L) {
    const ClassSite* site = currentClassSite(L);
    return (site ? site->scriptName : std::string("?")) + ":" + functionNameOf(L);
}

int raiseArgumentError(lua_State* L, tolua_Error* err) {
    return binding::raiseTypeError(L, bindingNameOf(L).c_str(), err);
}

int raiseArgumentCount(lua_State* L, int argc, int expected) {
    return binding::raiseCount(L, scriptNameOf(L).c_str(), argc, expected, binding::Count::Generated);
}

int raiseObjectGone(lua_State* L) { return binding::raiseGone(L, bindingNameOf(L).c_str(), binding::Gone::Cobj); }

int raiseArgumentObjectGone(lua_State* L, int index) {
    return binding::raiseGoneArgument(L, bindingNameOf(L).c_str(), index);
}

void* selfPointerOfSubclass(lua_State* L, const void* metatable) {
    const ClassSite* site = currentClassSite(L);
    if (metatable && site && lua_istable(L, lua_upvalueindex(4))) {
        lua_getmetatable(L, 1);
        // Replaces self's metatable with its entry in the kinds set (upvalue 4); only a true entry
        // accepts it.
        lua_rawget(L, lua_upvalueindex(4));
        bool kind = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        if (kind) {
            // Remembering the metatable and storing it as lastKind lets later calls with the same
            // metatable pass selfPointer with one or two comparisons.
            known_kinds::remember(site, metatable);
            toluafix_class_function_record(L)->lastKind = metatable;
            void* self = *static_cast<void**>(lua_touserdata(L, 1));
            if (!self) raiseObjectGone(L);
            return self;
        }
    }
    tolua_Error err;
    // Without a site there is no class name to test against, so err is filled by hand with type
    // "?" before the error is raised.
    if (!site || !tolua_isusertype(L, 1, site->scriptName.c_str(), 0, &err)) {
        if (!site) {
            err.index = 1;
            err.array = 0;
            err.type = "?";
        }
        raiseArgumentError(L, &err);
        return nullptr;
    }
    void* self = tolua_tousertype(L, 1, nullptr);
    if (!self) raiseObjectGone(L);
    return self;
}

void checkClassArgument(lua_State* L) {
    // Upvalue 3 is the class table itself, so a call with a colon passes with one raw comparison
    // before the slower tolua test.
    if (lua_rawequal(L, 1, lua_upvalueindex(3))) return;
    const ClassSite* site = currentClassSite(L);
    tolua_Error err;
    if (site && tolua_isusertable(L, 1, site->scriptName.c_str(), 0, &err)) return;
    if (!site) {
        err.index = 1;
        err.array = 0;
        err.type = "?";
    }
    raiseArgumentError(L, &err);
}

bool objectStillExists(lua_State* L, unsigned int objectId) {
    // An id whose entry in this registry table is nil, or a missing table, counts as gone. Both
    // pushed values are popped, so the stack is left as it was.
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_ptr_mapping");
    bool known = false;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, static_cast<int>(objectId));
        known = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return known;
}

const char* scriptTypeNameFor(const std::type_info& type, const char* fallback) {
    auto it = scriptTypeByNativeName.find(type.name());
    return it != scriptTypeByNativeName.end() ? it->second.c_str() : fallback;
}

}  // namespace lua
}  // namespace engine
