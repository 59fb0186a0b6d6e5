#pragma once
// Registrations of the optional modules: the animation-editor, ui,
// extension, skeleton and audio-engine additions. Each finds the globals
// itself and does nothing when "_G" is not a table.
#include <tolua++.h>

int registerAnimationEditorModule(lua_State* L);
int registerUiEventMethods(lua_State* L);
int registerExtensionModule(lua_State* L);
int registerSkeletonModule(lua_State* L);
int registerAudioEngineModule(lua_State* L);
