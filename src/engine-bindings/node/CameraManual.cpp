// The camera queries that answer several values: cc.Camera's "unproject"
// and cc.OrbitCamera's "sphericalRadius".
#include "engine/scene/Camera.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;

namespace {

// One argument: unproject(vec3) returns the unprojected point. Three arguments: the viewport form
// runs with a size, a source and a destination, and the destination is returned after the engine
// writes into it.
int lua_engine_Camera_unproject(lua_State* L) {
    auto* camera = checkSelf<engine::Camera>(L, "cc.Camera", "lua_engine_Camera_unproject", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc == 1) {
        engine::Vec3 position;
        if (!luaToVec3(L, 2, &position, "cc.Camera:unproject")) {
            return raiseInvalidArguments(L, "lua_engine_Camera_unproject");
        }
        vec3ToLua(L, camera->unproject(position));
        return 1;
    }
    if (argc == 3) {
        engine::Size viewport;
        engine::Vec3 source;
        engine::Vec3 destination;
        if (!luaToSize(L, 2, &viewport, "cc.Camera:unproject") || !luaToVec3(L, 3, &source, "cc.Camera:unproject") ||
            !luaToVec3(L, 4, &destination, "cc.Camera:unproject")) {
            // A failed conversion in the three-argument form returns no value, unlike the
            // one-argument form, which reports invalid arguments.
            return 0;
        }
        camera->unproject(viewport, &source, &destination);
        vec3ToLua(L, destination);
        return 1;
    }
    // Any count other than 1 or 3 is reported with 3 as the expected count.
    return raiseCount(L, "cc.Camera:unproject", argc, 3, Count::Generated);
}

int lua_engine_OrbitCamera_sphericalRadius(lua_State* L) {
    auto* orbit = checkSelf<engine::OrbitCamera>(L, "cc.OrbitCamera", "lua_engine_OrbitCamera_sphericalRadius",
                                                 Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 3) return raiseCount(L, "cc.OrbitCamera:sphericalRadius", argc, 3, Count::Generated);
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) || !tolua_isnumber(L, 4, 0, &err)) {
        return raiseTypeError(L, "lua_engine_OrbitCamera_sphericalRadius", &err);
    }
    auto radius = static_cast<float>(lua_tonumber(L, 2));
    auto zenith = static_cast<float>(lua_tonumber(L, 3));
    auto azimuth = static_cast<float>(lua_tonumber(L, 4));
    // The three values go in and come back through the same variables, so the script receives
    // whatever sphericalRadius writes, in the order radius, zenith, azimuth.
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}

}  // namespace

namespace corebind {

// The tables are static because callers keep the returned pointer after this returns. Each ends
// with the null pair that marks the end of a luaL_Reg array.
const luaL_Reg* orbitCameraManualMethods() {
    static const luaL_Reg functions[] = {{"sphericalRadius", lua_engine_OrbitCamera_sphericalRadius},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* cameraManualMethods() {
    static const luaL_Reg functions[] = {{"unproject", lua_engine_Camera_unproject}, {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind
