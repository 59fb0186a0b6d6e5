// Script class "ManagerMainExport": the main process's manager.
#include <map>
#include <string>
#include <unordered_map>

#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"

using namespace manager_binding;

namespace {

// The class name used for the class table, for the role test and for every pushed manager.
const char* const kType = Role<ManagerMainExport>::kType;

// Raises unless argument 1 is the process's manager in the main role. It also hands back the
// manager's Manager address so the function can push it again.
ManagerMainExport* checkMain(lua_State* L, const char* bindingName, Manager** manager) {
    return checkRole<ManagerMainExport>(L, bindingName, manager);
}

// Script call manager:sendMsgByUid(uId, msg, length), with its arguments at stack indexes 2, 3 and
// 4. It returns sendMsgByUid's boolean.
int lua_MutiWinManager_ManagerMainExport_sendMsgByUid(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_sendMsgByUid";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    // Argument 1 is the object itself, so argc counts only the script's own arguments.
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return binding::raiseCount(L, "ManagerMainExport:sendMsgByUid", argc, 3, binding::Count::Generated);
    int uId = 0, length = 0;
    std::string_view msg;  // the script's string, not copied
    if (!luaToInt32(L, 2, &uId, name) || !luaToStringView(L, 3, &msg, name) || !luaToInt32(L, 4, &length, name))
        return binding::raiseInvalidArguments(L, name);
    // The view points into the Lua string at index 3, which lives only until this function
    // returns, so sendMsgByUid must not keep the view.
    tolua_pushboolean(L, cobj->sendMsgByUid(uId, msg, length));
    return 1;
}

// Script call startTcp(ip, port, cacheSize). The main class takes one more argument than the
// sub-process class, and ip is copied into a std::string.
int lua_MutiWinManager_ManagerMainExport_startTcp(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_startTcp";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return binding::raiseCount(L, "ManagerMainExport:startTcp", argc, 3, binding::Count::Generated);
    std::string ip;
    int port = 0, cacheSize = 0;
    if (!luaToStdString(L, 2, &ip, name) || !luaToInt32(L, 3, &port, name) || !luaToInt32(L, 4, &cacheSize, name))
        return binding::raiseInvalidArguments(L, name);
    tolua_pushboolean(L, cobj->startTcp(ip, port, cacheSize));
    return 1;
}

// Script call createSubProcess(table). The table's string pairs reach createSubProcess sorted by
// key, and a failed conversion raises the invalid-arguments error.
int lua_MutiWinManager_ManagerMainExport_createSubProcess(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_createSubProcess";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding::raiseCount(L, "ManagerMainExport:createSubProcess", argc, 1, binding::Count::Generated);
    std::unordered_map<std::string, std::string> table;
    if (!luaToStringMap(L, 2, &table, name)) return binding::raiseInvalidArguments(L, name);
    // The command line lists the keys in byte-wise order.
    const std::map<std::string, std::string> params(table.begin(), table.end());
    tolua_pushboolean(L, cobj->createSubProcess(params));
    return 1;
}

int lua_MutiWinManager_ManagerMainExport_closeSubProcess(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_closeSubProcess";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding::raiseCount(L, "ManagerMainExport:closeSubProcess", argc, 1, binding::Count::Generated);
    int uId = 0;
    if (!luaToInt32(L, 2, &uId, name)) return binding::raiseInvalidArguments(L, name);
    // Returns the manager itself instead of a result, so script calls can be chained. The push
    // uses the Manager address that scripts hold.
    cobj->closeSubProcess(uId);
    binding::pushObject(L, manager, kType);
    return 1;
}

// Script call flashSubProcessWin(uId, roomId); both arguments are ints and it returns a boolean.
int lua_MutiWinManager_ManagerMainExport_flashSubProcessWin(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_flashSubProcessWin";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return binding::raiseCount(L, "ManagerMainExport:flashSubProcessWin", argc, 2, binding::Count::Generated);
    int uId = 0, roomId = 0;
    if (!luaToInt32(L, 2, &uId, name) || !luaToInt32(L, 3, &roomId, name))
        return binding::raiseInvalidArguments(L, name);
    tolua_pushboolean(L, cobj->flashSubProcessWin(uId, roomId));
    return 1;
}

// Takes no arguments; any extra argument raises the generated-style count error.
int lua_MutiWinManager_ManagerMainExport_getCurVantoreNum(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_getCurVantoreNum";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding::raiseCount(L, "ManagerMainExport:getCurVantoreNum", argc, 0, binding::Count::Generated);
    // Pushed as a Lua number, unlike the booleans most functions here return.
    tolua_pushnumber(L, cobj->getCurVantoreNum());
    return 1;
}

// Script call isSubExistByRoomId(roomId); the main manager answers with a boolean.
int lua_MutiWinManager_ManagerMainExport_isSubExistByRoomId(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_isSubExistByRoomId";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding::raiseCount(L, "ManagerMainExport:isSubExistByRoomId", argc, 1, binding::Count::Generated);
    int roomId = 0;
    if (!luaToInt32(L, 2, &roomId, name)) return binding::raiseInvalidArguments(L, name);
    tolua_pushboolean(L, cobj->isSubExistByRoomId(roomId));
    return 1;
}

int lua_MutiWinManager_ManagerMainExport_clearSockBuffer(lua_State* L) {
    const char* name = "lua_MutiWinManager_ManagerMainExport_clearSockBuffer";
    Manager* manager = nullptr;
    ManagerMainExport* cobj = checkMain(L, name, &manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return binding::raiseCount(L, "ManagerMainExport:clearSockBuffer", argc, 2, binding::Count::Generated);
    int uId = 0, which = 0;
    if (!luaToInt32(L, 2, &uId, name) || !luaToInt32(L, 3, &which, name))
        return binding::raiseInvalidArguments(L, name);
    // which is passed on as given. Like closeSubProcess, this returns the manager for chaining.
    cobj->clearSockBuffer(uId, which);
    binding::pushObject(L, manager, kType);
    return 1;
}

}  // namespace

// Declares the class with base "cc.Ref" so that Ref methods work on the manager, then binds 14
// functions: eight written here and the six shared templates instantiated for the main role.
// getInstance is a class function and yields nil when the process's manager is a sub-process's.
void registerManagerMainExport(lua_State* L) {
    declareScriptClass<ManagerMainExport>(L, kType, kType, "cc.Ref");
    tolua_beginmodule(L, kType);
    tolua_function(L, "sendMsgByUid", lua_MutiWinManager_ManagerMainExport_sendMsgByUid);
    tolua_function(L, "startTcp", lua_MutiWinManager_ManagerMainExport_startTcp);
    tolua_function(L, "stopTcp", stopTcp<ManagerMainExport>);
    tolua_function(L, "registerLuaCallback", registerLuaCallback<ManagerMainExport>);
    tolua_function(L, "createSubProcess", lua_MutiWinManager_ManagerMainExport_createSubProcess);
    tolua_function(L, "closeSubProcess", lua_MutiWinManager_ManagerMainExport_closeSubProcess);
    tolua_function(L, "flashSubProcessWin", lua_MutiWinManager_ManagerMainExport_flashSubProcessWin);
    tolua_function(L, "setCacheData", setCacheData<ManagerMainExport>);
    tolua_function(L, "getCacheData", getCacheData<ManagerMainExport>);
    tolua_function(L, "getCurVantoreNum", lua_MutiWinManager_ManagerMainExport_getCurVantoreNum);
    tolua_function(L, "flashSelfWin", flashSelfWin<ManagerMainExport>);
    tolua_function(L, "isSubExistByRoomId", lua_MutiWinManager_ManagerMainExport_isSubExistByRoomId);
    tolua_function(L, "clearSockBuffer", lua_MutiWinManager_ManagerMainExport_clearSockBuffer);
    tolua_function(L, "getInstance", getInstance<ManagerMainExport>);
    tolua_endmodule(L);
}
