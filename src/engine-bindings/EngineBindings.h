#pragma once
// The engine's script classes, from the families' rows: the module "cc" with
// the engine's classes and the module "ccexp". Each register function declares
// its classes in the table on top of the Lua stack (normally "_G"), bases
// before subclasses, family after family in a fixed order. The optional
// modules' classes are registered by their own families (ui/, extension/,
// studio/, skeleton/, audio/) from the launch's module list.
#include <tolua++.h>

int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);
