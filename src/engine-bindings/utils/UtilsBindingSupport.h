#pragma once
// Error forms of the file, console, tile-map, drawing, sprite and label
// bindings that differ from the common ones, and the one-shot handler call.
#include <tolua++.h>

namespace utilsbind {

/// "%s has wrong number of arguments: %d, was expecting %d" (no newline). Raises.
int raiseWrongCountBare(lua_State* L, const char* scriptName, int argc, int expected);
/// The variant ending in a newline and a blank. Raises.
int raiseWrongCountNewlineBlank(lua_State* L, const char* scriptName, int argc, int expected);
/// "invalid 'self' in function '<binding>'" (no newline). Raises.
int raiseInvalidSelfBare(lua_State* L, const char* bindingName);
/// "invalid arguments in function '<binding>'". Raises.
int raiseInvalidArguments(lua_State* L, const char* bindingName);

/// The argument count of a call: the stack top minus self or the class table.
inline int argumentCount(lua_State* L) { return lua_gettop(L) - 1; }

/// Calls the script handler `handler` with the `numArgs` values that
/// `pushArgs` pushes, on the engine's Lua stack, when `L` is still the
/// engine's state (a callback that outlives its state is dropped). With
/// `once` the handler id is released afterwards.
template <class PushArgs>
void callScriptHandler(lua_State* L, int handler, int numArgs, bool once, PushArgs pushArgs);

bool isEngineState(lua_State* L);
void executeHandler(int handler, int numArgs, bool once);

template <class PushArgs>
void callScriptHandler(lua_State* L, int handler, int numArgs, bool once, PushArgs pushArgs) {
    if (!isEngineState(L)) return;
    pushArgs();
    executeHandler(handler, numArgs, once);
}

}  // namespace utilsbind
