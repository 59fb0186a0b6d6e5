// Script classes "cc.Camera" and "cc.OrbitCamera".
#include "engine/scene/Camera.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/binding/Bind.h"

using engine::Camera;
using engine::Vec3;
using namespace engine::lua;

namespace {

// Serves the one-argument form of the "lookAt" row: it forwards only the target to Camera::lookAt.
// The member form beside it in the same row takes the full argument list.
void lookAtUpright(Camera* self, const Vec3& target) { self->lookAt(target); }

// A camera draws what it sees of its scene (Camera.h); "unproject" comes
// from the hand-written bindings.
const luaL_Reg kCameraFunctions[] = {
    {"create", bindClass<&Camera::create>},
    {"createOrthographic", bindClass<&Camera::createOrthographic>},
    {"createPerspective", bindClass<&Camera::createPerspective>},
    {"initOrthographic", bind<&Camera::initOrthographic>},
    {"initPerspective", bind<&Camera::initPerspective>},
    {"getDefaultCamera", bindClass<&Camera::getDefaultCamera>},
    {"getVisitingCamera", bindClass<&Camera::getVisitingCamera>},
    {"getType", bind<&Camera::getType>},
    {"setCameraFlag", bind<&Camera::setCameraFlag>},
    {"getCameraFlag", bind<&Camera::getCameraFlag>},
    {"setDepth", bind<&Camera::setDepth>},
    {"getDepth", bind<&Camera::getDepth>},
    {"getNearPlane", bind<&Camera::getNearPlane>},
    {"getFarPlane", bind<&Camera::getFarPlane>},
    {"lookAt", forms<WithSelf<&lookAtUpright>, Member<&Camera::lookAt>>},
    {"getProjectionMatrix", bind<&Camera::getProjectionMatrix>},
    {"getViewMatrix", bind<&Camera::getViewMatrix>},
    {"getViewProjectionMatrix", bind<&Camera::getViewProjectionMatrix>},
    {"project", bind<&Camera::project>},
    {"projectGL", bind<&Camera::projectGL>},
    {"unprojectGL", bind<&Camera::unprojectGL>},
    {nullptr, nullptr},
};
// (duration, radius, delta radius, zenith, delta zenith, azimuth, delta azimuth); angles in degrees.
const luaL_Reg kOrbitCameraFunctions[] = {{"create", bindClass<&engine::OrbitCamera::create>}, {nullptr, nullptr}};

}  // namespace

// Returns 0 without registering anything when given a null state. Otherwise it registers both
// classes in the "cc" module and returns 1.
int register_engine_camera_classes(lua_State* L) {
    if (!L) return 0;
    // Each row gives the class name, the script name, the parent's script name, the C++ type and
    // the function table. "cc.Camera" derives from "cc.Node", and "cc.OrbitCamera" derives from
    // "cc.ActionCamera".
    const ClassBinding classes[] = {
        {"Camera", "cc.Camera", "cc.Node", &typeid(engine::Camera), kCameraFunctions},
        {"OrbitCamera", "cc.OrbitCamera", "cc.ActionCamera", &typeid(engine::OrbitCamera), kOrbitCameraFunctions},
    };
    // The count comes from the array's size, so adding a row to the table needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
