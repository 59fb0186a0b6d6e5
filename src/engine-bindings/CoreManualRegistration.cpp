// registerCoreManualMethods: stores the hand-written functions into the
// "cc" class tables that the generated bindings registered, one class
// extender per row, in a fixed order. A class that this engine build did not
// register is skipped without a message, so a reduced build loses only those
// additions.
#include "src/engine-bindings/CoreManualRegistration.h"

#include "src/engine-bindings/actions/ActionBindings.h"
#include "src/engine-bindings/director/DirectorBindings.h"
#include "src/engine-bindings/drawing/DrawingBindings.h"
#include "src/engine-bindings/events/EventBindings.h"
#include "src/engine-bindings/files/FileBindings.h"
#include "src/engine-bindings/label/LabelBindings.h"
#include "src/engine-bindings/menu/MenuBindings.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/engine-bindings/particles/ParticleBindings.h"
#include "src/engine-bindings/renderer/RendererBindings.h"
#include "src/engine-bindings/services/ServiceBindings.h"
#include "src/engine-bindings/sprite/SpriteBindings.h"
#include "src/engine-bindings/tmx/TmxBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"

using namespace corebind;
using binding::extendClass;

namespace {

using FunctionTable = const luaL_Reg* (*)();

// One row of kExtenders: a script class name and one or two functions, each returning a luaL_Reg
// table to store into that class.
struct ClassExtender {
    // A qualified name such as "cc.Sprite", handed to extendClass unchanged.
    const char* scriptName;
    // Called only during registerCoreManualMethods, not when kExtenders is built.
    FunctionTable functions;
    // Set on three rows only (cc.DrawNode, cc.Sprite, cc.SpriteBatchNode), where the
    // blend-function table is stored after the manual-method table.
    FunctionTable moreFunctions = nullptr;  // a second table for the same class
};

// The order is the one scripts were written against.
const ClassExtender kExtenders[] = {
    {"cc.Node", nodeManualMethods},
    {"cc.Layer", layerManualMethods},
    {"cc.MenuItem", menuItemManualMethods},
    {"cc.MenuItemImage", menuItemImageManualMethods},
    {"cc.MenuItemLabel", menuItemLabelManualMethods},
    {"cc.MenuItemFont", menuItemFontManualMethods},
    {"cc.MenuItemSprite", menuItemSpriteManualMethods},
    {"cc.MenuItemToggle", menuItemToggleManualMethods},
    {"cc.Menu", menuManualMethods},
    {"cc.Scheduler", schedulerManualMethods},
    {"cc.Sequence", sequenceManualMethods},
    {"cc.CallFunc", callFuncManualMethods},
    {"cc.Spawn", spawnManualMethods},
    {"cc.CardinalSplineBy", cardinalSplineByManualMethods},
    {"cc.CatmullRomBy", catmullRomByManualMethods},
    {"cc.CatmullRomTo", catmullRomToManualMethods},
    {"cc.BezierBy", bezierByManualMethods},
    {"cc.BezierTo", bezierToManualMethods},
    {"cc.DrawNode", drawNodeManualMethods, drawNodeBlendFuncMethods},
    {"cc.Sprite", spriteManualMethods, spriteBlendFuncMethods},
    {"cc.LayerColor", layerColorBlendFuncMethods},
    {"cc.LayerMultiplex", layerMultiplexManualMethods},
    {"cc.ParticleSystem", particleSystemBlendFuncMethods},
    {"cc.FileUtils", fileUtilsManualMethods},
    {"cc.UserDefault", userDefaultManualMethods},
    {"cc.GLProgram", glProgramManualMethods},
    {"cc.Texture2D", texture2DManualMethods},
    {"cc.SpriteBatchNode", spriteBatchNodeManualMethods, spriteBatchNodeBlendFuncMethods},
    {"cc.EventListenerKeyboard", eventListenerKeyboardManualMethods},
    {"cc.EventListenerTouchOneByOne", eventListenerTouchOneByOneManualMethods},
    {"cc.EventListenerTouchAllAtOnce", eventListenerTouchAllAtOnceManualMethods},
    {"cc.EventListenerMouse", eventListenerMouseManualMethods},
    {"cc.EventListenerCustom", eventListenerCustomManualMethods},
    {"cc.EventListenerAcceleration", eventListenerAccelerationManualMethods},
    {"cc.ActionCamera", actionCameraManualMethods},
    {"cc.GridAction", gridActionManualMethods},
    {"cc.MotionStreak", motionStreakBlendFuncMethods},
    {"cc.AtlasNode", atlasNodeBlendFuncMethods},
    {"cc.ParticleBatchNode", particleBatchNodeBlendFuncMethods},
    {"cc.Label", labelManualMethods},
    {"cc.TMXTiledMap", tmxTiledMapManualMethods},
    {"cc.Console", consoleManualMethods},
    {"cc.GLProgramState", glProgramStateManualMethods},
    {"cc.OrbitCamera", orbitCameraManualMethods},
    {"cc.TMXLayer", tmxLayerManualMethods},
    {"cc.Application", applicationManualMethods},
    {"cc.TextureCache", textureCacheManualMethods},
    {"cc.GLView", glViewManualMethods},
    {"cc.Camera", cameraManualMethods},
    {"cc.Properties", propertiesManualMethods},
    {"cc.AutoPolygon", autoPolygonManualMethods},
};

}  // namespace

// Walks kExtenders from first to last, calling extendClass once for each table a row has (54 calls
// for the 51 rows), then adds the polygon-info extras.
int registerCoreManualMethods(lua_State* L) {
    // With a null state no table function is called, and the result is 0.
    if (!L) return 0;
    for (const ClassExtender& extender : kExtenders) {
        // The row's function runs now and its table is passed straight to extendClass for that
        // class name.
        extendClass(L, extender.scriptName, extender.functions());
        // Only rows with a second table make a second call for the same class, e.g. cc.Sprite gets
        // spriteManualMethods and then spriteBlendFuncMethods.
        if (extender.moreFunctions) extendClass(L, extender.scriptName, extender.moreFunctions());
    }
    // The last row: variables and a collector rather than a function table.
    extendPolygonInfo(L);
    // The result is 0 whatever happened to each class, so callers cannot tell from it that a class
    // was skipped.
    return 0;
}
