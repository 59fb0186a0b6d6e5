#pragma once
// The earlier script API: the deprecated classes and methods (start-up
// registrations, each into the table on top of the stack).
#include <tolua++.h>

int registerDeprecatedClasses(lua_State* L);
int registerDeprecatedMethods(lua_State* L);
