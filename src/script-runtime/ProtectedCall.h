#pragma once
// Protected calls that always leave an error message. Lua, built as C++,
// catches a C++ exception that leaves a native function (a failed
// allocation, a library's exception) without making an error value: the
// call fails and the "message" is whatever sat in its slot, often the called
// function itself. These calls put a message there.
#include <tolua++.h>

namespace engine {

/// lua_pcall; after a C++ exception the error value is "not enough memory"
/// when an allocation failed during the call, else a message that names a
/// C++ exception.
int protectedCall(lua_State* L, int nargs, int nresults, int errfunc);

/// Replaces the global pcall and xpcall with ones built on protectedCall,
/// and has every failed allocation recorded for it.
void installProtectedCalls(lua_State* L);

/// After a failed resume of `co` whose error value is on top of `L`:
/// replaces it with a message when the coroutine ended by a C++ exception.
void fixResumeError(lua_State* L, lua_State* co);

}  // namespace engine
