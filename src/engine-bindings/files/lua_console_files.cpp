// Console commands implemented in Lua, whole files as Lua strings, the
// user-defaults singleton, the application's platform queries, the view's
// current touches and property files owned by Lua.
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Console.h"
#include "engine/base/LegacyTypes.h"
#include "engine/base/Properties.h"
#include "engine/files/UserDefault.h"
#include "engine/base/Value.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/view/GLView.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/UtilsManualMethods.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;
using namespace binding;

namespace {

// ---- cc.Console ------------------------------------------------------------

int lua_engine_Console_wait(lua_State* L) {
    // The console itself is checked but not used: wait blocks the calling thread and touches no
    // console state.
    checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_wait", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Console:wait", argc, 1, Count::Plain);
    int seconds = 0;
    if (!luaToInt32(L, 2, &seconds, "cc.Console:wait")) return 0;
    // Sleeps until the monotonic clock has passed the end, also after an
    // early wake-up.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds) * 1000);
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
    return 0;
}

int lua_engine_Console_send(lua_State* L) {
    checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_send", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "cc.Console:send", argc, 2, Count::Plain);
    int fd = 0;
    std::string text;
    bool ok = luaToInt32(L, 2, &fd, "cc.Console:send");
    // luaToStdString is evaluated before `&& ok`, so both conversions run before the result is
    // tested.
    ok = luaToStdString(L, 3, &text, "cc.Console:send") && ok;
    if (ok) {
        // One call with every byte; a closed peer must not raise SIGPIPE.
        ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        (void)sent;
    }
    // Whatever send reports, nothing is returned to Lua.
    return 0;
}

int lua_engine_Console_addCommand(lua_State* L) {
    auto* console = checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_addCommand", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "cc.Console:addCommand", argc, 2, Count::Plain);
    engine::ValueMap command;
    // The map result is only kept here; the function test below runs first, so a non-function
    // third argument raises even when the map was read.
    bool read = luaToValueMap(L, 2, &command, "cc.Console:addCommand");
    tolua_Error err;
    if (!toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, "lua_engine_Console_addCommand", &err);
    }
    if (read) {
        // The function is kept under an integer handler id and registered with ScriptHandlerMgr
        // against this console.
        int handler = toluafix_keep_function(L, 3, 0);
        engine::ScriptHandlerMgr::getInstance()->addCustomHandler(console, handler);
        // A key missing from the map gives an empty string, so a table without "help" adds a
        // command with empty help text.
        auto text = [&command](const char* key) {
            auto it = command.find(key);
            return it == command.end() ? std::string() : it->second.asString();
        };
        engine::Console::Command entry;
        entry.name = text("name");
        entry.help = text("help");
        // The callback captures the engine state and the handler id by value, not L, because it
        // runs later when the console dispatches the command. callHandler is given two arguments,
        // the descriptor as a number and the argument text with its length.
        entry.callback = [state = engineStateOf(L), handler](int fd, const std::string& args) {
            callHandler(state, handler, 2, false, [&](lua_State* S) {
                lua_pushnumber(S, fd);
                lua_pushlstring(S, args.data(), args.size());
            });
        };
        console->addCommand(entry);
    }
    // Only self is left on the stack and returned, so calls can be chained; this also happens when
    // the map could not be read and no command was added.
    lua_settop(L, 1);
    return 1;
}

// ---- cc.FileUtils ----------------------------------------------------------

