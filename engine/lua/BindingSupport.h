#pragma once
// Small helpers shared by the engine's script bindings.
#include <tolua++.h>

#include "engine/base/Ref.h"
#include "engine/lua/ClassRegistrar.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace lua {

/// Pushes an engine object (nil for null) under the script type of its
/// run-time class, or `type` when that class is not registered.
inline void pushObject(lua_State* L, Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}

/// The native object of `self` (argument 1) after the class test; null after
/// raising the binding's error. `cobj` failures raise "invalid 'cobj'".
template <class T>
T* checkSelf(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return nullptr;
    }
    T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self) reportInvalidObject(L, bindingName);
    return self;
}

/// The class-table test of a static function (argument 1).
inline bool checkClassTable(lua_State* L, const char* type, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return false;
    }
    return true;
}

}  // namespace lua
}  // namespace engine
