#pragma once
// Lua functions that engine objects call back: kept as handler ids, recorded
// for their object in the handler manager (released with the object), and
// called through the script engine's Lua stack.
#include <functional>

#include <tolua++.h>

namespace engine {
namespace lua {

/// The argument is a Lua function; else fills `err` for the argument error.
bool isFunctionArgument(lua_State* L, int index, tolua_Error* err);
/// Keeps the function at `index` under a new handler id.
int keepFunction(lua_State* L, int index);
/// Records the handler for `object` under a kind of its own; returns the kind.
int addCustomObjectHandler(void* object, int handler);
/// Releases the object's handler of that kind.
void removeObjectHandlerOfKind(void* object, int kind);

/// Calls the handler with the values `pushArguments` pushes (their count is
/// `count`); the results are dropped. Nothing happens without a script engine.
void callHandler(int handler, int count, const std::function<void(lua_State*)>& pushArguments);
/// The same with one number.
void callHandlerWithNumber(int handler, double value);

}  // namespace lua
}  // namespace engine
