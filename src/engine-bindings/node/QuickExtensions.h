#pragma once
// The quick extensions of the launch step: cc.LuaLoadChunksFromZIP and the
// touch methods of cc.Node (and so of every node class derived from it).
#include <tolua++.h>

/// Adds cc.LuaLoadChunksFromZIP and the ten cc.Node methods. Returns 0.
int registerQuickExtensions(lua_State* L);
