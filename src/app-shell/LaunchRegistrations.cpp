/*
 * Puts the launch globals into the Lua state, then runs the other registrations in a fixed order.
 * Each Lua C function here ignores its arguments, pushes exactly one result and returns 1.
 */
#include "src/app-shell/LaunchRegistrations.h"

#include <string>

#include "engine/view/Application.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/script-runtime/ClassIdentity.h"

namespace {

constexpr int kExeVersionCode = 37;

int lua_getAllWin32Processes(lua_State* L) {
    // The result is a 1-based array of process names, in the order runningProcesses() gives them.
    lua_newtable(L);
    int index = 1;
    for (const platform::RunningProcess& process : platform::runningProcesses()) {
        lua_pushstring(L, process.name.c_str());
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int lua_getWin32InstanceCount(lua_State* L) {
    lua_pushnumber(L, vantoreInstanceCount());
    return 1;
}

int lua_getWin32PropValue(lua_State* L) {
    lua_pushnumber(L, platform::getWindowProperty(gameWindow(), kInstanceMarkerProperty));
    return 1;
}

// The script globals of the launch step.
void setLaunchGlobals(lua_State* L) {
    lua_pushnumber(L, kExeVersionCode);
    lua_setglobal(L, "WIN32_EXE_VERSION_CODE");
    // The application tells scripts the same version.
    if (engine::Application* app = engine::Application::getInstance()) app->setVersion(std::to_string(kExeVersionCode));
    // Each function is registered under a global name, so scripts call it directly without a
    // module prefix.
    lua_pushcfunction(L, lua_getAllWin32Processes);
    lua_setglobal(L, "getAllWin32Processes");
    lua_pushcfunction(L, lua_getWin32InstanceCount);
    lua_setglobal(L, "getWin32InstanceCount");
    lua_pushcfunction(L, lua_getWin32PropValue);
    lua_setglobal(L, "getWin32PropValue");
}

}  // namespace

void registerLaunchModules(lua_State* L) {
    // The class lookups are refreshed only after every registration step, so classes added by any
    // step are included.
    setLaunchGlobals(L);
    registerScriptModules(L);
    registerLuaExtandClass(L);
    registerQuickExtensions(L);
    registerScriptExtras();
    // So did the registrations after the list (the extras, the extension
    // classes).
    toluafix_refresh_class_lookups(L);
}
