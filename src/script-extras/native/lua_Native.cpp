// Script class cc.Native: static functions, called with the class table first.
// Calls that only make sense on phones are accepted and do nothing.
#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/native/NativeServices.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using engine::extra::NativeServices;

namespace {

constexpr const char* kClass = "Native";

// Every binding checks its arguments against the class name and a kinds string before reading the
// stack. Index 1 is the class table, so arguments start at index 2.
void checkArguments(lua_State* L, const char* functionName, const char* kinds) {
    binding::checkArguments(L, kClass, false, functionName, kinds);
}

// Pushes with an explicit length, so text with embedded zero bytes reaches Lua whole.
void pushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

int lua_extra_Native_showActivityIndicator(lua_State* L) {
    checkArguments(L, "showActivityIndicator", "");
    // Only makes sure the singleton exists; nothing is shown.
    NativeServices::getInstance();
    return 0;
}

int lua_extra_Native_hideActivityIndicator(lua_State* L) {
    checkArguments(L, "hideActivityIndicator", "");
    NativeServices::getInstance();
    return 0;
}

int lua_extra_Native_createAlert(lua_State* L) {
    checkArguments(L, "createAlert", "sss");
    // Title, message and cancel-button title come from slots 2 to 4. createAlert ignores the
    // third.
    NativeServices::getInstance()->createAlert(lua_tostring(L, 2), lua_tostring(L, 3), lua_tostring(L, 4));
    return 0;
}

int lua_extra_Native_addAlertButton(lua_State* L) {
    checkArguments(L, "addAlertButton", "s");
    // Always answers 0 as the button index; no button is added.
    lua_pushinteger(L, 0);
    return 1;
}

int lua_extra_Native_showAlert(lua_State* L) {
    checkArguments(L, "showAlert", "f");
    // Keeps the script function and gets its handler id. showAlert blocks until the box closes,
    // then calls that handler once and releases it.
    const int listener = toluafix_keep_function(L, 2, 0);
    NativeServices::getInstance()->showAlert(listener);
    return 0;
}

int lua_extra_Native_cancelAlert(lua_State* L) {
    checkArguments(L, "cancelAlert", "");
    NativeServices::getInstance();
    return 0;
}

int lua_extra_Native_getOpenUDID(lua_State* L) {
    checkArguments(L, "getOpenUDID", "");
    // The identifier is computed on the first call and reused after that.
    pushString(L, NativeServices::getInstance()->getOpenUDID());
    return 1;
}

int lua_extra_Native_openURL(lua_State* L) {
    // Accepts a URL and opens nothing.
    checkArguments(L, "openURL", "s");
    return 0;
}

int lua_extra_Native_getInputText(lua_State* L) {
    checkArguments(L, "getInputText", "sss");
    const std::string title = lua_tostring(L, 2);
    const std::string message = lua_tostring(L, 3);
    const std::string value = lua_tostring(L, 4);
    // Blocks until the input box closes. Cancelling returns the third argument unchanged.
    pushString(L, NativeServices::getInstance()->getInputText(title.c_str(), message.c_str(), value.c_str()));
    return 1;
}

int lua_extra_Native_getDeviceName(lua_State* L) {
    checkArguments(L, "getDeviceName", "");
    // Returns a fixed name, whatever the machine.
    lua_pushstring(L, "Win32");
    return 1;
}

int lua_extra_Native_vibrate(lua_State* L) {
    // Accepted and ignored, like showStoreScoreView.
    checkArguments(L, "vibrate", "");
    return 0;
}

int lua_extra_Native_showStoreScoreView(lua_State* L) {
    checkArguments(L, "showStoreScoreView", "");
    return 0;
}

}  // namespace

void registerNativeClass(lua_State* L) {
    declareUnmappedClass(L, kClass, kClass, "");
    // Functions registered between beginmodule and endmodule go into the Native class table
    // declared just above.
    tolua_beginmodule(L, kClass);
    tolua_function(L, "showActivityIndicator", lua_extra_Native_showActivityIndicator);
    tolua_function(L, "hideActivityIndicator", lua_extra_Native_hideActivityIndicator);
    tolua_function(L, "createAlert", lua_extra_Native_createAlert);
    tolua_function(L, "addAlertButton", lua_extra_Native_addAlertButton);
    tolua_function(L, "showAlert", lua_extra_Native_showAlert);
    tolua_function(L, "cancelAlert", lua_extra_Native_cancelAlert);
    tolua_function(L, "getOpenUDID", lua_extra_Native_getOpenUDID);
    tolua_function(L, "openURL", lua_extra_Native_openURL);
    tolua_function(L, "getInputText", lua_extra_Native_getInputText);
    tolua_function(L, "getDeviceName", lua_extra_Native_getDeviceName);
    tolua_function(L, "vibrate", lua_extra_Native_vibrate);
    tolua_function(L, "showStoreScoreView", lua_extra_Native_showStoreScoreView);
    tolua_endmodule(L);
}
