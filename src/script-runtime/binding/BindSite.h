#pragma once
// Where a bound script function is: the closure that the class registrar
// makes for each function carries its class and its name, so that one
// template body can name itself in its errors and test its self quickly.
//
// Upvalues of every function that registerClasses stores:
//   1  the function's record (ClassIdentity.h), whose site is the class's
//      ClassSite (names of the class)
//   2  string: the function's script name ("setPosition")
//   3  the class table (which is the metatable of the class's userdata)
//   4  the class's kinds set: the metatables of the class and of every class
//      below it (ClassIdentity.h)
#include <string>

#include <tolua++.h>

#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/binding/KnownKinds.h"

namespace engine {
namespace lua {

/// The names of one registered class; lives as long as the process.
struct ClassSite {
    std::string className;   // "Node"
    std::string scriptName;  // "cc.Node"
};

/// The site of the running bound function (null outside one).
const ClassSite* currentClassSite(lua_State* L);

/// "lua_engine_Node_setPosition" for the running bound function.
std::string bindingNameOf(lua_State* L);
/// "cc.Node:setPosition" for the running bound function.
std::string scriptNameOf(lua_State* L);

/// "#ferror in function 'lua_engine_<Class>_<function>'." through the binding
/// runtime, which adds the argument's position and types. Raises.
int raiseArgumentError(lua_State* L, tolua_Error* err);
/// "<script class>:<function> has wrong number of arguments: <argc>, was
/// expecting <expected> \n". Raises.
int raiseArgumentCount(lua_State* L, int argc, int expected);
/// "invalid 'cobj' in function 'lua_engine_<Class>_<function>'". Raises.
int raiseObjectGone(lua_State* L);
/// "invalid 'cobj' of argument #<index> in function
/// 'lua_engine_<Class>_<function>'": an argument whose object is gone. Raises.
int raiseArgumentObjectGone(lua_State* L, int index);

/// The slow half of selfPointer: a self whose metatable is not remembered
/// yet is looked up in the class's kinds set (and remembered when it is
/// there); anything else goes through the binding runtime's test, which
/// names what failed. Raises the argument error or the object-gone error.
void* selfPointerOfSubclass(lua_State* L, const void* metatable);

/// The native pointer of argument 1 after the class test: a self with the
/// metatable that passed this function's test last passes with one
/// comparison, one whose metatable passed for this class before with two;
/// the first time, one lookup of the metatable in the class's kinds set
/// decides. Raises the argument error or the object-gone error, so the
/// result is never null. `box`, when given, gets the userdata that holds
/// the pointer (null when self is no userdata).
__attribute__((always_inline)) inline void* selfPointer(lua_State* L, const ClassFunctionRecord* record,
                                                        void** box = nullptr) {
    const void* metatable = nullptr;
    void** storage = static_cast<void**>(lua_touserdata(L, 1));
    if (record && lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        metatable = lua_topointer(L, -1);
        lua_settop(L, -2);
        if ((metatable == record->lastKind || known_kinds::known(record->site, metatable)) && *storage) {
            record->lastKind = metatable;
            if (box) *box = storage;
            return *storage;
        }
    }
    void* self = selfPointerOfSubclass(L, metatable);
    if (box) *box = storage;
    return self;
}

__attribute__((always_inline)) inline void* selfPointer(lua_State* L, void** box = nullptr) {
    return selfPointer(L, toluafix_class_function_record(L), box);
}

/// Whether the engine object with this id is still known to Lua (it is
/// forgotten when the engine destroys it).
bool objectStillExists(lua_State* L, unsigned int objectId);

/// Argument 1 must be the class table (a class function called with a colon). Raises.
void checkClassArgument(lua_State* L);

}  // namespace lua
}  // namespace engine
