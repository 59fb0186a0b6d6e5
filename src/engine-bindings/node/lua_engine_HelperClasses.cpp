// The engine classes behind the hand-written file, console, tile-map,
// drawing, sprite and label functions, with the few generated functions
// scripts reach them through.
#include "engine/scene/Console.h"
#include "engine/base/Properties.h"
#include "engine/files/UserDefault.h"
#include "engine/files/FileUtils.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/engine-bindings/EngineBindings.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/view/Application.h"
#include "engine/view/GLView.h"

using namespace engine::lua;

namespace {

const luaL_Reg kCameraFunctions[] = {{"create", bindClass<&engine::Camera::create>}, {nullptr, nullptr}};
// (duration, radius, delta radius, zenith, delta zenith, azimuth, delta azimuth); angles in degrees.
const luaL_Reg kOrbitCameraFunctions[] = {{"create", bindClass<&engine::OrbitCamera::create>}, {nullptr, nullptr}};

}  // namespace

int register_engine_helper_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Properties", "cc.Properties", "", &typeid(engine::Properties), engineNoFunctions()},
        {"AutoPolygon", "cc.AutoPolygon", "", &typeid(engine::AutoPolygon), engineNoFunctions()},
        {"PolygonInfo", "cc.PolygonInfo", "", &typeid(engine::PolygonInfo), engineNoFunctions()},
        {"Camera", "cc.Camera", "cc.Node", &typeid(engine::Camera), kCameraFunctions},
        {"OrbitCamera", "cc.OrbitCamera", "cc.ActionCamera", &typeid(engine::OrbitCamera), kOrbitCameraFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
