// Script class "cc.XMLHttpRequest": a browser-like HTTP request. `new` gives
// the script the object's one reference; collection releases it, and a
// request under way holds one more until its response has been handled.
#include <string>
#include <vector>

#include <tolua++.h>

#include "src/engine-bindings/network/LuaMinXmlHttpRequest.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/network/NetworkRegistrations.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/TextArgument.h"
#include "src/script-runtime/tolua_fix.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using engine::network::HttpRequest;

namespace {

// Class name shared by the type check in checkSelf, the push in the constructor and the class
// declaration. All three must agree for a pushed object to pass later checks.
const char* const kType = "cc.XMLHttpRequest";

// The class test, then the native object.
LuaMinXmlHttpRequest* checkSelf(lua_State* L, const char* bindingName) {
    // Every binding below starts with this check before reading or writing any field of the
    // request.
    return binding::checkSelf<LuaMinXmlHttpRequest>(L, kType, bindingName, binding::Gone::Self);
}

// Reports the wrong count with the class name XMLHttpRequest and the script-facing function name,
// rather than the C binding name.
int wrongArgumentCount(lua_State* L, const char* functionName, int argc, int expected) {
    return binding::raiseFunctionCount(L, functionName, "XMLHttpRequest", argc, expected, false);
}

int collectRequest(lua_State* L) {
    // A userdata that no longer holds an object is skipped. Otherwise this drops the reference
    // that new gave to the script.
    if (auto* self = static_cast<LuaMinXmlHttpRequest*>(tolua_tousertype(L, 1, nullptr))) self->release();
    return 0;
}

int lua_engine_XMLHttpRequest_constructor(lua_State* L) {
    // lua_gettop includes the class table, so XMLHttpRequest:new() gives argc 0, and any extra
    // argument is an error.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return binding::raiseCount(L, "XMLHttpRequest", argc, 0, binding::Count::Generated);
    }
    auto* self = new LuaMinXmlHttpRequest();
    // Not rooted: the script's userdata owns the reference and may be collected.
    tolua_push_cached_usertype(L, self, kType, 0);
    // Registering gc is what makes collectRequest run for this userdata. Without it, the reference
    // from new would never be released.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Properties --------------------------------------------------------------

int lua_get_XMLHttpRequest_responseType(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_responseType");
    // responseType is an integer code. The response getter compares it against kArrayBuffer and
    // kJson.
    lua_pushinteger(L, self->responseType);
    return 1;
}

int lua_set_XMLHttpRequest_responseType(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_set_XMLHttpRequest_responseType");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongArgumentCount(L, "setResponseType", argc, 1);
    // Any number is accepted and truncated to int; the setter does not compare it with the known
    // type codes.
    self->responseType = static_cast<int>(tolua_tonumber(L, 2, 0));
    return 0;
}

int lua_get_XMLHttpRequest_withCredentials(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_withCredentials");
    lua_pushboolean(L, self->withCredentials);
    return 1;
}

int lua_set_XMLHttpRequest_withCredentials(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_set_XMLHttpRequest_withCredentials");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongArgumentCount(L, "setWithCredentials", argc, 1);
    // Lua truth rules apply: any value other than nil and false turns withCredentials on.
    self->withCredentials = lua_toboolean(L, 2) != 0;
    return 0;
}

int lua_get_XMLHttpRequest_timeout(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_timeout");
    lua_pushnumber(L, self->timeout);
    return 1;
}

int lua_set_XMLHttpRequest_timeout(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_set_XMLHttpRequest_timeout");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongArgumentCount(L, "setTimeout", argc, 1);
    // The double is truncated to a whole number through long long before being narrowed to
    // unsigned. Example: 2.9 becomes 2.
    self->timeout = static_cast<unsigned int>(static_cast<long long>(tolua_tonumber(L, 2, 0)));
    return 0;
}

int lua_get_XMLHttpRequest_readyState(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_readyState");
    lua_pushinteger(L, self->readyState);
    return 1;
}

int lua_get_XMLHttpRequest_status(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_status");
    lua_pushinteger(L, self->status);
    return 1;
}

int lua_get_XMLHttpRequest_statusText(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_statusText");
    // The length is passed explicitly, so zero bytes inside statusText reach the script intact.
    lua_pushlstring(L, self->statusText.data(), self->statusText.size());
    return 1;
}

int lua_get_XMLHttpRequest_responseText(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_responseText");
    // Pushes the first dataSize bytes of data whatever responseType and readyState are, so a
    // partial or errored body is still visible here.
    lua_pushlstring(L, self->data.data(), static_cast<size_t>(self->dataSize));
    return 1;
}

int lua_get_XMLHttpRequest_response(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_get_XMLHttpRequest_response");
    // A response counts as finished only in readyState 4 with errorFlag clear. Before that,
    // arraybuffer and json responses push nothing, and the script reads nil.
    const bool done = self->readyState == 4 && !self->errorFlag;
    if (self->responseType == LuaMinXmlHttpRequest::kArrayBuffer) {
        if (!done) return 0;
        // One number per byte, on the caller's own thread (a coroutine's too).
        lua_createtable(L, self->dataSize, 0);
        for (int i = 0; i < self->dataSize; ++i) {
            // Each byte goes through unsigned char, so every element lies between 0 and 255.
            // Example: byte 0xFF becomes 255, not -1.
            lua_pushinteger(L, static_cast<unsigned char>(self->data[i]));
            lua_rawseti(L, -2, i + 1);
        }
        return 1;
    }
    if (self->responseType == LuaMinXmlHttpRequest::kJson && !done) return 0;
    // Any type other than arraybuffer returns the raw bytes. For json this happens only once the
    // response is finished; for other types it happens in any state.
    lua_pushlstring(L, self->data.data(), static_cast<size_t>(self->dataSize));
    return 1;
}

// Functions ---------------------------------------------------------------

HttpRequest::Type requestTypeOf(const std::string& method) {
    // Only all-lowercase or all-uppercase spellings match. "Post" or "Get" map to UNKNOWN.
    if (method == "post" || method == "POST") return HttpRequest::Type::POST;
    if (method == "get" || method == "GET") return HttpRequest::Type::GET;
    if (method == "put" || method == "PUT") return HttpRequest::Type::PUT;
    if (method == "delete" || method == "DELETE") return HttpRequest::Type::DELETE;
    return HttpRequest::Type::UNKNOWN;
}

int lua_engine_XMLHttpRequest_open(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_open");
    const int argc = lua_gettop(L) - 1;
    // At least url and method are required. The optional third argument must be a boolean, but its
    // value is not read.
    if (argc < 2) return wrongArgumentCount(L, "open", argc, 2);
    tolua_Error err;
    if (!engine::isTextArgument(L, 2, &err) || !engine::isTextArgument(L, 3, &err) ||
        (argc >= 3 && !tolua_isboolean(L, 4, 0, &err))) {
        binding::raiseTypeError(L, "lua_engine_XMLHttpRequest_open", &err);
        return 0;
    }
    std::string method = engine::textArgument(L, 2);
    std::string url = engine::textArgument(L, 3);
    // The method is stored as given because send compares it again to decide whether a body goes
    // out.
    self->url = url;
    self->method = method;
    self->readyState = 1;
    const std::string jsonSuffix = ".json";
    // Example: a url ending in "data.json" sets the json type. A url equal to ".json" is not
    // longer than the suffix and leaves the type alone. Nothing here sets the type back, so kJson
    // persists into a later open of another url.
    if (url.size() > jsonSuffix.size() &&
        url.compare(url.size() - jsonSuffix.size(), jsonSuffix.size(), jsonSuffix) == 0) {
        self->responseType = LuaMinXmlHttpRequest::kJson;
    }
    self->httpRequest->setRequestType(requestTypeOf(method));
    self->httpRequest->setUrl(url);
    // status and aborted are reset on every open, so one object can be opened and sent again.
    self->status = 0;
    self->readyState = 1;
    self->aborted = false;
    return 0;
}

int lua_engine_XMLHttpRequest_send(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_send");
    const int argc = lua_gettop(L) - 1;
    // Headers and the error flag from an earlier response are cleared before this send starts.
    self->responseHeaders.clear();
    self->errorFlag = false;
    std::string body;
    // Only a single argument is read as a body. With no argument the body stays empty.
    if (argc == 1) {
        tolua_Error err;
        if (!engine::isTextArgument(L, 2, &err)) {
            binding::raiseTypeError(L, "lua_engine_XMLHttpRequest_send", &err);
            return 0;
        }
        size_t length = 0;
        // The length is read along with the text, so bodies with zero bytes keep all their bytes.
        const char* bytes = lua_tolstring(L, 2, &length);
        body.assign(bytes, length);
    }
    const std::string& method = self->method;
    // Only POST and PUT (in lowercase or uppercase) carry a body. A body passed to GET or DELETE
    // is dropped, and the request data is set empty instead.
    const bool carriesBody = method == "post" || method == "POST" || method == "put" || method == "PUT";
    // The engine request is reused: a body of an earlier send must not ride along.
    if (!body.empty() && carriesBody) {
        self->httpRequest->setRequestData(body.data(), body.size());
    } else {
        self->httpRequest->setRequestData("", 0);
    }
    // Stored headers are copied onto the engine request before sendRequest starts it, so headers
    // set after send do not affect this request.
    self->applyRequestHeaders();
    self->sendRequest();
    return 0;
}

int lua_engine_XMLHttpRequest_abort(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_abort");
    // Passing any argument makes abort do nothing. Otherwise only two fields change here: aborted
    // is set and readyState returns to 0.
    if (lua_gettop(L) - 1 != 0) return 0;
    self->aborted = true;
    self->readyState = 0;
    return 0;
}

int lua_engine_XMLHttpRequest_setRequestHeader(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_setRequestHeader");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return wrongArgumentCount(L, "setRequestHeader", argc, 2);
    tolua_Error err;
    if (!engine::isTextArgument(L, 2, &err) || !engine::isTextArgument(L, 3, &err)) {
        binding::raiseTypeError(L, "lua_engine_XMLHttpRequest_setRequestHeader", &err);
        return 0;
    }
    self->setRequestHeader(engine::textArgument(L, 2), engine::textArgument(L, 3));
    return 0;
}

int lua_engine_XMLHttpRequest_getAllResponseHeaders(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_getAllResponseHeaders");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongArgumentCount(L, "getAllResponseHeaders", argc, 0);
    std::string all;
    // Each header becomes "name: value\n" in the order the map iterates, and no headers give an
    // empty string. Example: one header Content-Type with value text/html gives "Content-Type:
    // text/html\n".
    for (const auto& header : self->responseHeaders) all += header.first + ": " + header.second + "\n";
    lua_pushlstring(L, all.data(), all.size());
    return 1;
}

int lua_engine_XMLHttpRequest_getResponseHeader(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_getResponseHeader");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongArgumentCount(L, "getResponseHeader", argc, 1);
    tolua_Error err;
    if (!engine::isTextArgument(L, 2, &err)) {
        binding::raiseTypeError(L, "lua_engine_XMLHttpRequest_getResponseHeader", &err);
        return 0;
    }
    // Looks the name up as given in responseHeaders. A missing header pushes nothing, so the
    // script reads nil.
    auto it = self->responseHeaders.find(engine::textArgument(L, 2));
    if (it == self->responseHeaders.end()) return 0;
    lua_pushlstring(L, it->second.data(), it->second.size());
    return 1;
}

int lua_engine_XMLHttpRequest_registerScriptHandler(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_registerScriptHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongArgumentCount(L, "registerScriptHandler", argc, 1);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) {
        binding::raiseTypeError(L, "lua_engine_XMLHttpRequest_registerScriptHandler", &err);
        return 0;
    }
    // The function reference is stored under the single XmlHttpRequest kind for this object.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, ScriptHandlerKind::XmlHttpRequest);
    return 0;
}

