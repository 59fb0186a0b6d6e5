#pragma once
// Registration of the manager's script classes ("ManagerSubExport" and
// "ManagerMainExport", in the global table). Multi-window mode only.
//
// Scripts hold the manager under its Manager (engine::Ref) address, so that
// the "cc.Ref" methods every class inherits work on it; each binding casts to
// the class's interface itself. The calling convention is the runtime's
// (src/script-runtime/binding/CallingConvention.h); what is the manager's own is here.
#include <string>

#include <tolua++.h>

#include "src/multi-window/manager/Manager.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"

class ManagerMainExport;
class ManagerSubExport;

/// Registers both classes on the state; returns 1.
int registerMutiWinManagerClasses(lua_State* L);

// One per class, in the order registerMutiWinManagerClasses calls them.
void registerManagerSubExport(lua_State* L);
void registerManagerMainExport(lua_State* L);

namespace manager_binding {

/// The process's manager behind argument 1 after the class test. Only that
/// manager is ever pushed under these types; anything else (a destroyed
/// manager, another object cast by a script) raises "invalid 'cobj'" before
/// it is used as one.
Manager* checkManager(lua_State* L, const char* type, const char* bindingName);
/// Keeps the function at argument 2 as the manager's script handler,
/// releasing the handler it replaces; raises when it is not a function.
void keepCallback(lua_State* L, Manager* manager, const char* bindingName);

/// The script class a manager interface is played through; its name makes
/// the binding names ("lua_MutiWinManager_<type>_<function>") and the script
/// names of the texts ("<type>:<function>").
template <class Export>
struct Role;
template <>
struct Role<ManagerMainExport> {
    static constexpr const char* kType = "ManagerMainExport";
};
template <>
struct Role<ManagerSubExport> {
    static constexpr const char* kType = "ManagerSubExport";
};

/// The names of one function of the class.
template <class Export>
struct Names {
    explicit Names(const char* function)
        : binding(std::string("lua_MutiWinManager_") + Role<Export>::kType + "_" + function),
          script(std::string(Role<Export>::kType) + ":" + function) {}
    std::string binding;
    std::string script;
};

/// The process's manager behind argument 1 in the role of `Export`; raises
/// "invalid 'cobj'" when it does not play that role.
template <class Export>
Export* checkRole(lua_State* L, const char* bindingName, Manager** manager) {
    *manager = checkManager(L, Role<Export>::kType, bindingName);
    Export* role = dynamic_cast<Export*>(*manager);
    if (!role) binding::raiseGone(L, bindingName, binding::Gone::Cobj);
    return role;
}

/// The start of a function of the class: the role test, then the argument
/// count (the generated style's text).
template <class Export>
Export* checkCall(lua_State* L, const Names<Export>& names, int expected, Manager** manager) {
    Export* role = checkRole<Export>(L, names.binding.c_str(), manager);
    const int argc = lua_gettop(L) - 1;
    if (argc != expected) binding::raiseCount(L, names.script.c_str(), argc, expected, binding::Count::Generated);
    return role;
}

// The functions both classes have, written once; each class registers them
// under its own names.

template <class Export>
int stopTcp(lua_State* L) {
    const Names<Export> names("stopTcp");
    Manager* manager = nullptr;
    Export* role = checkCall(L, names, 0, &manager);
    tolua_pushboolean(L, role->stopTcp());
    return 1;
}

template <class Export>
int registerLuaCallback(lua_State* L) {
    const Names<Export> names("registerLuaCallback");
    Manager* manager = nullptr;
    checkCall(L, names, 1, &manager);
    keepCallback(L, manager, names.binding.c_str());
    binding::pushObject(L, manager, Role<Export>::kType);
    return 1;
}

template <class Export>
int setCacheData(lua_State* L) {
    const Names<Export> names("setCacheData");
    const char* name = names.binding.c_str();
    Manager* manager = nullptr;
    Export* role = checkCall(L, names, 2, &manager);
    std::string key, value;
    if (!luaToStdString(L, 2, &key, name) || !luaToStdString(L, 3, &value, name))
        return binding::raiseInvalidArguments(L, name);
    role->setCacheData(key, value);
    binding::pushObject(L, manager, Role<Export>::kType);
    return 1;
}

template <class Export>
int getCacheData(lua_State* L) {
    const Names<Export> names("getCacheData");
    const char* name = names.binding.c_str();
    Manager* manager = nullptr;
    Export* role = checkCall(L, names, 1, &manager);
    std::string key;
    if (!luaToStdString(L, 2, &key, name)) return binding::raiseInvalidArguments(L, name);
    const std::string value = role->getCacheData(key);
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

template <class Export>
int flashSelfWin(lua_State* L) {
    const Names<Export> names("flashSelfWin");
    const char* name = names.binding.c_str();
    Manager* manager = nullptr;
    Export* role = checkCall(L, names, 1, &manager);
    bool stop = false;
    if (!luaToBoolean(L, 2, &stop, name)) return binding::raiseInvalidArguments(L, name);
    role->flashSelfWin(stop);
    binding::pushObject(L, manager, Role<Export>::kType);
    return 1;
}

/// The class function: the process's manager when it plays this role, else nil.
template <class Export>
int getInstance(lua_State* L) {
    const Names<Export> names("getInstance");
    binding::checkClassTable(L, Role<Export>::kType, names.binding.c_str());
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return binding::raiseCount(L, names.script.c_str(), argc, 0, binding::Count::Creator);
    Manager* manager = Manager::getInstance();
    binding::pushObject(L, dynamic_cast<Export*>(manager) ? manager : nullptr, Role<Export>::kType);
    return 1;
}

}  // namespace manager_binding
