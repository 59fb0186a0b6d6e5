#pragma once
// Register functions of the script bindings that the Lua stack's start-up
// runs, declared once here. Each declares its classes and functions in the
// table on top of the Lua stack ("_G" during the start-up).
#include <tolua++.h>

// The engine's generated modules "cc" and "ccexp".
int register_all_engine(lua_State* L);
int register_all_engine_experimental(lua_State* L);

// The gl module with cc.GLNode and cc.DrawPrimitives.
int openGlScriptModule(lua_State* L);
// Manual additions to the "cc" classes.
int registerCoreManualMethods(lua_State* L);
// cc.utils, then the math globals.
int registerUtilsModule(lua_State* L);
int registerMathGlobals(lua_State* L);
// The ccexp.TMXLayer addition.
int registerTmxLayerManualMethods(lua_State* L);
// Draw handlers of cc.GLNode.
int registerGlNodeDrawHandlers(lua_State* L);
// The earlier script API.
int registerDeprecatedClasses(lua_State* L);
int registerDeprecatedMethods(lua_State* L);
// The script class ScriptHandlerMgr.
int registerScriptHandlerMgr(lua_State* L);

/// Runs the start-up registrations above in their fixed order.
void registerStartupBindings(lua_State* L);

// Optional modules that the launch sequence adds through registerScriptModules.
// The engine's generated audio-engine bindings.
int register_all_engine_audioengine(lua_State* L);
// The network module: the socket modules in package.preload, cc.WebSocket
// with its handler methods, cc.XMLHttpRequest, cc.Downloader.
int preloadSocketModules(lua_State* L);
int registerWebSocketClass(lua_State* L);
int registerWebSocketHandlerMethods(lua_State* L);
int registerXmlHttpRequestClass(lua_State* L);
int registerDownloaderClass(lua_State* L);
// The animation-editor, ui, extension, skeleton and audio-engine additions.
int registerAnimationEditorModule(lua_State* L);
int registerUiEventMethods(lua_State* L);
int registerExtensionModule(lua_State* L);
int registerSkeletonModule(lua_State* L);
int registerAudioEngineModule(lua_State* L);
// read_protobuf_file_c and "protobuf.c" (ChunkLoader.h).
int registerProtobufModule(lua_State* L);
