#pragma once
// The node family: cc.Ref, cc.Node, cc.Scene, cc.Layer (with its legacy input
// API), cc.Component, cc.Camera and cc.OrbitCamera, and the script class
// ScriptHandlerMgr. cc.ComponentLua (lua_engine_ComponentLua.h) and the quick
// extensions (QuickExtensions.h) have headers of their own.
#include <tolua++.h>

// The rows of the classes that register_all_engine declares itself.
const luaL_Reg* engineRefFunctions();
const luaL_Reg* engineNodeFunctions();
const luaL_Reg* engineSceneFunctions();
const luaL_Reg* engineLayerFunctions();
const luaL_Reg* engineComponentFunctions();
/// cc.Camera and cc.OrbitCamera, into "cc".
int register_engine_camera_classes(lua_State* L);

/// Declares the script class "ScriptHandlerMgr" in the table on top of the
/// stack (a start-up registration).
int registerScriptHandlerMgr(lua_State* L);

// The hand-written functions of the core manual registration's rows.
namespace corebind {
const luaL_Reg* nodeManualMethods();         // cc.Node
const luaL_Reg* layerManualMethods();        // cc.Layer
const luaL_Reg* cameraManualMethods();       // cc.Camera
const luaL_Reg* orbitCameraManualMethods();  // cc.OrbitCamera
}  // namespace corebind
