#pragma once
// The earlier script API: the deprecated classes and methods (start-up
// registrations, each into the table on top of the stack).
#include <tolua++.h>

int registerDeprecatedClasses(lua_State* L);
/// cc.LabelBMFont and cc.LabelTTF with their functions, into "cc" of the
/// table on top of the stack (part of registerDeprecatedClasses).
void registerDeprecatedLabelClasses(lua_State* L);
int registerDeprecatedMethods(lua_State* L);