int tolua_engine_FileUtils_getDataFromFile(lua_State* L) {
    auto* files = checkSelf<engine::FileUtils>(L, "cc.FileUtils", "tolua_engine_FileUtils_getDataFromFile",
                                               Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.FileUtils:getDataFromFile", argc, 1, Count::Manual);
    std::string name;
    if (!luaToStdString(L, 2, &name, "cc.FileUtils:getDataFromFile")) return 0;
    engine::Data data = files->getDataFromFile(name);
    // A null Data stands for an empty file as well as an unreadable one; isFileExist separates the
    // two.
    if (!data.isNull()) {
        lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    } else if (files->isFileExist(name)) {
        lua_pushstring(L, "");  // an empty file
    } else {
        lua_pushnil(L);  // a file that cannot be read
    }
    return 1;
}

int tolua_engine_FileUtils_getStringFromFile(lua_State* L) {
    auto* files = checkSelf<engine::FileUtils>(L, "cc.FileUtils", "tolua_engine_FileUtils_getStringFromFile",
                                               Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.FileUtils:getStringFromFile", argc, 1, Count::Manual);
    std::string name;
    if (!luaToStdString(L, 2, &name, "cc.FileUtils:getStringFromFile")) return 0;
    // The path is resolved with fullPathForFilename, and the result is pushed as a C string that
    // stops at its first zero byte.
    engine::__String* contents = engine::__String::createWithContentsOfFile(files->fullPathForFilename(name));
    if (contents) {
        lua_pushstring(L, contents->getCString());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// ---- cc.UserDefault, cc.Application, cc.GLView --------------------------------

int tolua_engine_UserDefault_getInstance(lua_State* L) {
    checkClassTable(L, "cc.UserDefault", "tolua_engine_UserDefault_getInstance");
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.UserDefault:getInstance", argc, 0, Count::Manual);
    // The singleton is pushed without a collector, so Lua does not own it.
    tolua_pushusertype(L, engine::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

// Shared body of the two Application members: it checks self and that no arguments follow, then
// answers false.
int applicationQuery(lua_State* L, const char* bindingName, const char* scriptName) {
    checkSelfObject(L, "cc.Application", bindingName, Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, scriptName, argc, 0, Count::Generated);
    // Each call answers false, whatever device runs the code.
    lua_pushboolean(L, 0);
    return 1;
}

int lua_engine_Application_isIOS64bit(lua_State* L) {
    return applicationQuery(L, "lua_engine_Application_isIOS64bit", "cc.Application:isIOS64bit");
}

int lua_engine_Application_is64BitIOSDevice(lua_State* L) {
    return applicationQuery(L, "lua_engine_Application_is64BitIOSDevice", "cc.Application:is64BitIOSDevice");
}

int lua_engine_GLView_getAllTouches(lua_State* L) {
    auto* view = checkSelf<engine::GLView>(L, "cc.GLView", "lua_engine_GLView_getAllTouches", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.GLView:getAllTouches", argc, 0, Count::Generated);
    // The vector is a copy, so the loop does not depend on the view's touch list changing while it
    // runs.
    std::vector<engine::Touch*> touches = view->getAllTouches();
    lua_newtable(L);
    int index = 1;
    for (engine::Touch* touch : touches) {
        // index only advances on a push, so null entries leave no holes: {a, null, b} becomes {1 =
        // a, 2 = b}.
        if (!touch) continue;
        lua_pushinteger(L, index++);
        pushObject(L, touch, "cc.Touch");
        // The stack holds the table, the key and the value, so -3 is the table; rawset skips
        // metamethods.
        lua_rawset(L, -3);
    }
    return 1;
}

// ---- cc.Properties -------------------------------------------------------------

int lua_engine_Properties_createNonRefCounted(lua_State* L) {
    checkClassTable(L, "cc.Properties", "lua_engine_Properties_createNonRefCounted");
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Properties:createNonRefCounted", argc, 1, Count::Creator);
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.Properties:createNonRefCounted")) {
        // A non-string path raises instead of returning nothing.
        return raiseInvalidArguments(L, "lua_engine_Properties_createNonRefCounted");
    }
    engine::Properties* properties = engine::Properties::createNonRefCounted(path);
    objectToLua<engine::Properties>(L, "cc.Properties", properties);
    // Lua owns the object: the class's collector deletes it with the userdata.
    if (properties) tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int lua_engine_Properties_collect(lua_State* L) {
    // The object is non-ref-counted, so deleting it is its release; its pointer comes from the
    // collected userdata at index 1.
    delete static_cast<engine::Properties*>(toluafix_collected_object(L, 1));
    return 0;
}

}  // namespace

namespace utilsbind {

// Each table is a function-local static ending in the {nullptr, nullptr} sentinel.
const luaL_Reg* consoleManualMethods() {
    static const luaL_Reg functions[] = {{"wait", lua_engine_Console_wait},
                                         {"send", lua_engine_Console_send},
                                         {"addCommand", lua_engine_Console_addCommand},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* fileUtilsManualMethods() {
    static const luaL_Reg functions[] = {{"getStringFromFile", tolua_engine_FileUtils_getStringFromFile},
                                         {"getDataFromFile", tolua_engine_FileUtils_getDataFromFile},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* userDefaultManualMethods() {
    static const luaL_Reg functions[] = {{"getInstance", tolua_engine_UserDefault_getInstance}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* applicationManualMethods() {
    static const luaL_Reg functions[] = {{"isIOS64bit", lua_engine_Application_isIOS64bit},
                                         {"is64BitIOSDevice", lua_engine_Application_is64BitIOSDevice},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* glViewManualMethods() {
    static const luaL_Reg functions[] = {{"getAllTouches", lua_engine_GLView_getAllTouches}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* propertiesManualMethods() {
    static const luaL_Reg functions[] = {{"createNonRefCounted", lua_engine_Properties_createNonRefCounted},
                                         {".collector", lua_engine_Properties_collect},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace utilsbind
