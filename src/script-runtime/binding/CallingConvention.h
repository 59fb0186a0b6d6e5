#pragma once
// The calling convention of the hand-written script bindings, in one place:
// the class test first (an object of the class or the class table), then
// the native object ("invalid 'self'" or "invalid 'cobj'" when the engine
// destroyed it), then the argument count; a failed type test raises the
// binding runtime's type error, a failed conversion ends the call without
// results; a setter returns its object.
//
//   int tolua_engine_Node_unscheduleUpdate(lua_State* L) {
//       if (!L) return 0;
//       auto* self = binding::checkSelf<Node>(L, "cc.Node", "tolua_engine_Node_unscheduleUpdate",
//                                             binding::Gone::Self);
//       int argc = binding::argumentCount(L);
//       if (argc != 0) return binding::raiseCount(L, "cc.Node:unscheduleUpdate", argc, 0, binding::Count::Manual);
//       self->unscheduleUpdate();
//       return 0;
//   }
//
// Every text a script meets for these faults is made in BindingErrors.cpp.
#include <string>

#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/binding/BindingErrors.h"
#include "src/script-runtime/binding/KnownKinds.h"
#include "src/script-runtime/TextArgument.h"
#include "src/script-runtime/tolua_fix.h"

namespace binding {

// ---------------------------------------------------------------------------
// Tests

/// The argument count: the stack top minus self or the class table.
inline int argumentCount(lua_State* L) { return lua_gettop(L) - 1; }

namespace detail {
// The binding runtime's test of argument 1, which names what failed (raises);
// afterwards the fast test below knows `type`. The pointer, null when gone.
void* testedSelf(lua_State* L, const char* type, const char* typeErrorName);

// Whether the object at `index` is one of `type` or below it, by its
// metatable: remembered once it passed (KnownKinds.h), else looked up in
// the class's kinds set, kept in the registry under the address of the
// name (ClassIdentity.h). False also when that set is not known yet.
// `index` is positive.
bool isKindInSet(lua_State* L, int index, const char* type, const void* metatable);

__attribute__((always_inline)) inline bool isKnownKind(lua_State* L, int index, const char* type) {
    const void* metatable = nullptr;
    if (engine::lua::isRememberedKind(L, index, type, &metatable)) return true;
    return metatable && isKindInSet(L, index, type, metatable);
}
}  // namespace detail

/// Argument 1 as an object of `type` or of a class below it: the type error
/// (named `typeErrorName`) when it is not, the gone error of `form` (named
/// `goneName`) when its engine object is gone. The result is never null.
inline void* checkSelfObject(lua_State* L, const char* type, const char* typeErrorName, Gone form,
                             const char* goneName) {
    void* self = detail::isKnownKind(L, 1, type) ? *static_cast<void**>(lua_touserdata(L, 1))
                                                 : detail::testedSelf(L, type, typeErrorName);
    if (!self) raiseGone(L, goneName, form);
    return self;
}
inline void* checkSelfObject(lua_State* L, const char* type, const char* bindingName, Gone form) {
    return checkSelfObject(L, type, bindingName, form, bindingName);
}
/// Argument 1 after the type test only: null when its object is gone.
inline void* selfObjectOrNull(lua_State* L, const char* type, const char* bindingName) {
    return detail::isKnownKind(L, 1, type) ? *static_cast<void**>(lua_touserdata(L, 1))
                                           : detail::testedSelf(L, type, bindingName);
}

template <class T>
T* checkSelf(lua_State* L, const char* type, const char* bindingName, Gone form) {
    return static_cast<T*>(checkSelfObject(L, type, bindingName, form));
}
template <class T>
T* checkSelf(lua_State* L, const char* type, const char* typeErrorName, Gone form, const char* goneName) {
    return static_cast<T*>(checkSelfObject(L, type, typeErrorName, form, goneName));
}

/// True when the value at `index` is an object of `type` or of a class below
/// it (also a gone one). Costs two table lookups, no names compared.
bool isObjectOf(lua_State* L, int index, const char* type);

/// Argument 1 must be the class table `type` (class functions called with
/// a colon), else the type error. Raises.
void checkClassTable(lua_State* L, const char* type, const char* bindingName);

/// The argument at `index` must be a Lua function / a number, else the type
/// error. Raises.
void checkFunction(lua_State* L, int index, const char* bindingName);
void checkNumber(lua_State* L, int index, const char* bindingName);

/// A strict string test (numbers are no strings here). Fills `err`.
bool isStringArgument(lua_State* L, int index, tolua_Error* err);
using engine::isTextArgument;
using engine::textArgument;

/// Tests a whole argument list against a pattern: argument 1 is an object of
/// `type` (`self`) or its class table, then one argument per letter of
/// `kinds`: 's' text (a string or number, not nil), 'n' number, 'f'
/// function, 'S' 'N' 'B' an optional string, number or boolean (missing or
/// nil); then nothing more. Raises the type error when the list does not
/// match.
void checkArguments(lua_State* L, const char* type, bool self, const char* bindingName, const char* kinds);

/// A Lua number truncated toward zero to an int; beyond the int range (and
/// NaN) it saturates instead of overflowing.
int truncatedInt(double value);
/// The number at `index` as truncatedInt does; `fallback` when it is nil or
/// missing.
int integerArgument(lua_State* L, int index, int fallback = 0);

// ---------------------------------------------------------------------------
// Results and registration

/// Pushes an engine object (nil for null) under the script type of its
/// run-time class, or `type` when that class is not registered, through the
/// runtime's one userdata cache.
inline void pushObject(lua_State* L, engine::Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}

/// Pushes an engine object as pushObject does and returns 1: a function's
/// one result.
inline int returnObject(lua_State* L, engine::Ref* object, const char* type) {
    pushObject(L, object, type);
    return 1;
}

/// Leaves only self and returns it: a setter's one result.
inline int returnSelf(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

/// Stores `functions` (ending with {nullptr, nullptr}) into the registered
/// class table `scriptName` with raw sets, in order, replacing functions of
/// the same names. A class that is not registered is skipped without a
/// message (false).
bool extendClass(lua_State* L, const char* scriptName, const luaL_Reg* functions);

/// The engine's main state when `L` is that state or one of its coroutines,
/// else nullptr. A callback kept past the binding call that made it holds
/// this state, never `L`: a coroutine may be collected before the callback
/// fires, and a suspended one cannot run it.
lua_State* engineStateOf(lua_State* L);

/// The engine's main state now, or nullptr while there is no engine.
lua_State* currentEngineState();

/// Calls the script handler `handler` with the `numArgs` values that
/// `pushArgs(engineState)` pushes, on the engine's Lua stack, when
/// `engineState` (from engineStateOf at registration) is still the engine's
/// state: a callback that outlives its state is dropped. With `once` the
/// handler id is released afterwards.
template <class PushArgs>
void callHandler(lua_State* engineState, int handler, int numArgs, bool once, PushArgs pushArgs);

void executeHandler(int handler, int numArgs, bool once);

template <class PushArgs>
void callHandler(lua_State* engineState, int handler, int numArgs, bool once, PushArgs pushArgs) {
    if (!engineState || engineState != currentEngineState()) return;
    pushArgs(engineState);
    executeHandler(handler, numArgs, once);
}

}  // namespace binding
