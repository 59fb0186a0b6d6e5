#pragma once
// Which Lua thread runs now. Native code that raises a Lua error from inside
// a binding must raise it on the thread that called the binding: the main
// thread, or the coroutine that a script resumed. The coroutine library's
// resume and wrap are replaced by versions that record which coroutine each
// resume runs, so the running thread can be found from the main thread.
#include <tolua++.h>

namespace engine {

/// Installs the recording coroutine.resume and coroutine.wrap in `L` (a main
/// thread with the coroutine library open).
void trackCoroutines(lua_State* L);

/// The thread that runs on the state of main thread `L`: `L` itself unless it
/// is inside a resume, then the resumed coroutine (and so on down).
lua_State* runningThread(lua_State* L);

/// True while a function runs on `L` (a C function called through a plain
/// pcall counts too): its values are on the stack then.
bool isRunning(lua_State* L);

}  // namespace engine
