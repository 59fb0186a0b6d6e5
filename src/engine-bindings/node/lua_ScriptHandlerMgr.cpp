// Script class "ScriptHandlerMgr": scripts record their handlers for engine
// objects, by kind.
#include "engine/base/Ref.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/binding/BindingErrors.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using engine::Ref;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;

namespace {

// Called as ScriptHandlerMgr:getInstance(): index 1 must be the class table, with nothing after
// it. Pushes the engine's singleton manager as a ScriptHandlerMgr userdata.
int tolua_Engine_ScriptHandlerMgr_getInstance00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return binding::raiseTypeError(L, "getInstance", &err);
    }
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

// Reads the manager from index 1. A null there goes to raiseGone with the given binding name.
ScriptHandlerMgr* checkManager(lua_State* L, const char* bindingName) {
    auto* manager = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!manager) binding::raiseGone(L, bindingName, binding::Gone::HandlerManager);
    return manager;
}

// Expects the manager, a cc.Ref or derived object, a function and a numeric kind, with nothing
// after them.
int tolua_Engine_ScriptHandlerMgr_registerScriptHandler00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        return binding::raiseTypeError(L, "registerScriptHandler", &err);
    }
    ScriptHandlerMgr* manager = checkManager(L, "tolua_Engine_ScriptHandlerMgr_registerScriptHandler00");
    auto* object = static_cast<Ref*>(tolua_tousertype(L, 2, nullptr));
    // The number is cut to int before the cast to the kind, so 3.9 becomes kind 3.
    auto kind = static_cast<ScriptHandlerKind>(static_cast<int>(tolua_tonumber(L, 4, 0)));
    // A function kept for no object would stay in the registry with nobody
    // to release it.
    if (object) {
        int handler = toluafix_keep_function(L, 3, 0);
        manager->addObjectHandler(object, handler, kind);
    }
    return 0;
}

// Expects the manager, an object and a numeric kind. tolua_isusertype accepts nil, so the object
// can be null, and then nothing is removed.
int tolua_Engine_ScriptHandlerMgr_unregisterScriptHandler00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        return binding::raiseTypeError(L, "unregisterScriptHandler", &err);
    }
    ScriptHandlerMgr* manager = checkManager(L, "tolua_Engine_ScriptHandlerMgr_unregisterScriptHandler00");
    auto* object = static_cast<Ref*>(tolua_tousertype(L, 2, nullptr));
    auto kind = static_cast<ScriptHandlerKind>(static_cast<int>(tolua_tonumber(L, 3, 0)));
    if (object) manager->removeObjectHandler(object, kind);
    return 0;
}

// Drops every handler recorded for the object, whatever its kind. A nil object does nothing.
int tolua_Engine_ScriptHandlerMgr_removeObjectAllHandlers00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        return binding::raiseTypeError(L, "removeObjectAllHandlers", &err);
    }
    ScriptHandlerMgr* manager = checkManager(L, "tolua_Engine_ScriptHandlerMgr_removeObjectAllHandlers00");
    auto* object = static_cast<Ref*>(tolua_tousertype(L, 2, nullptr));
    if (object) manager->removeObjectAllHandlers(object);
    return 0;
}

}  // namespace

// Declares both usertypes, then opens the module of the class "ScriptHandlerMgr" inside the
// current module to add its four functions. The two beginmodule calls must be matched by the two
// endmodule calls so the module nesting ends where it started.
int registerScriptHandlerMgr(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ScheduleHandlerDelegate");
    tolua_usertype(L, "ScriptHandlerMgr");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    declareScriptClass(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", typeid(ScriptHandlerMgr).name());
    tolua_beginmodule(L, "ScriptHandlerMgr");
    tolua_function(L, "getInstance", tolua_Engine_ScriptHandlerMgr_getInstance00);
    tolua_function(L, "registerScriptHandler", tolua_Engine_ScriptHandlerMgr_registerScriptHandler00);
    tolua_function(L, "unregisterScriptHandler", tolua_Engine_ScriptHandlerMgr_unregisterScriptHandler00);
    tolua_function(L, "removeObjectAllHandlers", tolua_Engine_ScriptHandlerMgr_removeObjectAllHandlers00);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
