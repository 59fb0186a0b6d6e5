#pragma once
// The sprite family: sprites, batch nodes, sprite frames and their cache, and
// the polygon information sprites are made of.
#include <tolua++.h>

/// Sprites, batch nodes and the sprite-frame cache, into "cc".
int register_engine_sprite_classes(lua_State* L);
/// Sprite frames.
int register_engine_sprite_frame_class(lua_State* L);
/// cc.AutoPolygon and cc.PolygonInfo.
int register_engine_polygon_classes(lua_State* L);

namespace corebind {
const luaL_Reg* spriteManualMethods();                 // cc.Sprite
const luaL_Reg* spriteBlendFuncMethods();              // cc.Sprite: setBlendFunc
const luaL_Reg* spriteBatchNodeManualMethods();        // cc.SpriteBatchNode
const luaL_Reg* spriteBatchNodeBlendFuncMethods();     // cc.SpriteBatchNode: setBlendFunc
/// cc.AutoPolygon, ending with its ".collector".
const luaL_Reg* autoPolygonManualMethods();
/// cc.PolygonInfo: the variables "rect" and "filename", then ".collector".
/// False when the class is not registered.
bool extendPolygonInfo(lua_State* L);
}  // namespace corebind
