// Script class "cc.WebSocket": scripts open a WebSocket connection, send
// text or binary messages and receive its notifications in handlers. The
// script owns the object: collecting the userdata deletes it.
#include <cstring>
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/base/Array.h"
#include "engine/base/LegacyTypes.h"
#include "src/engine-bindings/network/LuaWebSocket.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/engine-bindings/network/NetworkRegistrations.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/TextArgument.h"
#include "src/script-runtime/tolua_fix.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;

namespace {

// Class name used to check that argument 1 is a WebSocket and to tag each pushed userdata. It must
// match the name given to declareScriptClass and extendClass, otherwise type checks and method
// lookups would not find each other.
const char* const kType = "cc.WebSocket";

// Script handler numbers 0 to 3 are the WebSocket kinds 16 to 19.
const int kFirstWebSocketKind = static_cast<int>(ScriptHandlerKind::WebSocketOpen);

// Garbage-collection hook passed to declareScriptClass. It only runs for userdata on which
// pushNewWebSocket registered gc, so deleting here ends the native object once the script drops
// its last reference to it.
int collectWebSocket(lua_State* L) {
    delete static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Creates the object, starts its connection and pushes it for the script to own.
int pushNewWebSocket(lua_State* L, const std::string& url, const std::vector<std::string>& protocols,
                     const std::string& caFile) {
    auto* ws = new LuaWebSocket();
    // The object is passed as its own delegate, so its notifications come from the same pointer
    // that addObjectHandler later keys the script handlers on. The protocol list goes by address
    // and may be empty, and the CA path may be an empty string.
    ws->init(*ws, url, &protocols, caFile);
    tolua_pushusertype(L, static_cast<void*>(ws), kType);
    // Registers gc for the value just pushed at the top of the stack. This hands ownership to the
    // script; without it collectWebSocket would never run for this object.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// argc counts the class table at index 1, so argc 2 means only a url was given, and tolua_isnoobj
// at index 5 rejects any fifth value. The accepted forms are create(url), create(url, protocols),
// create(url, caPath) and create(url, protocols, caPath).
int tolua_engine_WebSocket_create(lua_State* L) {
    tolua_Error err;
    const int argc = lua_gettop(L);
    if (!tolua_isusertable(L, 1, kType, 0, &err) || !engine::isTextArgument(L, 2, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        binding::raiseTypeError(L, "create", &err);
        return 0;
    }
    const std::string url = engine::textArgument(L, 2);
    std::vector<std::string> protocols;
    std::string caFile;
    // With argc 2 neither branch runs, so the connection opens with no protocols and an empty CA
    // path. Example: create(url, {"chat"}) has argc 3 with a table at index 3, so protocols
    // becomes {"chat"}.
    if (argc == 3) {
        if (lua_istable(L, 3)) {
            luaToStringVector(L, 3, &protocols, "cc.WebSocket.create");
        } else if (lua_isstring(L, 3)) {
            caFile = lua_tostring(L, 3);
        } else {
            luaL_error(L,
                       "The second parameter should be a table contains protocols of string type or a string "
                       "indicates ca certificate path!");
            return 0;
        }
    } else if (argc == 4) {
        // With four arguments the order is fixed: a protocol table, then a CA path. A string at
        // index 3 is rejected here, although it is accepted when it is the only extra argument.
        if (!tolua_istable(L, 3, 0, &err) || !engine::isTextArgument(L, 4, &err)) {
            binding::raiseTypeError(L, "create", &err);
            return 0;
        }
        luaToStringVector(L, 3, &protocols, "cc.WebSocket.create");
        caFile = lua_tostring(L, 4);
    }
    return pushNewWebSocket(L, url, protocols, caFile);
}

int tolua_engine_WebSocket_createByAProtocol(lua_State* L) {
    // "ss" requires two text arguments after the class table. The single protocol becomes a
    // one-element list, and no CA path is used.
    binding::checkArguments(L, kType, false, "createByAProtocol", "ss");
    const std::string url = engine::textArgument(L, 2);
    const std::vector<std::string> protocols{engine::textArgument(L, 3)};
    return pushNewWebSocket(L, url, protocols, "");
}

int tolua_engine_WebSocket_createByProtocolArray(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kType, 0, &err) || !engine::isTextArgument(L, 2, &err) ||
        !tolua_isusertype(L, 3, "CCArray", 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        binding::raiseTypeError(L, "createByProtocolArray", &err);
        return 0;
    }
    const std::string url = engine::textArgument(L, 2);
    std::vector<std::string> protocols;
    // Only __String elements become protocols; any other element type is skipped. An array holding
    // only numbers therefore yields an empty protocol list.
    if (auto* array = static_cast<engine::__Array*>(tolua_tousertype(L, 3, nullptr))) {
        for (engine::Ref* element : *array) {
            if (auto* text = dynamic_cast<engine::__String*>(element)) protocols.push_back(text->getCString());
        }
    }
    return pushNewWebSocket(L, url, protocols, "");
}

int tolua_engine_WebSocket_getReadyState(lua_State* L) {
    binding::checkArguments(L, kType, true, "getReadyState", "");
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    // -1 is pushed when the userdata no longer holds a native object, instead of a value taken
    // from getReadyState.
    tolua_pushnumber(L, self ? static_cast<int>(self->getReadyState()) : -1);
    return 1;
}

int tolua_engine_WebSocket_close(lua_State* L) {
    binding::checkArguments(L, kType, true, "close", "");
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    // Closing is asynchronous and does not free anything. The native object lives on until the
    // script lets its userdata be collected.
    if (self) self->closeAsync();
    return 0;
}

int tolua_engine_WebSocket_sendString(lua_State* L) {
    binding::checkArguments(L, kType, true, "sendString", "s");
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    size_t length = 0;
    const char* bytes = lua_tolstring(L, 2, &length);
    if (!self || !bytes) return 0;
    // A zero byte inside cannot travel as text: the whole string goes as binary.
    if (std::strlen(bytes) == length) {
        self->send(std::string(bytes, length));
    } else {
        self->send(reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned int>(length));
    }
    return 0;
}

int tolua_get_engine_WebSocket_url(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, kType, 0, &err)) {
        binding::raiseTypeError(L, "url", &err);
        return 0;
    }
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    if (!self) binding::raiseGoneInVariable(L, "url");
    tolua_pushcppstring(L, self->getUrl());
    return 1;
}

int tolua_get_engine_WebSocket_protocol(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, kType, 0, &err)) {
        binding::raiseTypeError(L, "protocol", &err);
        return 0;
    }
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    if (!self) binding::raiseGoneInVariable(L, "protocol");
    tolua_pushcppstring(L, self->getProtocol());
    return 1;
}

