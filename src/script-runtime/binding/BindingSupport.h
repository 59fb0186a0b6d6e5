#pragma once
// Small helpers shared by the engine's script bindings.
#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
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

}  // namespace lua
}  // namespace engine
