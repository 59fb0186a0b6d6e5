/*
 * Puts a string where lua_pcall leaves none. A status outside Lua's own error codes marks a C++
 * exception that Lua caught, and a thread-local flag raised by the new-handler tells a failed
 * allocation from any other exception. The script-visible pcall and xpcall go through
 * protectedCall.
 */
#include "src/script-runtime/ProtectedCall.h"

#include <new>

namespace engine {
namespace {

const char* const kNoMemory = "not enough memory";
const char* const kNativeException = "a native function failed with a C++ exception";

// Set by the allocation-failure handler, read and cleared around each call.
thread_local bool t_allocationFailed = false;

// Records the failure, then throws as operator new would without a handler, so the allocation
// still fails.
void recordAllocationFailure() {
    t_allocationFailed = true;
    throw std::bad_alloc();
}

// Lua's status for an error that left no message (its C++ catch-all).
bool isForeignException(int status) {
    return status != 0 && status != LUA_YIELD && status != LUA_ERRRUN && status != LUA_ERRSYNTAX &&
           status != LUA_ERRMEM && status != LUA_ERRERR;
}

int scriptPcall(lua_State* L) {
    luaL_checkany(L, 1);
    // Every value after the function is an argument: pcall(f, 1, 2) leaves true and f's results,
    // or false and the message.
    int status = protectedCall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int scriptXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    // The stack becomes (handler, f), and the handler at index 1 is the error function. The call
    // takes no arguments, and the boolean then replaces the handler.
    lua_insert(L, 1);
    int status = protectedCall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

}  // namespace

int protectedCall(lua_State* L, int nargs, int nresults, int errfunc) {
    // The caller's flag is saved and restored, so a failure inside a nested call does not change
    // how an outer call reports its own failure.
    const bool outerFailure = t_allocationFailed;
    t_allocationFailed = false;
    int status = lua_pcall(L, nargs, nresults, errfunc);
    if (isForeignException(status)) {
        lua_pop(L, 1);
        lua_pushstring(L, t_allocationFailed ? kNoMemory : kNativeException);
        status = t_allocationFailed ? LUA_ERRMEM : LUA_ERRRUN;
    }
    t_allocationFailed = outerFailure;
    return status;
}

void installProtectedCalls(lua_State* L) {
    std::set_new_handler(recordAllocationFailure);
    lua_pushcfunction(L, scriptPcall);
    lua_setglobal(L, "pcall");
    lua_pushcfunction(L, scriptXpcall);
    lua_setglobal(L, "xpcall");
}

void fixResumeError(lua_State* L, lua_State* co) {
    if (!co || !isForeignException(static_cast<signed char>(lua_status(co)))) return;
    lua_pop(L, 1);
    lua_pushstring(L, kNativeException);
}

}  // namespace engine
