#pragma once
// The file family: file utilities and search paths, user defaults and
// property files.
#include <tolua++.h>

/// Files and search paths, user defaults, into "cc".
int register_engine_file_classes(lua_State* L);
/// cc.Properties.
int register_engine_properties_class(lua_State* L);

namespace corebind {
const luaL_Reg* fileUtilsManualMethods();    // cc.FileUtils
const luaL_Reg* userDefaultManualMethods();  // cc.UserDefault
/// cc.Properties, ending with its ".collector".
const luaL_Reg* propertiesManualMethods();
}  // namespace corebind
