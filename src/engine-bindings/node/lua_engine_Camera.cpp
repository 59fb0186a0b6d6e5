// Script classes "cc.Camera" and "cc.OrbitCamera".
#include "engine/scene/Camera.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine::lua;

namespace {

const luaL_Reg kCameraFunctions[] = {{"create", bindClass<&engine::Camera::create>}, {nullptr, nullptr}};
// (duration, radius, delta radius, zenith, delta zenith, azimuth, delta azimuth); angles in degrees.
const luaL_Reg kOrbitCameraFunctions[] = {{"create", bindClass<&engine::OrbitCamera::create>}, {nullptr, nullptr}};

}  // namespace

int register_engine_camera_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Camera", "cc.Camera", "cc.Node", &typeid(engine::Camera), kCameraFunctions},
        {"OrbitCamera", "cc.OrbitCamera", "cc.ActionCamera", &typeid(engine::OrbitCamera), kOrbitCameraFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
