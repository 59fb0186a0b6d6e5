// "cc.Scheduler" additions: timer entries that call a Lua function.
#include "engine/scene/Scheduler.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/director/DirectorBindings.h"
#include "src/script-runtime/tolua_fix.h"

using engine::Scheduler;
using namespace binding;

namespace {

// Called as scheduler:scheduleScriptFunc(fn, interval, paused), it returns the entry id as a
// number for later use with unscheduleScriptEntry.
int tolua_engine_Scheduler_scheduleScriptFunc(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Scheduler_scheduleScriptFunc";
    // The receiver is checked before the argument count.
    auto* self = checkSelf<Scheduler>(L, "cc.Scheduler", binding, Gone::Self);
    int argc = lua_gettop(L) - 1;
    if (argc != 3) return raiseCount(L, "cc.Scheduler:scheduleScriptFunc", argc, 3, Count::Manual);
    tolua_Error err;
    // The arguments must be, in order, a function, a number and a boolean. Any mismatch raises an
    // error before the function is kept.
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isboolean(L, 4, 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    float interval = static_cast<float>(tolua_tonumber(L, 3, 0));
    bool paused = tolua_toboolean(L, 4, 0) != 0;
    // The entry owns the handler id from here on; it releases it when removed.
    int handler = toluafix_keep_function(L, 2, 0);
    // The kept function's id is passed to the scheduler, which returns the id of the new entry.
    unsigned int entryId = self->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused);
    lua_pushnumber(L, entryId);
    return 1;
}

int tolua_engine_Scheduler_unscheduleScriptEntry(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Scheduler_unscheduleScriptEntry";
    auto* self = checkSelf<Scheduler>(L, "cc.Scheduler", binding, Gone::Self);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseCount(L, "cc.Scheduler:unscheduleScriptEntry", argc, 1, Count::Manual);
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) return raiseTypeError(L, binding, &err);
    // Through a 64-bit integer: a negative number has no unsigned float conversion.
    auto entryId = static_cast<unsigned int>(static_cast<long long>(tolua_tonumber(L, 2, 0)));
    // Nothing is returned to the script.
    self->unscheduleScriptEntry(entryId);
    return 0;
}

const luaL_Reg kSchedulerMethods[] = {
    {"scheduleScriptFunc", tolua_engine_Scheduler_scheduleScriptFunc},
    {"unscheduleScriptEntry", tolua_engine_Scheduler_unscheduleScriptEntry},
    {nullptr, nullptr},
};

}  // namespace

// The row is static and ends with a null entry, so the pointer stays valid for the whole run.
const luaL_Reg* corebind::schedulerManualMethods() { return kSchedulerMethods; }
