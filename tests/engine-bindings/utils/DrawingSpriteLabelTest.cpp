// DrawNode shapes, sprites and polygon information, labels, asynchronous
// textures, cameras and batch-node descendants, from Lua.
#include <chrono>
#include <string>
#include <thread>

#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/text/SystemFonts.h"
#include "engine/scene/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/LuaStack.h"
#include "support/Deadline.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "tests/engine-bindings/utils/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::countLines;
using utils_tests::UtilsBindingTest;

namespace {

// Fetches a Lua global as a DrawNode pointer, or null when tolua cannot convert it, and pops it so
// the Lua stack is left as it was found.
engine::DrawNode* drawNodeOf(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    auto* node = static_cast<engine::DrawNode*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return node;
}

}  // namespace

// Each of the seven draw calls appends one command. The test reads the stored commands back to see
// that point tables, counts, colours and numbers were converted.
TEST_F(UtilsBindingTest, DrawNodeDrawsFromPointTables) {
    ASSERT_TRUE(host.run(R"(
      d = cc.DrawNode:create()
      local square = {{x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 1}, {x = 0, y = 1}}
      local red = {r = 1, g = 0, b = 0, a = 1}
      local blue = {r = 0, g = 0, b = 1, a = 1}
      d:drawPolygon(square, 4, red, 2, blue)
      d:drawSolidPoly(square, 3, red)
      d:drawPoly(square, 4, false, blue)
      d:drawPoints(square, 2, red)
      d:drawPoints(square, 4, 5, blue)
      d:drawCardinalSpline(square, 0.2, 10, red)
      d:drawCatmullRom(square, 8, blue)
    )"));
    engine::DrawNode* node = drawNodeOf(host.L(), "d");
    ASSERT_NE(node, nullptr);
    const auto& commands = node->getDrawCommands();
    ASSERT_EQ(commands.size(), 7u);
    using Shape = engine::DrawNode::Shape;
    EXPECT_EQ(commands[0].shape, Shape::Polygon);
    EXPECT_EQ(commands[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(commands[0].borderWidth, 2.0f);
    EXPECT_FLOAT_EQ(commands[0].borderColor.b, 1.0f);
    // drawSolidPoly was given the four-point square with a count of 3, so only the first three
    // points are taken, and the third is (1, 1).
    EXPECT_EQ(commands[1].points.size(), 3u);
    EXPECT_FLOAT_EQ(commands[1].points[2].y, 1.0f);
    // drawPoly was called with closed set to false.
    EXPECT_FALSE(commands[2].closed);
    EXPECT_EQ(commands[3].points.size(), 2u);
    // drawPoints takes (points, count, colour) or (points, count, size, colour); this second call
    // passes size 5.
    EXPECT_FLOAT_EQ(commands[4].pointSize, 5.0f);
    EXPECT_EQ(commands[4].shape, Shape::Points);
    // drawCardinalSpline's 0.2 and 10 land as the tension and the segment count.
    EXPECT_FLOAT_EQ(commands[5].tension, 0.2f);
    EXPECT_EQ(commands[5].segments, 10u);
    EXPECT_EQ(commands[6].shape, Shape::CatmullRom);
    EXPECT_EQ(commands[6].points.size(), 4u);
}

// Each call has a wrong argument count, a malformed point, a point count beyond the table or a
// receiver of the wrong class, and each must raise its own message.
TEST_F(UtilsBindingTest, DrawNodeArgumentErrors) {
    ASSERT_TRUE(host.run("d = cc.DrawNode:create() red = {r = 1, g = 0, b = 0, a = 1}"));
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"d:drawSolidPoly({{x = 0, y = 0}}, 0, red)", "cc.DrawNode:drawSolidPoly has wrong number of arguments: 3, was expecting 3 \n"},
        {"d:drawSolidPoly({{x = 0, y = 0}, 5}, 2, red)", "error in function 'lua_engine_DrawNode_drawSolidPoly'."},
        // More points asked for than the table holds: an error, never a read past it.
        {"d:drawPoly({{x = 0, y = 0}}, 3, true, red)", "error in function 'lua_engine_DrawNode_drawPoly'."},
        {"d:drawPolygon({}, 1, red, 1)", "cc.DrawNode:drawPolygon has wrong number of arguments: 4, was expecting 5\n"},
        {"d:drawPolygon({{x = 0, y = 0}}, 1, red, 'w', red)", "error in function 'tolua_engine_DrawNode_drawPolygon'."},
        {"d:drawPoints({}, 1)", "cc.DrawNode:drawPoints has wrong number of arguments: 2, was expecting 3 \n"},
        {"d:drawCatmullRom({})", "cc.DrawNode:drawCatmullRom has wrong number of arguments: 1, was expecting 3 \n"},
        {"cc.DrawNode.drawPoly(cc.Node:create(), {}, 1, true, red)", "error in function 'lua_engine_DrawNode_drawPoly'."},
    };
    for (const Case& c : cases) EXPECT_TRUE(raises(c.code, c.message));
    // No failing call left a command, so the arguments are checked before anything is drawn.
    EXPECT_TRUE(drawNodeOf(host.L(), "d")->getDrawCommands().empty());
}

// A point count far beyond the table is refused before anything is made for
// it (3e8 points would take 2.4 GB and seconds before the type error).
TEST_F(UtilsBindingTest, HugePointCountsAreRefusedAtOnce) {
    // Three points and a requested count of 3e8: each call must fail fast instead of first making
    // room for that many points.
    ASSERT_TRUE(host.run("d = cc.DrawNode:create() red = {r = 1, g = 0, b = 0, a = 1}\n"
                         "pts = {{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}"));
    const char* calls[] = {
        "d:drawSolidPoly(pts, 3e8, red)",
        "d:drawPoly(pts, 3e8, true, red)",
        "d:drawPoints(pts, 3e8, red)",
        "d:drawPolygon(pts, 3e8, red, 1, red)",
    };
    // Timed per call; half a second is far below what building 3e8 points would take.
    for (const char* code : calls) {
        const auto start = std::chrono::steady_clock::now();
        std::string message = host.runExpectingError(code);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(message.find("error in function"), std::string::npos) << code << " -> " << message;
        EXPECT_LT(seconds, 0.5) << code;
    }
    // As above, none of the refused calls reached the node.
    EXPECT_TRUE(drawNodeOf(host.L(), "d")->getDrawCommands().empty());
}

// Sprites are made with no file, a file, a missing file and a file with a rect. Then PolygonInfo
// comes from AutoPolygon, its fields are read and written from Lua, and it is fed back to Sprite.
TEST_F(UtilsBindingTest, SpritesFromFilesAndPolygons) {
    TempDir dir;
    // An 8 by 8 solid blue PNG, so the sprite and polygon calls have a real image to load.
    std::string image = testing_support::writeSolidPng(dir.file("hero.png"), 8, 8, {0, 0, 255, 255});
    host.run("image = '" + image + "'");
    ASSERT_TRUE(host.run(R"(
      assert(tolua.type(cc.Sprite:create()) == "cc.Sprite")
      assert(tolua.type(cc.Sprite:create(image)) == "cc.Sprite")
      assert(cc.Sprite:create(image .. ".missing") == nil)
      local s = cc.Sprite:create(image, {x = 1, y = 2, width = 3, height = 4})
      assert(s)
      -- polygon information: file name only uses the whole image and the default tracing
      info = cc.AutoPolygon:generatePolygon(image)
      assert(tolua.type(info) == "cc.PolygonInfo" and info.filename == image)
      local r = info.rect
      assert(r.x == 0 and r.width == 0)
      info.rect = {x = 5, y = 6, width = 7, height = 8}
      assert(info.rect.width == 7 and info.rect.y == 6)
      info.filename = "other.png"
      assert(info.filename == "other.png")
      info.filename = image
      local p = cc.Sprite:create(info)
      assert(tolua.type(p) == "cc.Sprite")
      assert(p:initWithPolygon(info) == true)
      assert(p:setPolygonInfo(info) == p)
    )"));
    // lastGenerateCall records the arguments of the latest generatePolygon call. With only a file
    // name they are a zero rect, epsilon 2 and threshold 0.05.
    const auto& call = engine::AutoPolygon::lastGenerateCall();
    EXPECT_EQ(call.filename, image);
    EXPECT_TRUE(call.rect.equals(engine::Rect::ZERO));
    EXPECT_FLOAT_EQ(call.epsilon, 2.0f);
    EXPECT_FLOAT_EQ(call.threshold, 0.05f);
    // An explicit rect, epsilon and threshold replace those defaults.
    ASSERT_TRUE(host.run("cc.AutoPolygon:generatePolygon(image, {x = 0, y = 0, width = 2, height = 2}, 1.5, 0.25)"));
    EXPECT_FLOAT_EQ(engine::AutoPolygon::lastGenerateCall().epsilon, 1.5f);
    EXPECT_FLOAT_EQ(engine::AutoPolygon::lastGenerateCall().threshold, 0.25f);

    // nil polygon information: the warning, and no engine call on nothing.
    host.log().clear();
    // With nil info, initWithPolygon returns false and setPolygonInfo still returns the sprite for
    // chaining; each call logs one warning.
    ASSERT_TRUE(host.run("s = cc.Sprite:create() ok = s:initWithPolygon(nil) same = s:setPolygonInfo(nil) == s"));
    EXPECT_EQ(host.eval("ok"), "false");
    EXPECT_EQ(host.eval("same"), "true");
    EXPECT_EQ(countLines(host.log(), "Warning: cc.Sprite:initWithPolygon argument 2 is invalid native object(nullptr)"), 1u);
    EXPECT_EQ(countLines(host.log(), "Warning: cc.Sprite:setPolygonInfo argument 2 is invalid native object(nullptr)"), 1u);
    // A nil file name gives nil rather than an empty sprite.
    EXPECT_EQ(host.eval("cc.Sprite:create(nil)"), "nil");

    EXPECT_TRUE(raises("cc.Sprite:create(1, 2, 3)", "cc.Sprite:create has wrong number of arguments: 3, was expecting 2"));
    EXPECT_TRUE(raises("cc.Sprite:create({})", "cc.Sprite:create has wrong number of arguments: 1, was expecting 2"));
    EXPECT_TRUE(raises("s:initWithPolygon(5)", "invalid arguments in function 'lua_engine_Sprite_initWithPolygon'"));
    EXPECT_TRUE(raises("cc.AutoPolygon:generatePolygon({})", "invalid arguments in function 'lua_engine_AutoPolygon_generatePolygon'"));
    EXPECT_TRUE(raises("cc.AutoPolygon:generatePolygon()", "cc.AutoPolygon:generatePolygon has wrong number of arguments: 0, was expecting 1\n "));
    EXPECT_TRUE(raises("info.rect = 5", "error in function 'lua_engine_set_PolygonInfo_rect'."));
    // Lua owns the polygon information: collecting it deletes the copy.
    ASSERT_TRUE(host.run("info = nil collectgarbage('collect')"));
}

// createWithTTF accepts the text first (text, font, size, then optional dimensions and alignments)
// or a config table first (config, text, then optional alignment and max line width).
TEST_F(UtilsBindingTest, LabelCreateWithTTFTakesBothForms) {
    // Labels need a font FreeType reads: the installed sans font.
    std::string font = engine::text::findSystemFont("DejaVu Sans").path;
    host.run("font = '" + font + "'");
    ASSERT_TRUE(host.run(R"(
      a = cc.Label:createWithTTF("hi", font, 20)
      b = cc.Label:createWithTTF("box", font, 18, {width = 100, height = 40}, 2, 1)
      c = cc.Label:createWithTTF({fontFilePath = font, fontSize = 30}, "cfg")
      d = cc.Label:createWithTTF({fontFilePath = font}, "cfg", 2, 300)
      assert(tolua.type(a) == "cc.Label" and b and c and d)
      assert(cc.Label:createWithTTF("x", font .. ".missing", 12) == nil)
    )"));
    // The same lookup as drawNodeOf, for a Label global.
    auto label = [this](const char* name) {
        lua_getglobal(host.L(), name);
        auto* l = static_cast<engine::Label*>(tolua_tousertype(host.L(), -1, nullptr));
        lua_pop(host.L(), 1);
        return l;
    };
    EXPECT_FLOAT_EQ(label("a")->getTTFConfig().fontSize, 20.0f);
    // The text-first form without alignment arguments leaves LEFT.
    EXPECT_EQ(label("a")->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_FLOAT_EQ(label("b")->getDimensions().width, 100.0f);
    // b's trailing 2 and 1 come out as RIGHT horizontally and CENTER vertically.
    EXPECT_EQ(label("b")->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(label("b")->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_EQ(label("c")->getString(), "cfg");
    EXPECT_FLOAT_EQ(label("c")->getTTFConfig().fontSize, 30.0f);
    EXPECT_EQ(label("c")->getHorizontalAlignment(), engine::TextHAlignment::CENTER);  // the form's default
    // d's 2 and 300 give RIGHT and a max line width of 300.
    EXPECT_EQ(label("d")->getMaxLineWidth(), 300);
    EXPECT_EQ(label("d")->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    // A config without the text is an error, not a label with no string.
    EXPECT_TRUE(raises("cc.Label:createWithTTF({fontFilePath = font})", "error in function 'lua_engine_Label_createWithTTF'."));
    EXPECT_TRUE(raises("cc.Label:createWithTTF()", "cc.Label:createWithTTF has wrong number of arguments: 0, was expecting 2\n "));
}

// Each handler is called once, in a later frame, with the texture, or with nil for a missing file.
// This holds even when the request came from a coroutine that is gone by then, and afterwards no
// Lua function is kept.
TEST_F(UtilsBindingTest, AddImageAsyncCallsItsHandlerOnceInALaterFrame) {
    TempDir dir;
    std::string image = testing_support::writeSolidPng(dir.file("tex.png"), 2, 2, {255, 0, 0, 255});
    setGlobal("cache", engine::TextureCache::getInstance(), "cc.TextureCache");
    ASSERT_TRUE(host.run("calls = 0 cache:addImageAsync('" + image +
                         "', function(t) calls = calls + 1 kind = tolua.type(t) end)"
                         "cache:addImageAsync('" + dir.file("missing.png") +
                         "', function(t) missing = (t == nil) end)"
                         // Asked inside a coroutine: the answer comes after the coroutine is gone.
                         "coroutine.wrap(function() cache:addImageAsync('" + image +
                         "', function(t) fromCoroutine = tolua.type(t) end) end)() collectgarbage()"));
    // Nothing is called during addImageAsync itself.
    EXPECT_EQ(host.eval("calls"), "0");
    // The worker decodes while frames go on; wait for the answer with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::seconds(10));
    // Steps frames until all three handlers have answered or the deadline passes; the sleep gives
    // the decoding worker time between frames.
    while ((host.eval("calls") == "0" || host.eval("missing") == "nil" || host.eval("fromCoroutine") == "nil") &&
           std::chrono::steady_clock::now() < deadline) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Two more frames, so a second call of any handler would show in the count.
    host.step(2);
    EXPECT_EQ(host.eval("calls"), "1");
    EXPECT_EQ(host.eval("kind"), "cc.Texture2D");
    EXPECT_EQ(host.eval("missing"), "true");
    EXPECT_EQ(host.eval("fromCoroutine"), "cc.Texture2D");
    // The handler id is released after its one call.
    EXPECT_EQ(utils_tests::keptFunctionCount(host.L()), 0);
    EXPECT_TRUE(raises("cache:addImageAsync('x')", "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 2\n"));
    EXPECT_TRUE(raises("cache:addImageAsync('x', 5)", "error in function 'lua_engine_TextureCache_addImageAsync'."));
    // The cache is a process-wide object: leave none behind for the next test.
    ASSERT_TRUE(host.run("cache = nil"));
    // Destroying the process-wide cache keeps its textures and pending work out of later tests.
    engine::TextureCache::destroyInstance();
}

// unproject returns a point table. With the identity view-projection, (100, 50) in a 200 by 100
// viewport maps to the origin and (200, 0) maps to (1, 1), with screen y 0 at the top.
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
    EXPECT_TRUE(raises("cam:unproject(5)", "invalid arguments in function 'lua_engine_Camera_unproject'"));

    setGlobal("orbit", engine::OrbitCamera::create(1, 10, 0, 90, 0, 180, 0), "cc.OrbitCamera");
    // sphericalRadius hands three values back to Lua, the radius and two angles; they are compared
    // against math.pi, so the angles are in radians.
    ASSERT_TRUE(host.run(R"(
      local r, zenith, azimuth = orbit:sphericalRadius(0, 0, 0)
      assert(r == 10 and math.abs(zenith - math.pi / 2) < 1e-6 and math.abs(azimuth - math.pi) < 1e-5)
      assert(tolua.iskindof(orbit, "cc.ActionCamera"))
    )"));
    EXPECT_TRUE(raises("orbit:sphericalRadius(1, 'a', 2)", "error in function 'lua_engine_OrbitCamera_sphericalRadius'."));
}

// getDescendants lists sprites at any depth in child order and skips the plain Node, so a comes
// before its own child b.
TEST_F(UtilsBindingTest, BatchNodeListsItsSpriteDescendants) {
    ASSERT_TRUE(host.run(R"(
      batch = cc.SpriteBatchNode:create()
      local a, b = cc.Sprite:create(), cc.Sprite:create()
      batch:addChild(a)
      batch:addChild(cc.Node:create())
      a:addChild(b)
      local list = batch:getDescendants()
      assert(#list == 2 and list[1] == a and list[2] == b)
      assert(tolua.type(list[2]) == "cc.Sprite")
    )"));
    EXPECT_TRUE(raises("batch:getDescendants(1)", "cc.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting 0 \n"));
    // The sprites die with their batch node (no reference is left behind).
    ASSERT_TRUE(host.run("s = batch:getDescendants()[1] batch:removeAllChildren()"));
    // After one frame the sprite is destroyed, which shows that neither the returned list nor the
    // global s held a reference of its own.
    host.step(1);
    EXPECT_EQ(host.eval("tolua.isnull(s)"), "true");
}
