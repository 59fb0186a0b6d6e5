// Script class cc.HTTPRequest (base "cc.Ref").
#include <string>

#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/http/HTTPRequest.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using engine::extra::HTTPRequest;

namespace {

// Script class name used by the argument checks and when a request is pushed to Lua.
constexpr const char* kClass = "HTTPRequest";

// The request of argument 1 after checking the argument list; raises the
// function's error for a wrong list and "invalid 'self'" for a request that
// no longer exists.
HTTPRequest* checkSelf(lua_State* L, const char* functionName, const char* kinds) {
    // true marks a call on an instance; createWithUrl passes false because it has no self.
    binding::checkArguments(L, kClass, true, functionName, kinds);
    auto* self = static_cast<HTTPRequest*>(tolua_tousertype(L, 1, nullptr));
    if (!self) binding::raiseGone(L, functionName, binding::Gone::SelfBare);
    return self;
}

// The explicit length keeps zero bytes inside the text, which lua_pushstring would cut off.
void pushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }


int lua_extra_HTTPRequest_createWithUrl(lua_State* L) {
    // Arguments after the class: the listener function at 2, the URL at 3 and an optional method
    // at 4, which defaults to 0 (GET).
    binding::checkArguments(L, kClass, false, "createWithUrl", "fsN");
    const std::string url = lua_tostring(L, 3);
    const int method = binding::integerArgument(L, 4, 0);
    // The kept handler id becomes the request's listener, and the request's destructor removes it.
    const int listener = toluafix_keep_function(L, 2, 0);
    // createWithUrl returns a request even for a bad URL, so the script always gets an object
    // back.
    binding::pushObject(L, HTTPRequest::createWithUrl(listener, url.c_str(), method), kClass);
    return 1;
}

int lua_extra_HTTPRequest_setRequestUrl(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "setRequestUrl", "s");
    self->setRequestUrl(lua_tostring(L, 2));
    return 0;
}

int lua_extra_HTTPRequest_getRequestUrl(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getRequestUrl", "");
    pushString(L, self->getRequestUrl());
    return 1;
}

int lua_extra_HTTPRequest_addRequestHeader(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "addRequestHeader", "s");
    self->addRequestHeader(lua_tostring(L, 2));
    return 0;
}

int lua_extra_HTTPRequest_addPOSTValue(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "addPOSTValue", "ss");
    // lua_tostring turns a number argument into its string form.
    self->addPOSTValue(lua_tostring(L, 2), lua_tostring(L, 3));
    return 0;
}

int lua_extra_HTTPRequest_setPOSTData(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "setPOSTData", "s");
    size_t length = 0;
    // lua_tolstring gives the real length, so a binary body with zero bytes is copied whole. An
    // empty string gives 0, which setPOSTData measures with strlen and then ignores, keeping any
    // older body.
    const char* data = lua_tolstring(L, 2, &length);
    self->setPOSTData(data, static_cast<int>(length));
    return 0;
}

int lua_extra_HTTPRequest_addFormFile(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "addFormFile", "ssS");
    // A missing or nil fourth argument gives the default content type.
    const char* contentType = lua_isnoneornil(L, 4) ? "application/octet-stream" : lua_tostring(L, 4);
    self->addFormFile(lua_tostring(L, 2), lua_tostring(L, 3), contentType);
    return 0;
}

int lua_extra_HTTPRequest_addFormContents(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "addFormContents", "ss");
    self->addFormContents(lua_tostring(L, 2), lua_tostring(L, 3));
    return 0;
}

int lua_extra_HTTPRequest_setCookieString(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "setCookieString", "s");
    self->setCookieString(lua_tostring(L, 2));
    return 0;
}

int lua_extra_HTTPRequest_getCookieString(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getCookieString", "");
    pushString(L, self->getCookieString());
    return 1;
}

int lua_extra_HTTPRequest_setAcceptEncoding(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "setAcceptEncoding", "n");
    // Values other than 1 and 2 select "identity".
    self->setAcceptEncoding(binding::integerArgument(L, 2));
    return 0;
}

int lua_extra_HTTPRequest_setTimeout(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "setTimeout", "n");
    // The seconds are passed on unchecked, 0 included.
    self->setTimeout(binding::integerArgument(L, 2));
    return 0;
}

int lua_extra_HTTPRequest_start(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "start", "");
    // false only when the request was not idle.
    lua_pushboolean(L, self->start());
    return 1;
}

int lua_extra_HTTPRequest_cancel(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "cancel", "");
    self->cancel();
    return 0;
}

