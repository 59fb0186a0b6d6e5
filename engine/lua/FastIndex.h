#pragma once
// A quicker method lookup for the engine's script classes. The binding
// runtime's own lookup tests every key for a number first, which for a
// method name means converting the string; this one looks a string key up
// directly (the object's own fields first, then the class and its bases) and
// hands every other case, and every miss, to the binding runtime's lookup,
// so that the result is always the same as the runtime's.
#include <tolua++.h>

namespace engine {
namespace lua {

/// Installs the lookup on the class metatable `scriptName` (once).
void installFastIndex(lua_State* L, const char* scriptName);

}  // namespace lua
}  // namespace engine
