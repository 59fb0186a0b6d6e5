#pragma once
#include <tolua++.h>

/// Declares the filter and filtered-sprite script classes in the module "cc"
/// (each as "cc." and its class name). Returns 1.
int registerFilterScriptClasses(lua_State* L);
