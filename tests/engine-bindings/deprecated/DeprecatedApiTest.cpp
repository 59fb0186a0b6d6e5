// The earlier script API: value classes, CCArray, CCString, the kmGL globals
// and the old-name casts.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/GLMatrixStack.h"
#include "support/LuaTestHost.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::LuaTest;
using utils_tests::countLines;

namespace {

// Tests count the log lines that contain this notice, so its text must match the logged text
// exactly.
const char kPointNotice[] = "CCPoint will be not binded in lua,please use the lua's table instead";
const char kArrayNotice[] = "CCArray will be not binded in lua,please use the lua's table instead";

}  // namespace

// The value classes give plain Lua tables, not userdata. `same` checks keys both ways, so an extra
// or missing key fails, and calls with no arguments give all zeros.
TEST_F(LuaTest, ValueClassesReturnPlainTables) {
    ASSERT_TRUE(host.run(R"(
      local function same(t, expected)
        for k, v in pairs(expected) do if t[k] ~= v then return false end end
        for k in pairs(t) do if expected[k] == nil then return false end end
        return true
      end
      -- calling the class, new and new_local all give the same table
      for _, make in ipairs({CCPoint, CCPoint.new, CCPoint.new_local}) do
        local p = make == CCPoint and CCPoint(3, 4) or make(CCPoint, 3, 4)
        assert(type(p) == "table" and same(p, {x = 3, y = 4}))
      end
      assert(same(CCRect(1, 2, 3, 4), {x = 1, y = 2, width = 3, height = 4}))
      assert(same(CCSize:new(5, 6), {width = 5, height = 6}))
      assert(same(CCRect(), {x = 0, y = 0, width = 0, height = 0}))
      assert(same(CCSize(), {width = 0, height = 0}))
    )"));
    // Clearing the log makes each notice count below start from zero.
    host.log().clear();
    ASSERT_TRUE(host.run("p = CCPoint(3, 4)"));
    EXPECT_EQ(countLines(host.log(), kPointNotice), 1u);
    host.log().clear();
    // A non-number argument still gives a point of zeros, but this path writes the notice twice.
    ASSERT_TRUE(host.run("p = CCPoint('a')"));
    EXPECT_EQ(host.eval("p.x .. ',' .. p.y"), "0,0");
    EXPECT_EQ(countLines(host.log(), kPointNotice), 2u);
    // Called with a dot and a number in place of the class, new fails its argument check and
    // raises.
    EXPECT_NE(host.runExpectingError("CCPoint.new(5)").find("error in function 'new'."), std::string::npos);
}

// Indices start at 0. insertObject(c, 1) gives the order a, c, b, and exchangeObjectAtIndex(0, 2)
// turns it into b, c, a. reverseObjects gives a, c, b. Removing index 0 and then c leaves only b.
// A node that is not in the array gives the index 4294967295, and an index past the end gives nil.
TEST_F(LuaTest, CCArrayHoldsEngineObjects) {
    ASSERT_TRUE(host.run(R"(
      local a, b, c = cc.Node:create(), cc.Node:create(), cc.Node:create()
      local arr = CCArray:create()
      arr:addObject(a)
      arr:addObject(b)
      arr:insertObject(c, 1)
      assert(arr:count() == 3)
      assert(arr:objectAtIndex(1) == c and arr:lastObject() == b)
      assert(tolua.type(arr:objectAtIndex(0)) == "cc.Node")
      assert(arr:indexOfObject(b) == 2 and arr:containsObject(a))
      assert(arr:indexOfObject(cc.Node:create()) == 4294967295)
      assert(arr:objectAtIndex(99) == nil)
      local copy = CCArray:createWithArray(arr)
      assert(tolua.type(copy) == "CCArray" and copy:isEqualToArray(arr))
      arr:exchangeObjectAtIndex(0, 2)
      assert(arr:objectAtIndex(0) == b and not copy:isEqualToArray(arr))
      arr:reverseObjects()
      assert(arr:objectAtIndex(0) == a)
      arr:removeObjectAtIndex(0)
      arr:removeObject(c)
      assert(arr:count() == 1 and arr:objectAtIndex(0) == b)
      arr:replaceObjectAtIndex(0, a)
      assert(arr:objectAtIndex(0) == a)
      arr:removeAllObjects()
      assert(arr:count() == 0 and arr:lastObject() == nil)
      assert(CCArray:createWithObject(a):count() == 1)
      assert(CCArray:createWithCapacity(8):capacity() >= 8)
    )"));
    host.log().clear();
    ASSERT_TRUE(host.run("local arr = CCArray:create() host_cap = arr:capacity()"));
    EXPECT_EQ(countLines(host.log(), kArrayNotice), 1u);  // create writes one, capacity none
    host.log().clear();
    // count writes the notice too, so create plus count gives two lines.
    ASSERT_TRUE(host.run("local arr = CCArray:create() local n = arr:count()"));
    EXPECT_EQ(countLines(host.log(), kArrayNotice), 2u);
}

// Each case passes a wrong type, a wrong self, or an extra or missing argument, and each must
// raise an error that names the called function.
TEST_F(LuaTest, CCArrayAndCCStringErrors) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"CCArray:create():objectAtIndex('x')", "error in function 'objectAtIndex'."},
        {"CCArray:create():addObject(1)", "error in function 'addObject'."},
        {"CCArray.count(cc.Node:create())", "error in function 'count'."},
        {"CCArray:create():count(1)", "error in function 'count'."},
        {"CCString:create({})", "error in function 'create'."},
        {"CCString:create('a'):compare()", "error in function 'compare'."},
    };
    for (const Case& c : cases) {
        // The case's code goes into the failure message, so the failing call can be seen.
        EXPECT_NE(host.runExpectingError(c.code).find(c.message), std::string::npos) << c.code;
    }
}

