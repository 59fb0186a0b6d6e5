#pragma once
// Argument tests for bindings that read an argument as text right after.
#include <string>

#include <tolua++.h>

namespace engine {

/// True for a string (or a number, which Lua turns into one); otherwise fills
/// `err` for the binding's type error. Unlike the binding runtime's string
/// test it refuses nil: the text is read right after.
bool isTextArgument(lua_State* L, int index, tolua_Error* err);

/// The argument's bytes (with their Lua length); "" when it is missing or
/// not convertible.
std::string textArgument(lua_State* L, int index);

}  // namespace engine
