/*
 * Registers both manager script classes in the global table. It also holds the two checks that
 * bindings rely on: that argument 1 is the process's own manager, and that a new script callback
 * replaces the old one, releasing the old reference.
 */
#include "src/multi-window/manager/lua_MutiWinManager.h"

#include "src/multi-window/manager/Manager.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/tolua_fix.h"

int registerMutiWinManagerClasses(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    registerManagerSubExport(L);
    registerManagerMainExport(L);
    tolua_endmodule(L);
    return 1;
}

namespace manager_binding {

Manager* checkManager(lua_State* L, const char* type, const char* bindingName) {
    void* self = binding::selfObjectOrNull(L, type, bindingName);
    Manager* manager = Manager::getInstance();
    // Compared as engine::Ref* because that is the address scripts hold.
    if (!self || !manager || self != static_cast<engine::Ref*>(manager))
        binding::raiseGone(L, bindingName, binding::Gone::Cobj);
    return manager;
}

void keepCallback(lua_State* L, Manager* manager, const char* bindingName) {
    binding::checkFunction(L, 2, bindingName);
    const int handler = toluafix_keep_function(L, 2, 0);
    const int previous = manager->getScriptHandler();
    manager->setScriptHandler(handler);
    // The new handler is stored before the old one is released. A previous value of 0 means there
    // was none, and an equal value is the handler just kept, so it must not be dropped.
    if (previous != 0 && previous != handler) toluafix_drop_function(L, previous);
}

}  // namespace manager_binding
