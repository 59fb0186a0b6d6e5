// Script class cc.Network: static functions, called with the class table first.
#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/http/HTTPRequest.h"
#include "src/script-extras/native/Network.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using engine::extra::HTTPRequest;
using engine::extra::Network;

namespace {

constexpr const char* kClass = "Network";

// Arguments are checked before any read. Index 1 holds the class table, so the real arguments
// start at 2.
void checkArguments(lua_State* L, const char* functionName, const char* kinds) {
    binding::checkArguments(L, kClass, false, functionName, kinds);
}

int lua_extra_Network_isLocalWiFiAvailable(lua_State* L) {
    checkArguments(L, "isLocalWiFiAvailable", "");
    // Network answers true on this platform, so scripts always see true here; the same holds for
    // the next two checks.
    lua_pushboolean(L, Network::isLocalWiFiAvailable());
    return 1;
}

int lua_extra_Network_isInternetConnectionAvailable(lua_State* L) {
    checkArguments(L, "isInternetConnectionAvailable", "");
    lua_pushboolean(L, Network::isInternetConnectionAvailable());
    return 1;
}

int lua_extra_Network_isHostNameReachable(lua_State* L) {
    checkArguments(L, "isHostNameReachable", "s");
    lua_pushboolean(L, Network::isHostNameReachable(lua_tostring(L, 2)));
    return 1;
}

int lua_extra_Network_getInternetConnectionStatus(lua_State* L) {
    checkArguments(L, "getInternetConnectionStatus", "");
    // Pushes the NetworkStatus value as an integer. Here it is always 0, NotReachable.
    lua_pushinteger(L, Network::getInternetConnectionStatus());
    return 1;
}

int lua_extra_Network_createHTTPRequest(lua_State* L) {
    // Expects a listener function at 2, a URL string at 3 and a method at 4, which is read with 0
    // as its default.
    checkArguments(L, "createHTTPRequest", "fsN");
    const std::string url = lua_tostring(L, 3);
    const int method = binding::integerArgument(L, 4, 0);
    // The handler id is taken before the call, because the request is started inside
    // Network::createHTTPRequest.
    const int listener = toluafix_keep_function(L, 2, 0);
    HTTPRequest* request = Network::createHTTPRequest(listener, url.c_str(), method);
    // Wraps the request as a Lua object of type HTTPRequest, keyed by its _ID, and passes the
    // address of _luaID.
    toluafix_push_object(L, static_cast<int>(request->_ID), &request->_luaID, request, "HTTPRequest");
    return 1;
}

}  // namespace

void registerNetworkClass(lua_State* L) {
    declareUnmappedClass(L, kClass, kClass, "");
    // The five functions go into the Network class table declared just above.
    tolua_beginmodule(L, kClass);
    tolua_function(L, "isLocalWiFiAvailable", lua_extra_Network_isLocalWiFiAvailable);
    tolua_function(L, "isInternetConnectionAvailable", lua_extra_Network_isInternetConnectionAvailable);
    tolua_function(L, "isHostNameReachable", lua_extra_Network_isHostNameReachable);
    tolua_function(L, "getInternetConnectionStatus", lua_extra_Network_getInternetConnectionStatus);
    tolua_function(L, "createHTTPRequest", lua_extra_Network_createHTTPRequest);
    tolua_endmodule(L);
}
