#pragma once
// The extension module: controls, scroll and table views, 3D particles and
// the assets managers.
#include <tolua++.h>

/// The control, scroll and table views and 3D particles, into "cc".
int register_engine_extension_classes(lua_State* L);
/// The assets managers, their manifest, event and event listener, into "cc".
int register_engine_assets_manager_classes(lua_State* L);
/// The hand-written additions; finds the globals itself and does nothing
/// when "_G" is not a table.
int registerExtensionModule(lua_State* L);
