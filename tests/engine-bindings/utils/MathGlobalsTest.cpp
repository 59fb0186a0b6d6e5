// The math globals and cc.utils, driven from Lua as scripts use them.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Utils.h"
#include "src/engine-bindings/deprecated/DeprecatedBindings.h"
#include "src/engine-bindings/tmx/TmxBindings.h"
#include "src/engine-bindings/utils/UtilsRegistrations.h"
#include "support/LuaTestHost.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::LuaTest;

namespace {

// Compares matrices and vectors with a tolerance, in Lua.
const char* kHelpers = R"(
function near(a, b) return math.abs(a - b) < 1e-4 end
function sameArray(a, b)
  if #a ~= #b then return false end
  for i = 1, #a do if not near(a[i], b[i]) then return false end end
  return true
end
IDENTITY = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}
)";

}  // namespace

// Each mat4_ function must return a new table and leave its argument unchanged. A call with the
// wrong number of arguments must return no values (select('#') is 0) rather than raise an error.
// For example, translating IDENTITY by (1, 2, 3) puts 1, 2 and 3 at indices 13 to 15, and
// createTranslation must give the same sixteen numbers.
TEST_F(LuaTest, MatrixFunctionsComputeNewTables) {
    // The helper chunk defines near, sameArray and IDENTITY as globals in the host's state, which
    // the next script relies on. If either chunk fails, run returns false and the ASSERT stops the
    // test.
    ASSERT_TRUE(host.run(kHelpers));
    ASSERT_TRUE(host.run(R"(
      local m = {2,0,0,0, 0,4,0,0, 0,0,8,0, 1,2,3,1}
      local copy = {unpack(m)}
      -- identity: a new table, the argument untouched; other counts give nothing
      local id = mat4_setIdentity(m)
      assert(sameArray(id, IDENTITY) and sameArray(m, copy) and id ~= m)
      assert(select('#', mat4_setIdentity(m, m)) == 0)
      -- inverse times the matrix is the identity
      assert(sameArray(mat4_multiply(m, mat4_getInversed(m)), IDENTITY))
      -- translate adds to the translation column
      local t = mat4_translate(IDENTITY, {x = 1, y = 2, z = 3})
      assert(near(t[13], 1) and near(t[14], 2) and near(t[15], 3))
      assert(select('#', mat4_translate(IDENTITY)) == 0)
      -- both forms of createTranslation agree; two numbers give nothing
      assert(sameArray(mat4_createTranslation(1, 2, 3), t))
      assert(sameArray(mat4_createTranslation({x = 1, y = 2, z = 3}), t))
      assert(select('#', mat4_createTranslation(1, 2)) == 0)
      -- a quarter turn about z, three ways
      local rz = mat4_createRotationZ(IDENTITY, math.pi / 2)
      assert(sameArray(mat4_createRotation({x = 0, y = 0, z = 1}, math.pi / 2), rz))
      local s = math.sqrt(0.5)
      assert(sameArray(mat4_createRotation({x = 0, y = 0, z = s, w = s}), rz))
      -- transforming: a 4-vector, or a point from five numbers
      local v = mat4_transformVector(rz, {x = 1, y = 0, z = 0, w = 1})
      assert(near(v.x, 0) and near(v.y, 1) and near(v.w, 1))
      local p = mat4_transformVector(t, 1, 1, 1, 1, {})
      assert(near(p.x, 2) and near(p.y, 3) and near(p.z, 4) and p.w == nil)
      assert(select('#', mat4_transformVector(t, 1, 1, 1)) == 0)
    )"));
}

// In mat4_decompose a table in a slot asks for that part and nil skips it, with scale, rotation
// and translation in that order. So (m, nil, {}, nil) yields only the rotation, and (m, {}, nil,
// {}) yields exactly two keys. A quarter turn about z is the quaternion z = w = sqrt(0.5), about
// 0.7071.
TEST_F(LuaTest, DecomposeReturnsOnlyTheChosenParts) {
    ASSERT_TRUE(host.run(kHelpers));
    ASSERT_TRUE(host.run(R"(
      local m = mat4_multiply(mat4_createTranslation(5, 6, 7), mat4_createRotationZ(IDENTITY, math.pi / 2))
      local r = mat4_decompose(m, nil, {}, nil)
      assert(r.scale == nil and r.translation == nil)
      local s = math.sqrt(0.5)
      assert(near(r.rotation.z, s) and near(r.rotation.w, s))
      r = mat4_decompose(m, {}, nil, {})
      assert(r.rotation == nil and near(r.scale.x, 1) and near(r.translation.x, 5) and near(r.translation.z, 7))
      local keys = 0
      for _ in pairs(r) do keys = keys + 1 end
      assert(keys == 2)
      assert(select('#', mat4_decompose(m)) == 0)
    )"));
}

// x cross y is +z and y cross x is -z; a third table argument still yields the product. The
// diagonals of the 2 x 2 square cross halfway along each, so s = t = 0.5. With only three points
// the call returns false, 0, 0.
TEST_F(LuaTest, VectorHelpers) {
    ASSERT_TRUE(host.run(kHelpers));
    ASSERT_TRUE(host.run(R"(
      local c = vec3_cross({x = 1, y = 0, z = 0}, {x = 0, y = 1, z = 0})
      assert(near(c.x, 0) and near(c.z, 1))
      c = vec3_cross({x = 0, y = 1, z = 0}, {x = 1, y = 0, z = 0}, {x = 9, y = 9, z = 9})
      assert(near(c.z, -1) and near(c.x, 0))
      assert(select('#', vec3_cross({x = 1})) == 0)
      local hit, s, t = vec2_isLineIntersect({x = 0, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}, {x = 2, y = 0})
      assert(hit == true and near(s, 0.5) and near(t, 0.5))
      hit, s, t = vec2_isLineIntersect({x = 0, y = 0}, {x = 1, y = 1}, {x = 0, y = 2})
      assert(hit == false and s == 0 and t == 0)
    )"));
}

// The same argument 42 is passed 2000 times. Every result must lie in [0, 1], and at least one
// must exceed 0.5, so the values cannot all sit in the lower half.
TEST_F(LuaTest, RandomStaysBetweenZeroAndOne) {
    ASSERT_TRUE(host.run(R"(
      local above = false
      for i = 1, 2000 do
        local r = cc_mathutils_random(42)
        assert(r >= 0 and r <= 1, r)
        if r > 0.5 then above = true end
      end
      assert(above)
    )"));
}

// The name expected in each message is the one the binding reports, which can differ from the Lua
// global. Some carry a tolua_engine_ prefix, and vec3_cross reports MathUtil_gcrossVec3.
TEST_F(LuaTest, MathTypeErrorsNameTheFunction) {
    struct Case {
        const char* call;
        const char* binding;
    } cases[] = {
        {"mat4_getInversed(1)", "mat4_getInversed"},
        {"mat4_multiply({}, 2)", "mat4_multiply"},
        {"mat4_setIdentity('x')", "tolua_engine_Mat4_setIdentity"},
        {"mat4_translate({}, 3)", "tolua_engine_Mat4_translate"},
        {"mat4_createRotationZ({}, {})", "tolua_engine_Mat4_createRotationZ"},
        {"mat4_createTranslation(1, 'a', 3)", "tolua_engine_Mat4_createTranslation"},
        {"mat4_createRotation(1)", "tolua_engine_Mat4_createRotation"},
        {"mat4_transformVector({}, 1)", "mat4_transformVector"},
        {"mat4_decompose({}, 5)", "mat4_decompose"},
        {"vec3_cross({}, 1)", "MathUtil_gcrossVec3"},
        {"vec2_isLineIntersect({}, {}, {}, 1)", "vec2_isLineIntersect"},
    };
    for (const Case& c : cases) {
        // runExpectingError returns the error text. The streamed call and message appear only when
        // the expectation fails.
        std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(std::string("error in function '") + c.binding + "'."), std::string::npos)
            << c.call << " -> " << message;
    }
}

// The three children are named item, other and item, so findChildren must return two. root is a
// global so the error chunks below, run separately, can still reach it.
TEST_F(LuaTest, FindChildIsAPlainCallAndFindChildrenAMethodCall) {
    ASSERT_TRUE(host.run(R"(
      root = cc.Node:create()
      for i = 1, 3 do
        local child = cc.Node:create()
        child:setName(i == 2 and "other" or "item")
        root:addChild(child)
      end
      local found = cc.utils.findChild(root, "item")
      assert(found and found:getName() == "item")
      assert(cc.utils.findChild(root, "missing") == nil)
      local all = cc.utils:findChildren(root, "item")
      assert(#all == 2 and all[1]:getName() == "item")
      assert(#cc.utils:findChildren(root, "missing") == 0)
    )"));
    // Calling findChildren with a dot, or findChild with a colon, shifts the arguments by one, and
    // each must fail naming its own binding.
    EXPECT_NE(host.runExpectingError("cc.utils.findChildren(root, 'item')")
                  .find("error in function 'tolua_engine_utils_findChildren'."),
              std::string::npos);
    EXPECT_NE(host.runExpectingError("cc.utils:findChild(root, 'item')")
                  .find("error in function 'tolua_engine_utils_findChild'."),
              std::string::npos);
}

TEST_F(LuaTest, CaptureScreenCallsItsHandlerOnceAfterTheNextFrame) {
    std::string written;
    auto previous = engine::utils::setScreenWriter([&written](const std::string& path) {
        written = path;
        return true;
    });
    ASSERT_TRUE(host.run(R"(
      calls = 0
      cc.utils:captureScreen(function(ok, path) calls = calls + 1; result = tostring(ok) .. " " .. path end, "shot.png")
    )"));
    // The handler is not called synchronously inside captureScreen: it waits for frames to be
    // stepped, so the count is still 0 straight after the script.
    EXPECT_EQ(host.eval("calls"), "0");
    host.step(3);
    // After three steps the handler has run exactly once, with ok true and the path the writer
    // received.
    EXPECT_EQ(host.eval("calls"), "1");
    EXPECT_EQ(host.eval("result"), "true " + written);
    EXPECT_NE(written.find("shot.png"), std::string::npos);
    // No Lua function stays referenced after the single call, so the handler is released once it
    // has run.
    EXPECT_EQ(utils_tests::keptFunctionCount(host.L()), 0);  // one capture, one call
    engine::utils::setScreenWriter(previous);

    // Without a frame buffer to read the capture reports failure.
    ASSERT_TRUE(host.run("cc.utils:captureScreen(function(ok) failed = not ok end, 'x.png')"));
    // Two steps are enough here for the failing capture to reach its handler.
    host.step(2);
    EXPECT_EQ(host.eval("failed"), "true");
    // A handler that is not a function is rejected at once with an error naming the binding.
    EXPECT_NE(host.runExpectingError("cc.utils:captureScreen('nofunction', 'x.png')")
                  .find("error in function 'tolua_engine_utils_captureScreen'."),
              std::string::npos);
}

// The fixture's start-up has already run every registration, so this test only inspects the
// result: the log has no Lua error and sample globals from the math, utils, deprecated and TMX
// registrations exist with the expected Lua types.
TEST_F(LuaTest, StartUpRegistersEverythingWithoutErrors) {
    EXPECT_FALSE(host.log().contains("[LUA ERROR]"));
    EXPECT_EQ(host.eval("type(cc.utils.captureScreen) .. type(mat4_multiply) .. type(cc_mathutils_random)"),
              "functionfunctionfunction");
    EXPECT_EQ(host.eval("type(CCArray) .. type(cc.LabelTTF) .. type(kmGLLoadMatrix)"), "tabletablefunction");
    EXPECT_EQ(host.eval("type(ccexp.TMXLayer.getTileGIDAt)"), "function");
    // Each registration function returns 0 when given a null state.
    EXPECT_EQ(registerUtilsModule(nullptr), 0);
    EXPECT_EQ(registerMathGlobals(nullptr), 0);
    EXPECT_EQ(registerDeprecatedClasses(nullptr), 0);
    EXPECT_EQ(registerDeprecatedMethods(nullptr), 0);
    EXPECT_EQ(registerTmxLayerManualMethods(nullptr), 0);
}
