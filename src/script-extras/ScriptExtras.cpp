/*
 * Wires the extras into the engine's Lua state in a fixed order. preloadLuaModules stores C module
 * openers in package.preload and runs the pb opener at once. Then, with _G on the stack, it
 * declares the cc classes and constants, the filter and vector-drawing classes, and cc.HelperFunc.
 * preloadLuaModules and registerScriptExtras each restore the stack top they started from.
 */
#include "src/script-extras/ScriptExtras.h"

#include "lua-modules/LuaModules.h"
#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/FilterAndVectorDrawing.h"
#include "src/script-runtime/LuaEngine.h"

// Openers of Debian's Lua C modules (lua-cjson declares only its raising form).
extern "C" {
int luaopen_cjson_safe(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_lfs(lua_State* L);
}

namespace {

struct PreloadModule {
    const char* name;
    lua_CFunction opener;
};

// Read in this order; the null entry ends the list.
const PreloadModule kPreloadModules[] = {
    {"cjson", luaopen_cjson_safe},  // decoding errors are returned, not raised
    {"zlib", luaopen_zlib},
    {"pack", luaopen_pack},
    {"lfs", luaopen_lfs},
    {"lsqlite3", luaopen_lsqlite3},
    {nullptr, nullptr},
};

struct Constant {
    const char* name;
    int value;
};

const Constant kRequestConstants[] = {
    {"kCCHTTPRequestMethodGET", 0},
    {"kCCHTTPRequestMethodPOST", 1},
    {"kCCHTTPRequestAcceptEncodingIdentity", 0},
    {"kCCHTTPRequestAcceptEncodingGzip", 1},
    {"kCCHTTPRequestAcceptEncodingDeflate", 2},
    {"kCCHTTPRequestStateIdle", 0},
    {"kCCHTTPRequestStateCleared", 1},
    {"kCCHTTPRequestStateInProgress", 2},
    {"kCCHTTPRequestStateCompleted", 3},
    {"kCCHTTPRequestStateCancelled", 4},
    {"kCCHTTPRequestStateFailed", 5},
};

const Constant kNetworkStatusConstants[] = {
    {"kCCNetworkStatusNotReachable", 0},
    {"kCCNetworkStatusReachableViaWiFi", 1},
    {"kCCNetworkStatusReachableViaWWAN", 2},
};

// The array is taken by reference, so N is its length and no end marker is needed.
template <size_t N>
void registerConstants(lua_State* L, const Constant (&constants)[N]) {
    for (const Constant& constant : constants) tolua_constant(L, constant.name, constant.value);
}

}  // namespace


void preloadLuaModules(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "preload");
        if (lua_istable(L, -1)) {
            // Openers are only stored, so require runs each one on first use; if package or
            // package.preload is not a table, nothing is registered.
            for (const PreloadModule* module = kPreloadModules; module->name; ++module) {
                lua_pushcfunction(L, module->opener);
                lua_setfield(L, -2, module->name);
            }
        }
    }
    lua_settop(L, top);
    // pb is opened now rather than preloaded; its opener gets no arguments and its results are
    // discarded.
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 0);
    lua_settop(L, top);
}

int registerExtraUtilityClasses(lua_State* L) {
    // The usertypes are declared before the module is entered so that the class declarations that
    // follow can refer to them.
    tolua_open(L);
    tolua_usertype(L, "cc.Ref");
    tolua_usertype(L, "Network");
    tolua_usertype(L, "Crypto");
    tolua_usertype(L, "Native");
    tolua_usertype(L, "HTTPRequest");
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerCryptoClass(L);
    registerNativeClass(L);
    // Each constant list lands directly in the cc module, just before the class it belongs to.
    registerConstants(L, kRequestConstants);
    registerHTTPRequestClass(L);
    registerConstants(L, kNetworkStatusConstants);
    registerNetworkClass(L);
    tolua_endmodule(L);
    return 1;
}

int registerHelperFunc(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "HelperFunc");
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerHelperFuncClass(L);
    tolua_endmodule(L);
    return 1;
}

void registerScriptExtras() {
    lua_State* L = engine::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    preloadLuaModules(L);
    const int top = lua_gettop(L);
    lua_getglobal(L, "_G");
    // The tolua_module calls below declare cc inside this table; if _G is not a table, no class is
    // registered.
    if (lua_istable(L, -1)) {
        registerExtraUtilityClasses(L);
        registerFilterAndVectorDrawingClasses(L);
        registerHelperFunc(L);
    }
    lua_settop(L, top);
}
