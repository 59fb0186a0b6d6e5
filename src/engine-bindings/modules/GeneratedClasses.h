#pragma once
// Stand-ins for the engine's generated registrations of the optional
// modules' classes. Each declares its classes (bases first) in the table on
// top of the Lua stack, with the few generated functions the scripts and
// tests use to get at objects; the hand-written additions come afterwards.
#include <tolua++.h>

#include "src/script-runtime/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"

// "sp": SkeletonRenderer, SkeletonAnimation.
int register_all_engine_spine(lua_State* L);
// "ccs" and cc.CSLoader.
int register_all_engine_studio(lua_State* L);

namespace modules {

using namespace binding;

// The generated functions of the assets managers' classes, for their rows in
// registerExtensionModule.
const luaL_Reg* generatedAssetsManagerFunctions();
const luaL_Reg* generatedAssetsManagerExFunctions();
const luaL_Reg* generatedManifestFunctions();
const luaL_Reg* generatedEventAssetsManagerExFunctions();

/// The generated "create" of a class with a static create(): called on the
/// class table, pushes the new (autoreleased) object or nil.
template <class T>
int generatedCreate(lua_State* L) {
    T* object = T::create();
    pushObject(L, object, scriptTypeNameOf(object, "cc.Ref"));
    return 1;
}

}  // namespace modules
