/*
 * Binds LuaExtand and computeOdds to Lua. Each binding first checks that index 1 holds the
 * LuaExtand class table, then checks the count of arguments after it, and converts arguments from
 * index 2 on. It raises a Lua error on a wrong count or type and otherwise pushes the result.
 * registerLuaExtandClass puts every binding into the class table under its script name.
 */
#include "src/multi-window/extand/lua_LuaExtand.h"

#include <string>
#include <vector>

#include <tolua++.h>

#include "src/multi-window/equity/EquityCalculator.h"
#include "src/multi-window/extand/LuaExtand.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"

namespace {

constexpr const char* kClass = "LuaExtand";

// Every function is static: the class table comes first. Returns the number
// of arguments after it.
int checkClassTable(lua_State* L, const char* binding) {
    // The count excludes the class table at index 1, so a call LuaExtand:selectFile(text) gives 1.
    binding::checkClassTable(L, kClass, binding);
    return binding::argumentCount(L);
}

// Pushes with an explicit length, so a string containing zero bytes is not cut short.
void pushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

int lua_wq_LuaExtand_selectFile(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_selectFile";
    const int argc = checkClassTable(L, binding);
    if (argc != 1) return binding::raiseCount(L, "LuaExtand:selectFile", argc, 1, binding::Count::Creator);
    std::string filter;
    if (!luaToStdString(L, 2, &filter, "LuaExtand:selectFile")) return binding::raiseInvalidArguments(L, binding);
    pushString(L, LuaExtand::selectFile(filter));
    return 1;
}

int lua_wq_LuaExtand_openSignalCrash(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_openSignalCrash";
    const int argc = checkClassTable(L, binding);
    // Zero or one argument is accepted, but the error message names 0 as the expected count.
    if (argc != 0 && argc != 1)
        return binding::raiseCount(L, "LuaExtand:openSignalCrash", argc, 0, binding::Count::Creator);
    int signal = 11;
    if (argc == 1 && !luaToInt32(L, 2, &signal, "LuaExtand:openSignalCrash"))
        return binding::raiseInvalidArguments(L, binding);
    // Signal crash reports belong to other platforms; nothing to do here.
    return binding::returnSelf(L);
}

int lua_wq_LuaExtand_selectPhone(lua_State* L) {
    const int argc = checkClassTable(L, "lua_wq_LuaExtand_selectPhone");
    if (argc != 0) return binding::raiseCount(L, "LuaExtand:selectPhone", argc, 0, binding::Count::Creator);
    pushString(L, LuaExtand::selectPhone());
    return 1;
}

int lua_wq_LuaExtand_getOddsArray(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_getOddsArray";
    const int argc = checkClassTable(L, binding);
    if (argc != 1) return binding::raiseCount(L, "LuaExtand:getOddsArray", argc, 1, binding::Count::Creator);
    std::vector<int> input;
    // The table at index 2 must convert to a vector of ints; the result of computeOdds goes back
    // as a new table.
    if (!luaToIntVector(L, 2, &input, "LuaExtand:getOddsArray")) return binding::raiseInvalidArguments(L, binding);
    intVectorToLua(L, computeOdds(input));
    return 1;
}

int lua_wq_LuaExtand_debugCrash(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_debugCrash";
    const int argc = checkClassTable(L, binding);
    if (argc != 0 && argc != 1) return binding::raiseCount(L, "LuaExtand:debugCrash", argc, 0, binding::Count::Creator);
    // Without an argument the crash happens on the calling thread.
    bool inThread = false;
    if (argc == 1 && !luaToBoolean(L, 2, &inThread, "LuaExtand:debugCrash"))
        return binding::raiseInvalidArguments(L, binding);
    // With inThread set, the call returns before the crash and the binding returns no values.
    LuaExtand::debugCrash(inThread);
    return 0;
}

int lua_wq_LuaExtand_haveSetScreenOn(lua_State* L) {
    const int argc = checkClassTable(L, "lua_wq_LuaExtand_haveSetScreenOn");
    if (argc != 0) return binding::raiseCount(L, "LuaExtand:haveSetScreenOn", argc, 0, binding::Count::Creator);
    // Always true; nothing is checked.
    lua_pushboolean(L, 1);
    return 1;
}

int lua_wq_LuaExtand_needOffJit(lua_State* L) {
    const int argc = checkClassTable(L, "lua_wq_LuaExtand_needOffJit");
    if (argc != 0) return binding::raiseCount(L, "LuaExtand:needOffJit", argc, 0, binding::Count::Creator);
    // Always false, whatever the state.
    lua_pushboolean(L, 0);
    return 1;
}

int lua_wq_LuaExtand_uncompressDir(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_uncompressDir";
    const int argc = checkClassTable(L, binding);
    if (argc != 2) return binding::raiseCount(L, "LuaExtand:uncompressDir", argc, 2, binding::Count::Creator);
    std::string zipPath;
    std::string destination;
    // || stops at the first failed conversion, so either bad path raises a single error.
    if (!luaToStdString(L, 2, &zipPath, "LuaExtand:uncompressDir") ||
        !luaToStdString(L, 3, &destination, "LuaExtand:uncompressDir")) {
        return binding::raiseInvalidArguments(L, binding);
    }
    // True when every entry was extracted or the archive had none; any failure gives false rather
    // than a Lua error.
    lua_pushboolean(L, LuaExtand::uncompressDir(zipPath, destination));
    return 1;
}

int lua_wq_LuaExtand_setUserInfo(lua_State* L) {
    const char* binding = "lua_wq_LuaExtand_setUserInfo";
    const int argc = checkClassTable(L, binding);
    // Both strings must be given. They replace the stored pair and run the crash-info listener.
    if (argc != 2) return binding::raiseCount(L, "LuaExtand:setUserInfo", argc, 2, binding::Count::Creator);
    std::string first;
    std::string second;
    if (!luaToStdString(L, 2, &first, "LuaExtand:setUserInfo") ||
        !luaToStdString(L, 3, &second, "LuaExtand:setUserInfo")) {
        return binding::raiseInvalidArguments(L, binding);
    }
    LuaExtand::setUserInfo(first, second);
    return binding::returnSelf(L);
}

int lua_wq_LuaExtand_getCurOperatinSystemInfo(lua_State* L) {
    const int argc = checkClassTable(L, "lua_wq_LuaExtand_getCurOperatinSystemInfo");
    if (argc != 0)
        return binding::raiseCount(L, "LuaExtand:getCurOperatinSystemInfo", argc, 0, binding::Count::Creator);
    // Returns a table with the keys os_name and cpu_type.
    stringMapToLua(L, LuaExtand::getCurOperatinSystemInfo());
    return 1;
}

}  // namespace