// "42.5" reads as 42 for intValue and as 42.5 for the float and double readers. compare orders by
// text: "42.5" against "5" is negative because '4' comes before '5'. createWithData keeps 3 bytes
// of "abcdef" but only the 2 bytes that "ab" holds.
TEST_F(LuaTest, CCStringReadsItsText) {
    ASSERT_TRUE(host.run(R"(
      local s = CCString:create("42.5")
      assert(tolua.type(s) == "CCString")
      assert(s:intValue() == 42 and s:floatValue() == 42.5 and s:doubleValue() == 42.5)
      assert(s:getCString() == "42.5" and s:length() == 4 and s:boolValue())
      assert(not CCString:create("0"):boolValue())
      assert(s:compare("42.5") == 0 and s:compare("5") < 0)
      assert(s:isEqual(CCString:create("42.5")) and not s:isEqual(CCString:create("4")))
      assert(not s:isEqual(cc.Node:create()))
      -- createWithData takes that many bytes and never more than it was given
      assert(CCString:createWithData("abcdef", 3):getCString() == "abc")
      assert(CCString:createWithData("ab", 1000):length() == 2)
    )"));
}

TEST_F(LuaTest, KmGLGlobalsDriveTheMatrixStack) {
    // Resetting first makes the depth start at 1, so one push gives 2. Translating by (1, 2, 3)
    // puts the y offset 2 in element 13.
    engine::kmGLResetMatrixStack();
    ASSERT_TRUE(host.run("kmGLPushMatrix() kmGLTranslatef(1, 2, 3)"));
    EXPECT_EQ(engine::kmGLStackDepth(), 2u);
    EXPECT_FLOAT_EQ(engine::kmGLCurrentMatrix().m[13], 2.0f);
    // Pop brings back the earlier matrix, so element 13 returns to 0.
    ASSERT_TRUE(host.run("kmGLPopMatrix()"));
    EXPECT_EQ(engine::kmGLStackDepth(), 1u);
    EXPECT_FLOAT_EQ(engine::kmGLCurrentMatrix().m[13], 0.0f);
    // A short table fills the first elements; the others stay as the default (identity).
    ASSERT_TRUE(host.run("kmGLLoadMatrix({2, 3, 4})"));
    const engine::Mat4& m = engine::kmGLCurrentMatrix();
    EXPECT_FLOAT_EQ(m.m[0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[2], 4.0f);
    // Element 5 lies past the three given values, so it keeps the identity's 1.
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);
    EXPECT_FLOAT_EQ(m.m[15], 1.0f);
    // The cases are an extra argument, two numbers where three are needed, a non-number element,
    // an extra argument after the table, and 17 elements, which gets its own message.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"kmGLPushMatrix(1)", "error in function 'kmGLPushMatrix'."},
        {"kmGLPopMatrix({})", "error in function 'kmGLPopMatrix'."},
        {"kmGLTranslatef(1, 2)", "error in function 'kmGLTranslatef'."},
        {"kmGLLoadMatrix({1, 'x'})", "error in function 'kmGLLoadMatrix'."},
        {"kmGLLoadMatrix({}, 1)", "error in function 'kmGLLoadMatrix'."},
        {"local t = {} for i = 1, 17 do t[i] = 0 end kmGLLoadMatrix(t)", "a matrix has 16 elements"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(host.runExpectingError(c.code).find(c.message), std::string::npos) << c.code;
    }
    // Resetting again keeps this test's matrices out of later tests.
    engine::kmGLResetMatrixStack();
}

// A bare class name still casts to cc.Node but logs the modular-name notice once. The "cc." form
// logs nothing, the old CC-prefixed name maps to cc.Node, and an unknown name gives nil.
TEST_F(LuaTest, CastUnderstandsOldClassNames) {
    const std::string modular = "Cast name Node doesn't include modular name which it belongs to,please add the modular name";
    ASSERT_TRUE(host.run("n = cc.Node:create() r = CCArray:createWithObject(n):objectAtIndex(0)"));
    host.log().clear();
    EXPECT_EQ(host.eval("tolua.type(tolua.cast(r, 'Node'))"), "cc.Node");
    EXPECT_EQ(countLines(host.log(), modular), 1u);
    host.log().clear();
    EXPECT_EQ(host.eval("tolua.type(tolua.cast(r, 'cc.Node'))"), "cc.Node");
    EXPECT_EQ(countLines(host.log(), modular), 0u);
    // The old prefixed form maps to today's class; an unknown one gives nil.
    EXPECT_EQ(host.eval("tolua.type(tolua.cast(r, 'CCNode'))"), "cc.Node");
    EXPECT_EQ(host.eval("tolua.cast(r, 'CCNoSuchThing')"), "nil");
    // Kept old names go to the runtime's cast unchanged.
    ASSERT_TRUE(host.run("s = CCString:create('x')"));
    host.log().clear();
    EXPECT_EQ(host.eval("tolua.cast(s, 'CCString'):getCString()"), "x");
    // No "Cast name" line of any kind is logged for a kept old name.
    EXPECT_EQ(countLines(host.log(), "Cast name"), 0u);
}