int lua_engine_XMLHttpRequest_unregisterScriptHandler(lua_State* L) {
    LuaMinXmlHttpRequest* self = checkSelf(L, "lua_engine_XMLHttpRequest_unregisterScriptHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongArgumentCount(L, "unregisterScriptHandler", argc, 0);
    // Drops the handler stored for this object under XmlHttpRequest; no argument is taken because
    // there is only one kind.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerKind::XmlHttpRequest);
    return 0;
}

}  // namespace

int registerXmlHttpRequestClass(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // Declared with cc.Ref as its base, and with collectRequest as the gc hook that the
    // constructor's tolua_register_gc relies on.
    declareScriptClass<LuaMinXmlHttpRequest>(L, "XMLHttpRequest", kType, "cc.Ref", collectRequest);
    tolua_beginmodule(L, "XMLHttpRequest");
    tolua_variable(L, "responseType", lua_get_XMLHttpRequest_responseType, lua_set_XMLHttpRequest_responseType);
    tolua_variable(L, "withCredentials", lua_get_XMLHttpRequest_withCredentials,
                   lua_set_XMLHttpRequest_withCredentials);
    tolua_variable(L, "timeout", lua_get_XMLHttpRequest_timeout, lua_set_XMLHttpRequest_timeout);
    // readyState, status, statusText, responseText and response have no setter and can only be
    // read by scripts.
    tolua_variable(L, "readyState", lua_get_XMLHttpRequest_readyState, nullptr);
    tolua_variable(L, "status", lua_get_XMLHttpRequest_status, nullptr);
    tolua_variable(L, "statusText", lua_get_XMLHttpRequest_statusText, nullptr);
    tolua_variable(L, "responseText", lua_get_XMLHttpRequest_responseText, nullptr);
    tolua_variable(L, "response", lua_get_XMLHttpRequest_response, nullptr);
    tolua_function(L, "new", lua_engine_XMLHttpRequest_constructor);
    tolua_function(L, "open", lua_engine_XMLHttpRequest_open);
    tolua_function(L, "send", lua_engine_XMLHttpRequest_send);
    tolua_function(L, "abort", lua_engine_XMLHttpRequest_abort);
    tolua_function(L, "setRequestHeader", lua_engine_XMLHttpRequest_setRequestHeader);
    tolua_function(L, "getAllResponseHeaders", lua_engine_XMLHttpRequest_getAllResponseHeaders);
    tolua_function(L, "getResponseHeader", lua_engine_XMLHttpRequest_getResponseHeader);
    tolua_function(L, "registerScriptHandler", lua_engine_XMLHttpRequest_registerScriptHandler);
    tolua_function(L, "unregisterScriptHandler", lua_engine_XMLHttpRequest_unregisterScriptHandler);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
