// Script class "ManagerSubExport": a table sub-process's manager.
#include <string>

#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"

using namespace manager_binding;

namespace {

// The same name as Role<ManagerSubExport>, so objects pushed here match what checkRole tests.
const char* const kType = Role<ManagerSubExport>::kType;

// Raises when the process's manager is not the sub-process one, for example when a script calls it
// inside the main process.
ManagerSubExport* checkSub(lua_State* L, const char* bindingName, Manager** manager) {
    return checkRole<ManagerSubExport>(L, bindingName, manager);
}

// Script call sendMsgToMain(msg, length). The view into argument 2 is valid only for the duration
// of this call.
int lua_MutiWinManager_ManagerSubExport_sendMsgToMain(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerSubExport_sendMsgToMain";
    Manager* manager = nullptr;
    ManagerSubExport* cobj = checkSub(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return binding::raiseCount(L, "ManagerSubExport:sendMsgToMain", argc, 2, binding::Count::Generated);
    std::string_view msg;  // the script's string, not copied
    int length = 0;
    if (!luaToStringView(L, 2, &msg, name) || !luaToInt32(L, 3, &length, name))
        return binding::raiseInvalidArguments(L, name);
    tolua_pushboolean(L, cobj->sendMsgToMain(msg, length));
    return 1;
}

// Takes two arguments, one fewer than the main class's startTcp, and returns the sub manager's
// boolean.
int lua_MutiWinManager_ManagerSubExport_startTcp(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerSubExport_startTcp";
    Manager* manager = nullptr;
    ManagerSubExport* cobj = checkSub(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return binding::raiseCount(L, "ManagerSubExport:startTcp", argc, 2, binding::Count::Generated);
    std::string ip;
    int port = 0;
    if (!luaToStdString(L, 2, &ip, name) || !luaToInt32(L, 3, &port, name))
        return binding::raiseInvalidArguments(L, name);
    tolua_pushboolean(L, cobj->startTcp(ip, port));
    return 1;
}

// Script call setUId(uId). It returns the manager for chaining instead of a result.
int lua_MutiWinManager_ManagerSubExport_setUId(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerSubExport_setUId";
    Manager* manager = nullptr;
    ManagerSubExport* cobj = checkSub(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return binding::raiseCount(L, "ManagerSubExport:setUId", argc, 1, binding::Count::Generated);
    int uId = 0;
    if (!luaToInt32(L, 2, &uId, name)) return binding::raiseInvalidArguments(L, name);
    cobj->setUId(uId);
    binding::pushObject(L, manager, kType);
    return 1;
}

// A class function: it checks only the class table, needs no manager instance and counts arguments
// in the creator style. So ManagerSubExport:getStartUpParams() works without calling getInstance
// first.
int lua_MutiWinManager_ManagerSubExport_getStartUpParams(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerSubExport_getStartUpParams";
    binding::checkClassTable(L, kType, name);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return binding::raiseCount(L, "ManagerSubExport:getStartUpParams", argc, 0, binding::Count::Creator);
    const StartUpParams params = ManagerSub::getStartUpParams();
    // Builds a new table of string keys and string values. lua_pushlstring keeps the lengths, so
    // embedded NULs survive. lua_rawset at -3 stores into the table beneath the pushed key and
    // value without calling metamethods.
    lua_newtable(L);
    for (const auto& entry : params) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        lua_pushlstring(L, entry.second.data(), entry.second.size());
        lua_rawset(L, -3);
    }
    return 1;
}

}  // namespace

// Follows the main class's pattern with ten functions: four written here and the six shared
// templates for the sub role. It has no sendMsgByUid, createSubProcess or instance count.
void registerManagerSubExport(lua_State* L) {
    declareScriptClass<ManagerSubExport>(L, kType, kType, "cc.Ref");
    tolua_beginmodule(L, kType);
    tolua_function(L, "sendMsgToMain", lua_MutiWinManager_ManagerSubExport_sendMsgToMain);
    tolua_function(L, "startTcp", lua_MutiWinManager_ManagerSubExport_startTcp);
    tolua_function(L, "stopTcp", stopTcp<ManagerSubExport>);
    tolua_function(L, "setUId", lua_MutiWinManager_ManagerSubExport_setUId);
    tolua_function(L, "registerLuaCallback", registerLuaCallback<ManagerSubExport>);
    tolua_function(L, "getStartUpParams", lua_MutiWinManager_ManagerSubExport_getStartUpParams);
    tolua_function(L, "setCacheData", setCacheData<ManagerSubExport>);
    tolua_function(L, "getCacheData", getCacheData<ManagerSubExport>);
    tolua_function(L, "flashSelfWin", flashSelfWin<ManagerSubExport>);
    tolua_function(L, "getInstance", getInstance<ManagerSubExport>);
    tolua_endmodule(L);
}
