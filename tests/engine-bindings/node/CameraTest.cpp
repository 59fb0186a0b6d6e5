// The camera queries that answer several values, from Lua.
#include "engine/scene/Camera.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

// With identity matrices the centre (100, 50) of a 200 by 100 viewport unprojects to the origin,
// and the corner (200, 0) to (1, 1). z passes through unchanged, whatever the third table holds.
TEST_F(UtilsBindingTest, CameraQueriesReturnSeveralValues) {
    ASSERT_TRUE(host.run(R"(
      cam = cc.Camera:create()
      -- identity view-projection: the viewport's centre is the origin
      local p = cam:unproject({width = 200, height = 100}, {x = 100, y = 50, z = 0}, {x = 9, y = 9, z = 9})
      assert(math.abs(p.x) < 1e-6 and math.abs(p.y) < 1e-6 and p.z == 0)
      p = cam:unproject({width = 200, height = 100}, {x = 200, y = 0, z = 0.5}, {})
      assert(math.abs(p.x - 1) < 1e-6 and math.abs(p.y - 1) < 1e-6 and p.z == 0.5)
    )"));
    EXPECT_TRUE(raises("cam:unproject({}, {})", "cc.Camera:unproject has wrong number of arguments: 2, was expecting 3 \n"));
    // A number where the size table belongs gives the type error instead of the count error.
    EXPECT_TRUE(raises("cam:unproject(5)", "invalid arguments in function 'lua_engine_Camera_unproject'"));

    setGlobal("orbit", engine::OrbitCamera::create(1, 10, 0, 90, 0, 180, 0), "cc.OrbitCamera");
    // sphericalRadius answers three values; here they are radius 10, zenith pi/2 and azimuth pi.
    ASSERT_TRUE(host.run(R"(
      local r, zenith, azimuth = orbit:sphericalRadius(0, 0, 0)
      assert(r == 10 and math.abs(zenith - math.pi / 2) < 1e-6 and math.abs(azimuth - math.pi) < 1e-5)
      assert(tolua.iskindof(orbit, "cc.ActionCamera"))
    )"));
    // A non-number coordinate raises the binding's error.
    EXPECT_TRUE(raises("orbit:sphericalRadius(1, 'a', 2)", "error in function 'lua_engine_OrbitCamera_sphericalRadius'."));
}
