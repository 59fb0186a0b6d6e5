// Console commands implemented in Lua, the application's platform queries,
// the view's current touches and asynchronous texture loading.
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Value.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Console.h"
#include "engine/view/GLView.h"
#include "src/engine-bindings/services/ServiceBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;

namespace {

// ---- cc.Console ------------------------------------------------------------

int lua_engine_Console_wait(lua_State* L) {
    // The cast to engine::Console only checks that self is a live console; wait never uses the
    // console object itself.
    checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_wait", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Console:wait", argc, 1, Count::Plain);
    int seconds = 0;
    // A value that does not convert has already been reported by luaToInt32, so the call returns
    // no results.
    if (!luaToInt32(L, 2, &seconds, "cc.Console:wait")) return 0;
    // Sleeps until the monotonic clock has passed the end, also after an
    // early wake-up.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds) * 1000);
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
    return 0;
}

// Arguments are (fd, text): the descriptor is a socket the console is connected on, and the text
// is written to it as it stands.
int lua_engine_Console_send(lua_State* L) {
    checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_send", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "cc.Console:send", argc, 2, Count::Plain);
    int fd = 0;
    std::string text;
    bool ok = luaToInt32(L, 2, &fd, "cc.Console:send");
    // The second conversion runs even when the first fails, because ok comes last in the
    // expression, so both bad arguments are reported in one call.
    ok = luaToStdString(L, 3, &text, "cc.Console:send") && ok;
    if (ok) {
        // One call with every byte; a closed peer must not raise SIGPIPE.
        ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        (void)sent;
    }
    return 0;
}

// Takes (command, function). The command table is read for its "name" and "help" strings, and the
// function becomes the command's handler, called with the client's fd and the argument text.
int lua_engine_Console_addCommand(lua_State* L) {
    auto* console = checkSelf<engine::Console>(L, "cc.Console", "lua_engine_Console_addCommand", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "cc.Console:addCommand", argc, 2, Count::Plain);
    engine::ValueMap command;
    bool read = luaToValueMap(L, 2, &command, "cc.Console:addCommand");
    tolua_Error err;
    // The function is type-checked even when the table failed to convert, so a bad third argument
    // raises regardless of the second.
    if (!toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, "lua_engine_Console_addCommand", &err);
    }
    if (read) {
        // The handler is kept only after both arguments passed. It is then recorded under the
        // console so that it is tied to that object's handlers.
        int handler = toluafix_keep_function(L, 3, 0);
        engine::ScriptHandlerMgr::getInstance()->addCustomHandler(console, handler);
        // A missing key yields an empty string, so a table without "help" adds a command with
        // empty help text.
        auto text = [&command](const char* key) {
            auto it = command.find(key);
            return it == command.end() ? std::string() : it->second.asString();
        };
        engine::Console::Command entry;
        entry.name = text("name");
        entry.help = text("help");
        // The callback captures the engine state and the handler id rather than L, so it can run
        // after this call has returned.
        entry.callback = [state = engineStateOf(L), handler](int fd, const std::string& args) {
            callHandler(state, handler, 2, false, [&](lua_State* S) {
                lua_pushnumber(S, fd);
                lua_pushlstring(S, args.data(), args.size());
            });
        };
        console->addCommand(entry);
    }
    // Drops the arguments and leaves self as the only result, so calls can be chained.
    lua_settop(L, 1);
    return 1;
}

// ---- cc.Application, cc.GLView --------------------------------------------------

int applicationQuery(lua_State* L, const char* bindingName, const char* scriptName) {
    // Only checks that self is a live cc.Application and that no arguments were given.
    checkSelfObject(L, "cc.Application", bindingName, Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, scriptName, argc, 0, Count::Generated);
    // Pushes false on every call, whatever the device.
    lua_pushboolean(L, 0);
    return 1;
}

// Both script names share applicationQuery; they differ only in the names used in error messages.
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
    std::vector<engine::Touch*> touches = view->getAllTouches();
    lua_newtable(L);
    int index = 1;
    // Null touches are skipped and index advances only for pushed ones, so the table stays a dense
    // array: touches [t1, null, t3] give {t1, t3} at 1 and 2.
    for (engine::Touch* touch : touches) {
        if (!touch) continue;
        lua_pushinteger(L, index++);
        pushObject(L, touch, "cc.Touch");
        // rawset stores into the new table directly, with no metamethods involved.
        lua_rawset(L, -3);
    }
    return 1;
}

// ---- cc.TextureCache -----------------------------------------------------------

// The script function of one load, released with the last copy of the load's
// callback: after the call, or unheard when the script unbound the load.
struct LoadHandler {
    // id is the handler id from toluafix_keep_function; the struct is shared through a shared_ptr,
    // so the handler is released once, by the last owner.
    explicit LoadHandler(int id) : id(id) {}
    ~LoadHandler() {
        // When the script engine is already gone there is nothing to remove the handler from, so
        // the destructor does nothing.
        if (engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated()) luaEngine->removeScriptHandler(id);
    }
    int id;
};

int lua_engine_TextureCache_addImageAsync(lua_State* L) {
    const char* binding = "lua_engine_TextureCache_addImageAsync";
    tolua_Error err;
    // Self is type-checked by hand here; a null object after a successful type check is reported
    // as a gone self.
    if (!tolua_isusertype(L, 1, "cc.TextureCache", 0, &err)) return raiseTypeError(L, binding, &err);
    auto* cache = static_cast<engine::TextureCache*>(tolua_tousertype(L, 1, nullptr));
    if (!cache) return raiseGone(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 2) {
        return raiseCount(L, "cc.TextureCache:addImageAsync function of TextureCache", argc, 2, Count::Manual);
    }
    // Arguments are (path, function); either failing check raises with the error tolua filled in.
    if (!tolua_isstring(L, 2, 0, &err) || !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    std::string path = textArgument(L, 2);
    // The shared handler lives inside the callback, so the script function stays registered until
    // the cache drops its last copy of the callback.
    auto handler = std::make_shared<LoadHandler>(toluafix_keep_function(L, 3, 0));
    cache->addImageAsync(path, [state = engineStateOf(L), handler](engine::Texture2D* texture) {
        // The loaded texture is the handler's single argument, pushed as cc.Texture2D.
        callHandler(state, handler->id, 1, false, [&](lua_State* S) { pushObject(S, texture, "cc.Texture2D"); });
    });
    // No results: the texture reaches the script only through the callback.
    return 0;
}

}  // namespace

namespace corebind {

const luaL_Reg* consoleManualMethods() {
    // Each list is a static array ended by a null entry, so the returned pointer stays valid for
    // the life of the program.
    static const luaL_Reg functions[] = {{"wait", lua_engine_Console_wait},
                                         {"send", lua_engine_Console_send},
                                         {"addCommand", lua_engine_Console_addCommand},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* applicationManualMethods() {
    // Both entries bind to applicationQuery, so both script methods return false.
    static const luaL_Reg functions[] = {{"isIOS64bit", lua_engine_Application_isIOS64bit},
                                         {"is64BitIOSDevice", lua_engine_Application_is64BitIOSDevice},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* glViewManualMethods() {
    static const luaL_Reg functions[] = {{"getAllTouches", lua_engine_GLView_getAllTouches}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* textureCacheManualMethods() {
    static const luaL_Reg functions[] = {{"addImageAsync", lua_engine_TextureCache_addImageAsync},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind
