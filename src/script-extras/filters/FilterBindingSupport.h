#pragma once
// Shared shape of the filter bindings: names, argument checks, count logs.
#include <string>

#include <tolua++.h>

#include "engine/base/Ref.h"

namespace filters_binding {

/// "lua_engine_extension_filter_<Class>_<function>", the name in messages.
std::string bindingName(const char* className, const char* function);

/// Raises "#ferror in function '<name>'." unless argument 1 is the class table.
bool checkClassTable(lua_State* L, const char* scriptType, const std::string& name);
/// The native object of argument 1; raises "#ferror ..." on a wrong type and
/// "invalid 'cobj' in function '<name>'" when the object is gone.
void* checkObject(lua_State* L, const char* scriptType, const std::string& name);

/// The three forms of the count message (instance functions and new,
/// create and createWithTexture, the sprite-frame creators).
enum class CountMessage { Instance, Create, FromFrame };
/// Logs the count message; returns 0 (no results).
int wrongCount(const std::string& name, int given, int expected, CountMessage kind);

/// Pushes `object` under `scriptType` (its run-time class's type when that
/// is registered); nil for null. Returns 1.
int pushObject(lua_State* L, engine::Ref* object, const char* scriptType);

/// Reads `count` numbers from `first` on, narrowed to float.
bool readFloats(lua_State* L, int first, int count, float* out, const std::string& name);

}  // namespace filters_binding