int registerLuaExtandClass(lua_State* L) {
    // tolua_module and tolua_beginmodule with nullptr open the global table, so the class is
    // placed there.
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // This must come before tolua_beginmodule(L, kClass), which opens the class table that the
    // functions go into.
    declareScriptClass<LuaExtand>(L, kClass, kClass, "cc.Ref");
    tolua_beginmodule(L, kClass);
    tolua_function(L, "selectFile", lua_wq_LuaExtand_selectFile);
    tolua_function(L, "openSignalCrash", lua_wq_LuaExtand_openSignalCrash);
    tolua_function(L, "selectPhone", lua_wq_LuaExtand_selectPhone);
    tolua_function(L, "getOddsArray", lua_wq_LuaExtand_getOddsArray);
    tolua_function(L, "debugCrash", lua_wq_LuaExtand_debugCrash);
    tolua_function(L, "haveSetScreenOn", lua_wq_LuaExtand_haveSetScreenOn);
    tolua_function(L, "needOffJit", lua_wq_LuaExtand_needOffJit);
    tolua_function(L, "uncompressDir", lua_wq_LuaExtand_uncompressDir);
    tolua_function(L, "setUserInfo", lua_wq_LuaExtand_setUserInfo);
    tolua_function(L, "getCurOperatinSystemInfo", lua_wq_LuaExtand_getCurOperatinSystemInfo);
    // The first endmodule closes the class table and the second closes the global one; the return
    // value is always 1.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
