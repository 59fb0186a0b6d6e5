#pragma once
// The hand-written functions of the file, user-default, console, tile-map,
// application, view, drawing, sprite, label, texture-cache and camera
// classes, one table per class (ending with {nullptr, nullptr}), for the
// manual registration's rows. Tables of classes whose Lua userdata own their
// native object end with that class's ".collector".
#include <tolua++.h>

namespace utilsbind {

const luaL_Reg* drawNodeManualMethods();         // cc.DrawNode
const luaL_Reg* spriteManualMethods();           // cc.Sprite
const luaL_Reg* fileUtilsManualMethods();        // cc.FileUtils
const luaL_Reg* userDefaultManualMethods();      // cc.UserDefault
const luaL_Reg* spriteBatchNodeManualMethods();  // cc.SpriteBatchNode
const luaL_Reg* labelManualMethods();            // cc.Label
const luaL_Reg* tmxTiledMapManualMethods();      // cc.TMXTiledMap
const luaL_Reg* consoleManualMethods();          // cc.Console
const luaL_Reg* orbitCameraManualMethods();      // cc.OrbitCamera
const luaL_Reg* tmxLayerManualMethods();         // cc.TMXLayer
const luaL_Reg* applicationManualMethods();      // cc.Application
const luaL_Reg* textureCacheManualMethods();     // cc.TextureCache
const luaL_Reg* glViewManualMethods();           // cc.GLView
const luaL_Reg* cameraManualMethods();           // cc.Camera
const luaL_Reg* propertiesManualMethods();       // cc.Properties
const luaL_Reg* autoPolygonManualMethods();      // cc.AutoPolygon
/// cc.PolygonInfo: the variables "rect" and "filename", then ".collector".
/// False when the class is not registered.
bool extendPolygonInfo(lua_State* L);

}  // namespace utilsbind
