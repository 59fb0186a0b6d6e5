#pragma once
// Stand-ins for the engine's generated registrations of the optional
// modules' classes. Each declares its classes (bases first) in the table on
// top of the Lua stack, with the few generated functions the scripts and
// tests use to get at objects; the hand-written additions come afterwards.
#include <tolua++.h>

#include "src/script-runtime/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"

// "ccexp": AudioEngine, AudioProfile.
int register_all_engine_audioengine(lua_State* L);
// The extension classes of "cc": Control, ScrollView, TableView, ...
int register_all_engine_extension(lua_State* L);
// "ccui" and cc.EventListenerFocus.
int register_all_engine_ui(lua_State* L);

namespace modules {

using namespace binding;

/// The generated "create" of a class with a static create(): called on the
/// class table, pushes the new (autoreleased) object or nil.
template <class T>
int generatedCreate(lua_State* L) {
    T* object = T::create();
    pushObject(L, object, scriptTypeNameOf(object, "cc.Ref"));
    return 1;
}

}  // namespace modules
