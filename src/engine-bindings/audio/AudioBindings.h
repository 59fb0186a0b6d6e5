#pragma once
// The audio engine: "ccexp.AudioEngine" and "ccexp.AudioProfile", and the
// older interface over it, "cc.SimpleAudioEngine".
#include <tolua++.h>

/// The classes, into the table on top of the stack (the older interface into "cc").
int register_engine_audio_classes(lua_State* L);
/// The hand-written additions; finds the globals itself and does nothing
/// when "_G" is not a table.
int registerAudioEngineModule(lua_State* L);
