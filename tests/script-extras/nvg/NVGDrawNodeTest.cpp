// The vector-drawing nodes from Lua: the stored shapes, the argument errors,
// the array functions, what a frame adds to the vector path, and one real
// GL drawing under a private X server.
#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/view/GLViewImpl.h"
#include "script-extras/ExtrasFixture.h"
#include "src/script-extras/nvg/NVGDrawNode.h"
#include "support/PrivateGLWindow.h"

using engine::extension::NVGDrawNode;

namespace {

// Each test starts with a fresh running scene and a new NVGDrawNode held in the Lua global `node`.
// The C++ side reads that node back through the global, so a test that reassigns `node` in Lua
// also changes what node() returns.
class NVGDrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The extras are registered before any Lua code runs, so that cc.NVGDrawNode and
        // cc.NVGNode exist when the script below asks for them.
        registerScriptExtras();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        // The step comes between runWithScene and the Lua code, which reads the running scene back
        // into the global `scene` that drawFrame later adds nodes to.
        host.step();
        host.run("scene = cc.Director:getInstance():getRunningScene()\n"
                 "node = cc.NVGDrawNode:create()\n");
    }
    NVGDrawNode* node() {
        // The global is pushed, converted with a nullptr default, and popped again, so the Lua
        // stack is left as it was. Anything that is not a usertype gives nullptr.
        lua_getglobal(host.L(), "node");
        auto* n = static_cast<NVGDrawNode*>(tolua_tousertype(host.L(), -1, nullptr));
        lua_pop(host.L(), 1);
        return n;
    }
    /// The vector context's path and paint calls of the last frame, one string each.
    static std::string frameCalls() {
        // This builds one string for the whole frame, such as "moveTo(0,96) stroke(0,0,0,1) ".
        // Every call ends in ") ", so every expected string in the tests ends with a space.
        std::string out;
        for (const auto& call : engine::extension::sharedVectorContext()->calls()) {
            out += call.name + "(";
            // fmt returns a std::string, so the const char* separator can be added to it. A comma
            // goes before every value but the first.
            for (size_t i = 0; i < call.values.size(); ++i) out += (i ? "," : "") + fmt(call.values[i]);
            out += ") ";
        }
        return out;
    }
    static std::string fmt(float v) {
        char buffer[32];
        // %g keeps six significant digits and drops trailing zeros, so 96.0 prints as "96" and
        // pi/2 as "1.5708", the forms the expected strings use.
        snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    /// Draws the node once in the running scene.
    std::string drawFrame() {
        // The parent check lets drawFrame be called again on the same node without adding it to
        // the scene a second time.
        host.run("if not node:getParent() then scene:addChild(node) end");
        // The step draws one frame. frameCalls then reads only the calls the shared vector context
        // recorded for that frame.
        host.step();
        return frameCalls();
    }

    // Members are destroyed in reverse order of declaration, so the backend outlives the host.
    engine::RecordingRenderBackend backend;  // first: the host's last drain may still draw
    testing_support::LuaTestHost host;
};

TEST_F(NVGDrawNodeTest, ClassesAndInitialState) {
    EXPECT_EQ(host.eval("tolua.type(node)"), "cc.NVGDrawNode");
    EXPECT_EQ(host.eval("tolua.iskindof(node, 'cc.NVGNode') and tolua.iskindof(node, 'cc.Node')"), "true");
    EXPECT_EQ(host.eval("type(cc.NVGNode)"), "table");
    for (const char* f : {"drawPoints", "drawPolygon", "drawSolidPolygon", "setPoints", "drawArc", "setOpacityf"})
        EXPECT_EQ(host.eval(std::string("type(node.") + f + ")"), "function") << f;
    NVGDrawNode* n = node();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getKind(), 0);
    // The default line alpha is 255 on the scale where every colour set from Lua uses 0 .. 1. A
    // frame of a cleared node shows it reaching stroke as 255.
    EXPECT_EQ(n->getLineColor().a, 255);
    // A negative alpha marks a colour as unset. Shapes whose fill alpha is -1 emit no fill() in a
    // frame, and a line alpha of -1 drops the stroke().
    EXPECT_LT(n->getFillColor().a, 0);
    EXPECT_EQ(n->getArcDirection(), 1);
    EXPECT_FALSE(n->isFill());
}