int tolua_engine_WebSocket_registerScriptHandler(lua_State* L) {
    binding::checkArguments(L, kType, true, "registerScriptHandler", "fn");
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return 0;
    // Scripts number the handler kinds from 0, and adding kFirstWebSocketKind turns script number
    // n into kind base+n; for example, 0 becomes WebSocketOpen. The same shift applies to any
    // number passed.
    const int kind = static_cast<int>(tolua_tonumber(L, 3, 0)) + kFirstWebSocketKind;
    // Keeps a reference to the Lua function and returns its id. addObjectHandler stores that id
    // under this object and the shifted kind.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, static_cast<ScriptHandlerKind>(kind));
    return 0;
}

int tolua_engine_WebSocket_unregisterScriptHandler(lua_State* L) {
    binding::checkArguments(L, kType, true, "unregisterScriptHandler", "n");
    auto* self = static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return 0;
    const int kind = static_cast<int>(tolua_tonumber(L, 2, 0)) + kFirstWebSocketKind;
    // Removal applies the same shift, so a script must pass the same number it used to register.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, static_cast<ScriptHandlerKind>(kind));
    return 0;
}

}  // namespace

// Declares cc.WebSocket with its creation, query and send functions. The two handler methods are
// added separately by registerWebSocketHandlerMethods, which extends the class named kType
// declared here.
int registerWebSocketClass(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    declareScriptClass<LuaWebSocket>(L, "WebSocket", kType, "", collectWebSocket);
    tolua_beginmodule(L, "WebSocket");
    tolua_function(L, "create", tolua_engine_WebSocket_create);
    tolua_function(L, "createByAProtocol", tolua_engine_WebSocket_createByAProtocol);
    tolua_function(L, "createByProtocolArray", tolua_engine_WebSocket_createByProtocolArray);
    tolua_function(L, "getReadyState", tolua_engine_WebSocket_getReadyState);
    tolua_function(L, "close", tolua_engine_WebSocket_close);
    tolua_function(L, "sendString", tolua_engine_WebSocket_sendString);
    // The setters are nullptr, so url and protocol can be read from scripts but not assigned.
    tolua_variable(L, "url", tolua_get_engine_WebSocket_url, nullptr);
    tolua_variable(L, "protocol", tolua_get_engine_WebSocket_protocol, nullptr);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

int registerWebSocketHandlerMethods(lua_State* L) {
    const luaL_Reg methods[] = {
        {"registerScriptHandler", tolua_engine_WebSocket_registerScriptHandler},
        {"unregisterScriptHandler", tolua_engine_WebSocket_unregisterScriptHandler},
        {nullptr, nullptr},
    };
    // Adds registerScriptHandler and unregisterScriptHandler to the existing kType class; the
    // table passed in ends with the null pair required by luaL_Reg arrays.
    binding::extendClass(L, kType, methods);
    return 1;
}
