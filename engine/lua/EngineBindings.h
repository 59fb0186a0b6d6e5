#pragma once
// The engine's script bindings: the module "cc" with the engine's classes and
// the module "ccexp". Each register function declares its classes in the
// table on top of the Lua stack (normally "_G").
#include <tolua++.h>

int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);

// Function tables of the classes, one file per class.
const luaL_Reg* engineRefFunctions();
const luaL_Reg* engineNodeFunctions();
const luaL_Reg* engineSceneFunctions();
const luaL_Reg* engineDirectorFunctions();
const luaL_Reg* engineLayerFunctions();
const luaL_Reg* engineActionFunctions();
const luaL_Reg* engineFiniteTimeActionFunctions();
const luaL_Reg* engineTouchFunctions();
const luaL_Reg* engineEventFunctions();
const luaL_Reg* engineEventCustomFunctions();
const luaL_Reg* engineEventListenerFunctions();
const luaL_Reg* engineEventDispatcherFunctions();
const luaL_Reg* engineEventDispatcherListenerFunctions();
/// The menu classes and the layer multiplexer, into "cc".
int register_engine_menu_classes(lua_State* L);
/// The curve moves (splines and Bezier curves) and the camera and grid actions, into "cc".
int register_engine_curve_action_classes(lua_State* L);
/// GL programs, program states and textures, into "cc".
int register_engine_renderer_classes(lua_State* L);
/// Sprite frames, into "cc".
int register_engine_sprite_frame_class(lua_State* L);
/// Files, user defaults, console, tile maps, drawing, sprites, labels and
/// cameras, into "cc"; the experimental tile-map layer, into "ccexp".
int register_engine_helper_classes(lua_State* L);
int register_engine_experimental_tmx_classes(lua_State* L);
/// The particle systems and their batch node, into "cc".
int register_engine_particle_classes(lua_State* L);
/// An empty table, for classes that only need to exist.
const luaL_Reg* engineNoFunctions();