int lua_extra_HTTPRequest_getState(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getState", "");
    // Pushes the enum value: 0 Idle, 1 Cleared, 2 InProgress, 3 Completed, 4 Cancelled, 5 Failed.
    lua_pushinteger(L, static_cast<int>(self->getState()));
    return 1;
}

int lua_extra_HTTPRequest_getResponseStatusCode(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getResponseStatusCode", "");
    // The long status code is pushed as a Lua number.
    lua_pushnumber(L, static_cast<lua_Number>(self->getResponseStatusCode()));
    return 1;
}

int lua_extra_HTTPRequest_getResponseHeadersString(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getResponseHeadersString", "");
    pushString(L, self->getResponseHeadersString());
    return 1;
}

int lua_extra_HTTPRequest_getResponseString(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getResponseString", "");
    pushString(L, self->getResponseString());
    return 1;
}

int lua_extra_HTTPRequest_getResponseData(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getResponseData", "");
    // getResponseDataLua pushes the whole body, zero bytes included, and returns the count 1.
    return self->getResponseDataLua(L);
}

int lua_extra_HTTPRequest_getResponseDataLength(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getResponseDataLength", "");
    lua_pushinteger(L, self->getResponseDataLength());
    return 1;
}

int lua_extra_HTTPRequest_saveResponseData(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "saveResponseData", "s");
    // 0 stands both for a failure and for an empty body.
    lua_pushinteger(L, self->saveResponseData(lua_tostring(L, 2)));
    return 1;
}

int lua_extra_HTTPRequest_getErrorCode(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getErrorCode", "");
    // 0 stands for success and also for a transfer that is still running.
    lua_pushinteger(L, self->getErrorCode());
    return 1;
}

int lua_extra_HTTPRequest_getErrorMessage(lua_State* L) {
    HTTPRequest* self = checkSelf(L, "getErrorMessage", "");
    pushString(L, self->getErrorMessage());
    return 1;
}

}  // namespace

// Declares the class with base "cc.Ref". Each binding is then attached under its script name
// between tolua_beginmodule and tolua_endmodule, which scope the functions to the class.
void registerHTTPRequestClass(lua_State* L) {
    declareUnmappedClass(L, kClass, kClass, "cc.Ref");
    tolua_beginmodule(L, kClass);
    tolua_function(L, "createWithUrl", lua_extra_HTTPRequest_createWithUrl);
    tolua_function(L, "setRequestUrl", lua_extra_HTTPRequest_setRequestUrl);
    tolua_function(L, "getRequestUrl", lua_extra_HTTPRequest_getRequestUrl);
    tolua_function(L, "addRequestHeader", lua_extra_HTTPRequest_addRequestHeader);
    tolua_function(L, "addPOSTValue", lua_extra_HTTPRequest_addPOSTValue);
    tolua_function(L, "setPOSTData", lua_extra_HTTPRequest_setPOSTData);
    tolua_function(L, "addFormFile", lua_extra_HTTPRequest_addFormFile);
    tolua_function(L, "addFormContents", lua_extra_HTTPRequest_addFormContents);
    tolua_function(L, "setCookieString", lua_extra_HTTPRequest_setCookieString);
    tolua_function(L, "getCookieString", lua_extra_HTTPRequest_getCookieString);
    tolua_function(L, "setAcceptEncoding", lua_extra_HTTPRequest_setAcceptEncoding);
    tolua_function(L, "setTimeout", lua_extra_HTTPRequest_setTimeout);
    tolua_function(L, "start", lua_extra_HTTPRequest_start);
    tolua_function(L, "cancel", lua_extra_HTTPRequest_cancel);
    tolua_function(L, "getState", lua_extra_HTTPRequest_getState);
    tolua_function(L, "getResponseStatusCode", lua_extra_HTTPRequest_getResponseStatusCode);
    tolua_function(L, "getResponseHeadersString", lua_extra_HTTPRequest_getResponseHeadersString);
    tolua_function(L, "getResponseString", lua_extra_HTTPRequest_getResponseString);
    tolua_function(L, "getResponseData", lua_extra_HTTPRequest_getResponseData);
    tolua_function(L, "getResponseDataLength", lua_extra_HTTPRequest_getResponseDataLength);
    tolua_function(L, "saveResponseData", lua_extra_HTTPRequest_saveResponseData);
    tolua_function(L, "getErrorCode", lua_extra_HTTPRequest_getErrorCode);
    tolua_function(L, "getErrorMessage", lua_extra_HTTPRequest_getErrorMessage);
    tolua_endmodule(L);
}