// The state expected on a fresh node after one Lua snippet runs. Points and rects are flattened so
// that whole vectors can be compared.
struct ShapeCase {
    const char* code;
    int kind;
    std::vector<float> points;  // x, y pairs
    std::vector<float> rects;   // x, y, w, h
    float lineAlpha;
    float fillAlpha;
    bool fill;
    bool closed;
};

TEST_F(NVGDrawNodeTest, DrawingFunctionsStoreTheirShape) {
    // Worked cases: drawRect from two corners (1,2) and (11,22) stores origin (1,2) and size 10 x
    // 20. The four-corner form keeps the first and third corners. The solid shapes keep the
    // default line alpha 255. clear() resets kind, points and fill alpha but leaves the fill flag
    // true. setOpacityf(0.25) sets both alphas. setPoints replaces the points without changing
    // kind 5, and addPoint appends one.
    const ShapeCase cases[] = {
        {"node:drawPoint({x=1,y=2}, {r=1,g=0,b=0,a=0.5})", 1, {1, 2}, {}, 0.5f, -1, false, false},
        {"node:drawLine({x=0,y=0}, {x=100,y=0}, {r=0,g=0,b=0,a=1})", 2, {0, 0, 100, 0}, {}, 1, -1, false, false},
        {"node:drawPolygon({{x=0,y=0},{x=5,y=0},{x=5,y=5}}, 3, true, {r=0,g=0,b=0,a=0.3})", 2, {0, 0, 5, 0, 5, 5}, {},
         0.3f, -1, false, true},
        {"node:drawSolidPolygon({{x=0,y=0},{x=5,y=0},{x=5,y=5}}, 3, {r=0,g=1,b=0,a=0.7})", 2, {0, 0, 5, 0, 5, 5}, {},
         255, 0.7f, true, true},
        {"node:drawRect({x=10,y=10,width=50,height=20}, {r=0,g=0,b=0,a=0.4})", 3, {}, {10, 10, 50, 20}, 0.4f, -1,
         false, false},
        {"node:drawRect({x=1,y=2}, {x=11,y=22}, {r=0,g=0,b=0,a=1})", 3, {}, {1, 2, 10, 20}, 1, -1, false, false},
        {"node:drawRect({x=1,y=2}, {x=0,y=0}, {x=11,y=22}, {x=0,y=0}, {r=0,g=0,b=0,a=1})", 3, {}, {1, 2, 10, 20}, 1,
         -1, false, false},
        {"node:drawSolidRect({x=1,y=2}, {x=4,y=6}, {r=0,g=0,b=1,a=0.6})", 3, {}, {1, 2, 3, 4}, 255, 0.6f, true, false},
        {"node:drawCircle({x=3,y=4}, 7, {r=0,g=0,b=0,a=0.2})", 4, {3, 4}, {}, 0.2f, -1, false, false},
        {"node:drawCircle({x=3,y=4}, 7, 0, 16, true, 1, 1, {r=0,g=0,b=0,a=0.2})", 4, {3, 4}, {}, 0.2f, -1, false,
         false},
        {"node:drawDot({x=3,y=4}, 7, {r=0,g=0,b=0,a=0.9})", 4, {3, 4}, {}, 0.9f, 0.9f, true, false},
        {"node:drawQuadBezier({x=0,y=0}, {x=1,y=1}, {x=2,y=0}, {r=0,g=0,b=0,a=1})", 5, {0, 0, 1, 1, 2, 0}, {}, 1, -1,
         false, false},
        {"node:drawCubicBezier({x=0,y=0}, {x=1,y=1}, {x=2,y=1}, {x=3,y=0}, {r=0,g=0,b=0,a=1})", 5,
         {0, 0, 1, 1, 2, 1, 3, 0}, {}, 1, -1, false, false},
        {"node:drawPoints({{x=1,y=1},{x=2,y=2}}, 2, {r=0,g=0,b=0,a=1})", 1, {1, 1, 2, 2}, {}, 1, -1, false, false},
        {"node:drawDot({x=0,y=0}, 1, {r=0,g=0,b=0,a=1}) node:clear()", 0, {}, {}, 255, -1, true, false},
        {"node:drawCubicBezier({x=0,y=0}, {x=1,y=1}, {x=2,y=1}, {x=3,y=0}, {r=0,g=0,b=0,a=1})"
         " node:setPoints({{x=9,y=9},{x=8,y=8},{x=7,y=7}}, 3)",
         5, {9, 9, 8, 8, 7, 7}, {}, 1, -1, false, false},
        {"node:drawLine({x=0,y=0}, {x=1,y=0}, {r=0,g=0,b=0,a=1}) node:addPoint({x=2,y=3})", 2, {0, 0, 1, 0, 2, 3}, {},
         1, -1, false, false},
        {"node:drawDot({x=0,y=0}, 1, {r=0,g=0,b=0,a=1}) node:setOpacityf(0.25)", 4, {0, 0}, {}, 0.25f, 0.25f, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case creates a new node, so nothing carries over from the previous case. node()
        // then reads the reassigned global.
        ASSERT_TRUE(host.run("node = cc.NVGDrawNode:create() " + std::string(c.code)));
        NVGDrawNode* n = node();
        EXPECT_EQ(n->getKind(), c.kind);
        std::vector<float> points;
        for (const auto& p : n->getPoints()) points.insert(points.end(), {p.x, p.y});
        EXPECT_EQ(points, c.points);
        std::vector<float> rects;
        for (const auto& r : n->getRects()) rects.insert(rects.end(), {r.origin.x, r.origin.y, r.size.width, r.size.height});
        EXPECT_EQ(rects, c.rects);
        // The alphas arrive from Lua numbers and are stored as floats, so they are compared within
        // float precision rather than exactly.
        EXPECT_FLOAT_EQ(n->getLineColor().a, c.lineAlpha);
        EXPECT_FLOAT_EQ(n->getFillColor().a, c.fillAlpha);
        EXPECT_EQ(n->isFill(), c.fill);
        EXPECT_EQ(n->isClosed(), c.closed);
    }
}

TEST_F(NVGDrawNodeTest, ArcAndParameters) {
    host.run("node:drawArc({x=5,y=6}, 10, 90, 180, 2, {r=0,g=0,b=0,a=1})");
    NVGDrawNode* n = node();
    EXPECT_EQ(n->getKind(), 6);
    // drawArc takes degrees and stores radians: 90 becomes pi/2 and 180 becomes pi.
    EXPECT_FLOAT_EQ(n->getArcStart(), 3.14159265f / 2);
    EXPECT_FLOAT_EQ(n->getArcEnd(), 3.14159265f);
    EXPECT_EQ(n->getArcDirection(), 2);
    EXPECT_EQ(n->getRadius(), 10);
    host.run("node:drawArc({x=5,y=6}, 10, 0, 90, 0, {r=0,g=0,b=0,a=1})");
    // A direction of 0 is not stored. It reads back as 1, the initial direction.
    EXPECT_EQ(n->getArcDirection(), 1);
    host.run("node:setLineWidth(3) node:setRadius(4) node:setFill(true) node:setFillColor({r=1,g=1,b=1,a=0.5})"
             " node:setColor({r=0.1,g=0.2,b=0.3,a=0.4})");
    EXPECT_EQ(n->getLineWidth(), 3);
    EXPECT_EQ(n->getRadius(), 4);
    EXPECT_TRUE(n->isFill());
    EXPECT_FLOAT_EQ(n->getFillColor().a, 0.5f);
    // setColor writes the line colour, as its green channel 0.2 shows. setLineColor then
    // overwrites the alpha.
    EXPECT_FLOAT_EQ(n->getLineColor().g, 0.2f);
    host.run("node:setLineColor({r=0,g=0,b=0,a=0.7})");
    EXPECT_FLOAT_EQ(n->getLineColor().a, 0.7f);
}

TEST_F(NVGDrawNodeTest, ArgumentErrorsOfTheGeneratedFunctions) {
    // Each text is matched as a substring of the raised error, so it must keep the binding's own
    // spacing and newline. The cases cover a wrong argument count, an argument of the wrong type,
    // and a `self` of the wrong class.
    const std::pair<const char*, const char*> cases[] = {
        {"node:drawLine({x=0,y=0}, {r=0,g=0,b=0,a=1})",
         "cc.NVGDrawNode:drawLine has wrong number of arguments: 2, was expecting 3 \n"},
        {"node:drawRect({x=0,y=0})", "cc.NVGDrawNode:drawRect has wrong number of arguments: 1, was expecting 5 \n"},
        {"node:drawCircle({x=0,y=0}, 1, 2, 3, {r=0,g=0,b=0,a=1})",
         "cc.NVGDrawNode:drawCircle has wrong number of arguments: 5, was expecting 8 \n"},
        {"cc.NVGDrawNode:create(1)", "cc.NVGDrawNode:create has wrong number of arguments: 1, was expecting 0\n "},
        {"node:clear(1)", "cc.NVGDrawNode:clear has wrong number of arguments: 1, was expecting 0 \n"},
        {"node:drawLine(1, {x=1,y=1}, {r=0,g=0,b=0,a=1})",
         "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_drawLine'"},
        {"node:setLineWidth('wide')", "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_setLineWidth'"},
        {"node:drawArc({x=0,y=0}, 1, 0, 90, 'cw', {r=0,g=0,b=0,a=1})",
         "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_drawArc'"},
        {"cc.NVGDrawNode.drawLine(cc.Node:create(), {x=0,y=0}, {x=1,y=1}, {r=0,g=0,b=0,a=1})",
         "error in function 'lua_engine_extension_nanovg_NVGDrawNode_drawLine'."},
        {"cc.NVGDrawNode.create(node)", "error in function 'lua_engine_extension_nanovg_NVGDrawNode_create'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::string message = host.runExpectingError(c.first);
        EXPECT_NE(message.find(c.second), std::string::npos) << message;
    }
    // A failed call leaves the shape as it was.
    EXPECT_EQ(node()->getKind(), 0);
}

TEST_F(NVGDrawNodeTest, ArrayFunctionsCountErrorsAreLoggedAndBadElementsRaise) {
    struct LogCase {
        const char* code;
        const char* line;
    } logged[] = {
        {"node:drawPoints({{x=1,y=1}}, 0, {r=0,g=0,b=0,a=1})",
         "cc.NVGDrawNode:drawPoints has wrong number of arguments: 3, was expecting 3"},
        {"node:drawPolygon({{x=1,y=1}}, 1, true)",
         "cc.NVGDrawNode:drawPolygon has wrong number of arguments: 3, was expecting 4"},
        {"node:drawSolidPolygon({{x=1,y=1}}, 0, {r=0,g=0,b=0,a=1})",
         "cc.NVGDrawNode:drawSolidPolygon has wrong number of arguments: 3, was expecting 3"},
        {"node:setPoints({{x=1,y=1}})", "cc.NVGDrawNode:setPoints has wrong number of arguments: 1, was expecting 2"},
    };
    // Count problems in the array functions are logged, not raised: run succeeds and the log holds
    // the binding's line, quoted exactly as it prints it.
    for (const auto& c : logged) {
        SCOPED_TRACE(c.code);
        // The log is cleared first, so contains() can only match the line written by this call.
        host.log().clear();
        ASSERT_TRUE(host.run(c.code));
        EXPECT_TRUE(host.log().contains(c.line));
    }
    // None of the logged calls reached the node, so its kind is still 0.
    EXPECT_EQ(node()->getKind(), 0);

    // Elements that are not points, a count that is not a number, an array that is not a table,
    // and a plain Node as `self` all raise a Lua error instead of logging.
    const std::pair<const char*, const char*> raised[] = {
        {"node:drawPoints({{x=1,y=1}, 5}, 2, {r=0,g=0,b=0,a=1})",
         "error in function 'tolua_engine_NVGDrawNode_drawPoints'."},
        // A count beyond the array stops at the first missing element.
        {"node:drawPolygon({{x=1,y=1}}, -1, true, {r=0,g=0,b=0,a=1})",
         "error in function 'tolua_engine_NVGDrawNode_drawPolygon'."},
        {"node:drawSolidPolygon({{x=1,y=1}}, 'one', {r=0,g=0,b=0,a=1})",
         "error in function 'tolua_engine_NVGDrawNode_drawSolidPolygon'."},
        {"node:setPoints(5, 1)", "error in function 'tolua_engine_NVGDrawNode_setPoints'."},
        {"cc.NVGDrawNode.drawPoints(cc.Node:create(), {{x=1,y=1}}, 1, {r=0,g=0,b=0,a=1})",
         "error in function 'tolua_engine_NVGDrawNode_drawPoints'."},
    };
    for (const auto& c : raised) {
        SCOPED_TRACE(c.first);
        std::string message = host.runExpectingError(c.first);
        EXPECT_NE(message.find(c.second), std::string::npos) << message;
    }
    // A colour that cannot be read: nothing is called.
    ASSERT_TRUE(host.run("node:drawPoints({{x=1,y=1}}, 1, 'red')"));
    EXPECT_EQ(node()->getKind(), 0);
    // Only the first `count` elements are taken.
    ASSERT_TRUE(host.run("node:drawPolygon({{x=1,y=1},{x=2,y=2},{x=3,y=3}}, 2, false, {r=0,g=0,b=0,a=1})"));
    EXPECT_EQ(node()->getPoints().size(), 2u);
}

TEST_F(NVGDrawNodeTest, CallsOnANodeThatIsGoneRaise) {
    ASSERT_TRUE(host.run("gone = cc.NVGDrawNode:create()"));
    host.step();  // the pool releases the node nobody holds
    // The generated clear checks its C++ object ('cobj'), while the hand-written array functions
    // check 'self'. Each message names its own function.
    const std::pair<const char*, const char*> cases[] = {
        {"gone:clear()", "invalid 'cobj' in function 'lua_engine_extension_nanovg_NVGDrawNode_clear'"},
        {"gone:drawPoints({{x=1,y=1}}, 1, {r=0,g=0,b=0,a=1})",
         "invalid 'self' in function 'tolua_engine_NVGDrawNode_drawPoints'"},
        {"gone:setPoints({{x=1,y=1}}, 1)", "invalid 'self' in function 'tolua_engine_NVGDrawNode_setPoints'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::string message = host.runExpectingError(c.first);
        EXPECT_NE(message.find(c.second), std::string::npos) << message;
    }
}

TEST_F(NVGDrawNodeTest, FrameAddsTheShapeInTopLeftCoordinatesAndPaints) {
    // The node keeps y pointing up, but the vector context gets y from the top, so each y becomes
    // H - y. A rect {10,10,50,20} has its top edge at y 30 and is emitted as rect(10, H - 30, 50,
    // 20).
    const float H = engine::Director::getInstance()->getWinSize().height;
    auto y = [&](float v) { return fmt(H - v); };
    // Worked cases: a line alpha of -1 leaves the fill without its stroke, and a half-alpha line
    // adds one. A cleared node still strokes with the default 0,0,0,255 but has no path. An arc
    // from 0 to 90 degrees is emitted as 1.5708 radians. Three points set on a curve node give a
    // moveTo and one quadTo.
    struct FrameCase {
        const char* code;
        std::string calls;
    } cases[] = {
        {"node:drawLine({x=0,y=0}, {x=100,y=0}, {r=0,g=0,b=0,a=1})",
         "moveTo(0," + y(0) + ") lineTo(100," + y(0) + ") stroke(0,0,0,1) "},
        {"node:drawRect({x=10,y=10,width=50,height=20}, {r=0,g=0,b=0,a=1})",
         "rect(10," + y(30) + ",50,20) stroke(0,0,0,1) "},
        {"node:drawSolidPolygon({{x=0,y=0},{x=4,y=0},{x=4,y=4}}, 3, {r=0,g=1,b=0,a=1})"
         " node:setLineColor({r=0,g=0,b=0,a=-1})",
         "moveTo(0," + y(0) + ") lineTo(4," + y(0) + ") lineTo(4," + y(4) + ") closePath() fill(0,1,0,1) "},
        {"node:drawSolidPolygon({{x=0,y=0},{x=4,y=0},{x=4,y=4}}, 3, {r=0,g=1,b=0,a=1})"
         " node:setLineColor({r=1,g=0,b=0,a=0.5})",
         "moveTo(0," + y(0) + ") lineTo(4," + y(0) + ") lineTo(4," + y(4) + ") closePath() fill(0,1,0,1) stroke(1,0,0,0.5) "},
        {"node:drawDot({x=1,y=1}, 2, {r=1,g=1,b=1,a=1}) node:clear()", "stroke(0,0,0,255) "},
        {"node:drawArc({x=5,y=5}, 3, 0, 90, 2, {r=0,g=0,b=0,a=1})",
         "arc(5," + y(5) + ",3,0,1.5708,2) stroke(0,0,0,1) "},
        {"node:drawCubicBezier({x=0,y=0}, {x=1,y=1}, {x=2,y=1}, {x=3,y=0}, {r=0,g=0,b=0,a=1})"
         " node:setPoints({{x=0,y=0},{x=1,y=1},{x=2,y=0}}, 3)",
         "moveTo(0," + y(0) + ") quadTo(1," + y(1) + ",2," + y(0) + ") stroke(0,0,0,1) "},
        {"node:drawQuadBezier({x=0,y=0}, {x=1,y=1}, {x=2,y=0}, {r=0,g=0,b=0,a=1}) node:addPoint({x=5,y=5})"
         " node:addPoint({x=6,y=6}) node:setLineWidth(2) node:setLineColor({r=0,g=0,b=0,a=-1})",
         "strokeWidth(2) stroke(0,0,0,255) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The previous case's node is removed before a new one is made, so only this case's node
        // draws and the recorded calls belong to it alone.
        ASSERT_TRUE(host.run("if node:getParent() then node:removeFromParent() end node = cc.NVGDrawNode:create() " +
                             std::string(c.code)));
        EXPECT_EQ(drawFrame(), c.calls);
    }
}

TEST_F(NVGDrawNodeTest, PositionedNodeIsTakenToWorldSpace) {
    auto* parent = engine::Node::create();
    parent->setPosition(20, 30);
    engine::Director::getInstance()->getRunningScene()->addChild(parent);
    host.run("node:drawCircle({x=1,y=2}, 5, {r=0,g=0,b=0,a=1})");
    // The Lua global still refers to the node, now a child of a parent at (20,30). Its circle
    // centre (1,2) is at (21,32) in world space and is emitted at (21, H - 32).
    parent->addChild(node());
    host.step();
    const float H = engine::Director::getInstance()->getWinSize().height;
    EXPECT_EQ(frameCalls(), "circle(21," + fmt(H - 32) + ",5) stroke(0,0,0,1) ");
}

// ---- a real GL frame ----

class NVGDrawNodeGLTest : public ::testing::Test {
protected:
    // One 64 x 64 window on the private X server serves the whole suite. It is made once and
    // deleted in TearDownTestSuite.
    static void SetUpTestSuite() { window = new testing_support::PrivateGLWindow("nvg-test", 64, 64); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    static std::array<int, 4> pixel(int x, int y) {
        // The buffer is zeroed, so a read that writes nothing yields 0,0,0,0. An alignment of 1
        // packs the single RGBA pixel without padding, and glReadPixels counts y from the bottom.
        unsigned char rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    static testing_support::PrivateGLWindow* window;
};
testing_support::PrivateGLWindow* NVGDrawNodeGLTest::window = nullptr;

TEST_F(NVGDrawNodeGLTest, FilledCircleCoversItsInsideOnly) {
    ASSERT_NE(window->view(), nullptr) << "no GL window on the private X server";
    {
        // The host lives in its own block, so it is destroyed at the block's end while the window
        // still exists.
        testing_support::LuaTestHost host;
        registerScriptExtras();
        // The Director gets the window's view before the scene runs, so its frames draw into this
        // window.
        engine::Director::getInstance()->setOpenGLView(window->view());
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        host.step();
        // The viewport matches the 64 x 64 window, and the buffer is cleared to opaque black, so
        // any red pixel below comes from the node's step.
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(host.run("local node = cc.NVGDrawNode:create()"
                             " node:drawSolidCircle({x=32,y=32}, 16, {r=1,g=0,b=0,a=1})"
                             " cc.Director:getInstance():getRunningScene():addChild(node)"));
        host.step();
        // (32,32) is the circle's centre. (4,4) lies about 39.6 pixels from it, far outside the
        // radius of 16.
        auto inside = pixel(32, 32);
        auto outside = pixel(4, 4);
        EXPECT_GT(inside[0], 200);
        EXPECT_LT(inside[1], 50);
        EXPECT_LT(outside[0], 50);
        // Off-centre but inside, to catch a flipped or shifted frame.
        EXPECT_GT(pixel(32, 44)[0], 200);
        // 20 pixels above the centre is 4 beyond the radius, while 44 lies 12 above it, inside. A
        // frame flipped or shifted vertically would swap the two results.
        EXPECT_LT(pixel(32, 52)[0], 50);
    }
}

}  // namespace
