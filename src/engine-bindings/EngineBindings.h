#pragma once
// The engine's script bindings: the module "cc" with the engine's classes and
// the module "ccexp". Each register function declares its classes in the
// table on top of the Lua stack (normally "_G"), bases before subclasses.
#include <tolua++.h>

int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);

// Function tables of the classes that register_all_engine declares itself.
const luaL_Reg* engineRefFunctions();
const luaL_Reg* engineNodeFunctions();
const luaL_Reg* engineSceneFunctions();
const luaL_Reg* engineDirectorFunctions();
const luaL_Reg* engineLayerFunctions();
const luaL_Reg* engineComponentFunctions();
/// An empty table, for classes that only need to exist.
const luaL_Reg* engineNoFunctions();

// Class families, one file each, into "cc".
/// Touches, events, listeners and the event dispatcher.
int register_engine_event_classes(lua_State* L);
/// The actions: bases, composites, instants and moves.
int register_engine_action_classes(lua_State* L);
/// The actions on scale, rotation, skew, visibility, opacity and colour.
int register_engine_looks_action_classes(lua_State* L);
/// Sprites, batch nodes and the sprite-frame cache.
int register_engine_sprite_classes(lua_State* L);
/// Colour and gradient layers, drawing nodes, render textures and clipping nodes.
int register_engine_drawing_classes(lua_State* L);
/// Labels.
int register_engine_label_classes(lua_State* L);
/// Frame animations, progress timers and the sprite flips.
int register_engine_animation_classes(lua_State* L);
/// The ease actions.
int register_engine_ease_classes(lua_State* L);
/// The scheduler, the action manager and the transition scenes.
int register_engine_director_classes(lua_State* L);
/// Files and search paths, user defaults.
int register_engine_file_classes(lua_State* L);
/// The application, the view, the console and the texture cache.
int register_engine_service_classes(lua_State* L);
/// The menu classes and the layer multiplexer.
int register_engine_menu_classes(lua_State* L);
/// The curve moves (splines and Bezier curves) and the camera and grid actions.
int register_engine_curve_action_classes(lua_State* L);
/// GL programs, program states and textures.
int register_engine_renderer_classes(lua_State* L);
/// Sprite frames.
int register_engine_sprite_frame_class(lua_State* L);
/// The particle systems and their batch node.
int register_engine_particle_classes(lua_State* L);
/// Properties, polygons, drawing, sprites, labels and cameras.
int register_engine_helper_classes(lua_State* L);
/// Tile maps, their layers and object groups, into "cc"; the experimental
/// tile-map layer, into "ccexp".
int register_engine_tmx_classes(lua_State* L);
int register_engine_experimental_tmx_classes(lua_State* L);

// Class families of the optional modules, which the launch registers (the
// module list of the script registry), each into the table on top of the stack.
/// "ccexp.AudioEngine" and "ccexp.AudioProfile".
int register_engine_audio_classes(lua_State* L);
/// The widgets of "ccui" and cc.EventListenerFocus.
int register_engine_ui_classes(lua_State* L);
/// The extension's control, scroll and table views and 3D particles, into "cc".
int register_engine_extension_classes(lua_State* L);

// The optional modules' classes, registered by their modules' register
// functions (they add the hand-written functions afterwards).
/// "ccs" (armatures, timelines and their frames) and cc.CSLoader.
int register_all_engine_studio(lua_State* L);
/// "sp": SkeletonRenderer, SkeletonAnimation.
int register_all_engine_spine(lua_State* L);
/// The assets managers, their manifest, event and event listener, into "cc".
int register_engine_assets_manager_classes(lua_State* L);
