// Script object "cc.Downloader": a plain userdata that holds an engine
// downloader and calls the script functions it was given directly on the Lua
// state. The functions live in a registry table per downloader, keyed by the
// downloader's address.
#include <new>
#include <string>

#include <tolua++.h>

#include "engine/base/Log.h"
#include "engine/network/Downloader.h"
#include "src/engine-bindings/network/NetworkRegistrations.h"
#include "src/script-runtime/binding/CallingConvention.h"

using engine::network::DownloadTask;
using engine::network::Downloader;
using engine::network::DownloaderHints;

namespace {

// Registry name of the metatable that marks a userdata as a downloader.
const char* const kMetatable = "cc.Downloader";

// What the userdata holds: the engine downloader, built in place, and
// whether it still exists. Scripts can call the collector as a method
// (`d:__gc()`), so it may run before Lua collects the userdata.
struct DownloaderBox {
    Downloader downloader;
    // False until placement new has finished, and false again once __gc has destroyed the
    // downloader.
    bool alive;
};

// Argument 1 must be a downloader: a userdata with the "cc.Downloader" metatable.
DownloaderBox* checkBox(lua_State* L) {
    void* userdata = lua_touserdata(L, 1);
    bool isDownloader = false;
    // A userdata counts only when its metatable is exactly the registered one; any other userdata
    // fails the check.
    if (userdata && lua_getmetatable(L, 1)) {
        luaL_getmetatable(L, kMetatable);
        isDownloader = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
    }
    luaL_argcheck(L, isDownloader, 1, "`Downloader' expected");
    return static_cast<DownloaderBox*>(userdata);
}

// A downloader that still exists.
Downloader* checkDownloader(lua_State* L) {
    DownloaderBox* box = checkBox(L);
    // checkBox accepts a destroyed box, so every method except __gc also requires `alive`.
    luaL_argcheck(L, box->alive, 1, "the downloader was destroyed");
    return &box->downloader;
}

void pushTask(lua_State* L, const DownloadTask& task) {
    // Builds a table with three string fields. The lengths are passed explicitly, so the strings
    // need not end at a zero byte.
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, task.identifier.data(), task.identifier.size());
    lua_setfield(L, -2, "identifier");
    lua_pushlstring(L, task.requestURL.data(), task.requestURL.size());
    lua_setfield(L, -2, "requestURL");
    lua_pushlstring(L, task.storagePath.data(), task.storagePath.size());
    lua_setfield(L, -2, "storagePath");
}

