#pragma once
// The animation editor's module: "ccs" (armatures, timelines and their
// frames) and cc.CSLoader.
#include <tolua++.h>

/// The classes, into the table on top of the stack.
int register_all_engine_studio(lua_State* L);
/// The classes and their hand-written additions; finds the globals itself
/// and does nothing when "_G" is not a table.
int registerAnimationEditorModule(lua_State* L);
