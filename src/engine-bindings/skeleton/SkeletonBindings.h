#pragma once
// The skeleton module: "sp" (SkeletonRenderer, SkeletonAnimation).
#include <tolua++.h>

/// The classes, into the table on top of the stack.
int register_all_engine_spine(lua_State* L);
/// The classes and their hand-written additions; finds the globals itself
/// and does nothing when "_G" is not a table.
int registerSkeletonModule(lua_State* L);