// Pushes the downloader's callback table (nil when it has none).
void pushCallbackTable(lua_State* L, const Downloader* downloader) {
    // The registry key is the downloader's address as a light userdata, matching the key set in
    // lua_downloader_new and cleared in __gc.
    lua_pushlightuserdata(L, const_cast<Downloader*>(downloader));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the stored function `name`; false (nothing left pushed) when there is none.
bool pushStoredFunction(lua_State* L, const Downloader* downloader, const char* name) {
    pushCallbackTable(L, downloader);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, name);
    // Removes the callback table and leaves only the field on the stack.
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void invoke(lua_State* L, int numArgs, const char* name) {
    // Runs without an error handler. On failure the error message is popped and logged, so the
    // stack stays balanced and the engine's callback does not raise.
    if (lua_pcall(L, numArgs, 0, 0) != 0) {
        lua_pop(L, 1);
        engine::log("cc.Downloader.%s invoke callback error!", name);
    }
}

int readInteger(lua_State* L, int table, const char* key, int fallback) {
    lua_getfield(L, table, key);
    // A missing key gives the fallback. A present value that is not a number is converted by
    // lua_tointeger, which gives 0.
    int value = lua_isnil(L, -1) ? fallback : static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
}

int lua_downloader_new(lua_State* L) {
    const int argc = lua_gettop(L);
    DownloaderHints hints;
    // Hints are read from the last argument only when there are at least two. For example,
    // cc.Downloader:new({timeoutInSeconds = 10}) has the table at position 2, so the timeout is
    // 10, the task count defaults to 6 and the suffix stays at its default.
    if (argc >= 2) {
        if (!lua_istable(L, argc)) {
            engine::log("cc.Downloader.new: first argument should be table if set");
            return 0;
        }
        const int table = argc;
        hints.countOfMaxProcessingTasks =
            static_cast<uint32_t>(readInteger(L, table, "countOfMaxProcessingTasks", 6));
        hints.timeoutInSeconds = static_cast<uint32_t>(readInteger(L, table, "timeoutInSeconds", 45));
        lua_getfield(L, table, "tempFileNameSuffix");
        if (!lua_isnil(L, -1)) {
            size_t length = 0;
            const char* suffix = lua_tolstring(L, -1, &length);
            if (suffix) hints.tempFileNameSuffix.assign(suffix, length);
        }
        lua_pop(L, 1);
    }
    // Lua owns the memory, and the downloader is constructed inside it. The metatable, and with it
    // __gc, is attached only after construction.
    auto* box = static_cast<DownloaderBox*>(lua_newuserdata(L, sizeof(DownloaderBox)));
    box->alive = false;
    auto* downloader = new (&box->downloader) Downloader(hints);
    box->alive = true;
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);

    // Creates the empty callback table that storeCallback fills and __gc removes.
    lua_pushlightuserdata(L, downloader);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

int lua_downloader_createDownloadDataTask(lua_State* L) {
    Downloader* downloader = checkDownloader(L);
    const int argc = lua_gettop(L);
    if (argc < 2) {
        engine::log("cc.Downloader.createDownloadDataTask parameter error");
        return 0;
    }
    const std::string url = luaL_checkstring(L, 2);
    // The identifier is optional and defaults to an empty string. A non-string argument raises
    // through luaL_checkstring.
    const std::string identifier = argc > 2 ? luaL_checkstring(L, 3) : "";
    auto task = downloader->createDownloadDataTask(url, identifier);
    pushTask(L, *task);
    return 1;
}

int lua_downloader_createDownloadFileTask(lua_State* L) {
    Downloader* downloader = checkDownloader(L);
    const int argc = lua_gettop(L);
    if (argc < 3) {
        engine::log("cc.Downloader.createDownloadFileTask parameter error!");
        return 0;
    }
    const std::string url = luaL_checkstring(L, 2);
    const std::string storagePath = luaL_checkstring(L, 3);
    // The URL and storage path are required; the identifier at position 4 is optional.
    const std::string identifier = argc > 3 ? luaL_checkstring(L, 4) : "";
    auto task = downloader->createDownloadFileTask(url, storagePath, identifier);
    pushTask(L, *task);
    return 1;
}

// Stores the function (argument 2) under `name` in the downloader's table.
bool storeCallback(lua_State* L, Downloader* downloader, const char* name) {
    // The call must be exactly self plus a function. Any other count only logs and stores nothing.
    if (lua_gettop(L) != 2) {
        engine::log("cc.Downloader.%s parameter error!", name);
        return false;
    }
    luaL_argcheck(L, lua_isfunction(L, 2), 2, "should be a function");
    pushCallbackTable(L, downloader);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    return true;
}

// The thread the downloader's callbacks run on: the engine's main state also
// when they are set inside a coroutine, which may be suspended or collected
// by the time a task ends. A state outside the engine keeps its own.
lua_State* callbackState(lua_State* L) {
    // binding::engineStateOf decides which state is used; when it returns null, the calling state
    // is kept.
    lua_State* engineState = binding::engineStateOf(L);
    return engineState ? engineState : L;
}

int lua_downloader_setOnFileTaskSuccess(lua_State* L) {
    Downloader* downloader = checkDownloader(L);
    if (!storeCallback(L, downloader, "setOnFileTaskSuccess")) return 0;
    // The function is looked up again on each call, so a later set replaces it. Once __gc has
    // removed the table, the lookup finds nothing and the call is skipped.
    downloader->onFileTaskSuccess = [L = callbackState(L), downloader](const DownloadTask& task) {
        if (!pushStoredFunction(L, downloader, "setOnFileTaskSuccess")) return;
        pushTask(L, task);
        invoke(L, 1, "setOnFileTaskSuccess");
    };
    return 0;
}

int lua_downloader_setOnTaskProgress(lua_State* L) {
    Downloader* downloader = checkDownloader(L);
    if (!storeCallback(L, downloader, "setOnTaskProgress")) return 0;
    downloader->onTaskProgress = [L = callbackState(L), downloader](const DownloadTask& task, int64_t bytesReceived,
                                                                    int64_t totalBytesReceived,
                                                                    int64_t totalBytesExpected) {
        if (!pushStoredFunction(L, downloader, "setOnTaskProgress")) return;
        pushTask(L, task);
        // The 64-bit byte counts become lua_Number; with a double lua_Number they stay exact up to
        // 2^53.
        lua_pushnumber(L, static_cast<lua_Number>(bytesReceived));
        lua_pushnumber(L, static_cast<lua_Number>(totalBytesReceived));
        lua_pushnumber(L, static_cast<lua_Number>(totalBytesExpected));
        invoke(L, 4, "setOnTaskProgress");
    };
    return 0;
}

int lua_downloader_setOnTaskError(lua_State* L) {
    Downloader* downloader = checkDownloader(L);
    if (!storeCallback(L, downloader, "setOnTaskError")) return 0;
    downloader->onTaskError = [L = callbackState(L), downloader](const DownloadTask& task, int errorCode,
                                                                 int errorCodeInternal, const std::string& errorText) {
        if (!pushStoredFunction(L, downloader, "setOnTaskError")) return;
        pushTask(L, task);
        // The script receives the two codes as numbers and the error text as a string.
        lua_pushnumber(L, errorCode);
        lua_pushnumber(L, errorCodeInternal);
        lua_pushlstring(L, errorText.data(), errorText.size());
        invoke(L, 4, "setOnTaskError");
    };
    return 0;
}

int lua_downloader_gc(lua_State* L) {
    DownloaderBox* box = checkBox(L);
    // Returns early when the box is already destroyed, so an explicit d:__gc() followed by
    // collection destroys the downloader only once.
    if (!box->alive) return 0;
    // The callback table is removed before the destructor runs.
    lua_pushlightuserdata(L, &box->downloader);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    box->alive = false;
    box->downloader.~Downloader();
    return 0;
}

int lua_downloader_tostring(lua_State* L) {
    // Always the same text, whether or not the downloader still exists.
    lua_pushstring(L, "[cc.Downloader]");
    return 1;
}

// These functions go into the metatable, which is also its own __index, so scripts call them as
// methods on a downloader.
const luaL_Reg kDownloaderMethods[] = {
    {"createDownloadDataTask", lua_downloader_createDownloadDataTask},
    {"createDownloadFileTask", lua_downloader_createDownloadFileTask},
    {"setOnFileTaskSuccess", lua_downloader_setOnFileTaskSuccess},
    {"setOnTaskProgress", lua_downloader_setOnTaskProgress},
    {"setOnTaskError", lua_downloader_setOnTaskError},
    {"__gc", lua_downloader_gc},
    {"__tostring", lua_downloader_tostring},
    {nullptr, nullptr},
};

}  // namespace

int registerDownloaderClass(lua_State* L) {
    const int top = lua_gettop(L);
    // luaL_newmetatable reuses an existing table of that name, so a second registration updates
    // the same metatable.
    luaL_newmetatable(L, kMetatable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, kDownloaderMethods);

    // Creates the global cc table when it is missing, and reuses it when it exists.
    lua_getglobal(L, "cc");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "cc");
    }
    // An existing cc.Downloader table is kept, and only its "new" field is set.
    lua_getfield(L, -1, "Downloader");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, "Downloader");
    }
    lua_pushcfunction(L, lua_downloader_new);
    lua_setfield(L, -2, "new");
    // Restores the stack to its height on entry.
    lua_settop(L, top);
    return 1;
}
