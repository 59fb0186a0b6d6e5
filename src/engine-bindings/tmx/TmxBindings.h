#pragma once
// The tile-map family: tile maps, their layers, tile sets and object groups,
// and the experimental tile-map layer of "ccexp".
#include <tolua++.h>

/// Tile maps, their layers and object groups, into "cc".
int register_engine_tmx_classes(lua_State* L);
/// The experimental tile-map layer, into "ccexp".
int register_engine_experimental_tmx_classes(lua_State* L);
/// The ccexp.TMXLayer addition (a start-up registration).
int registerTmxLayerManualMethods(lua_State* L);

namespace corebind {
const luaL_Reg* tmxTiledMapManualMethods();  // cc.TMXTiledMap
const luaL_Reg* tmxLayerManualMethods();     // cc.TMXLayer
}  // namespace corebind
