// Console commands, whole files, user defaults, platform queries, touches,
// property files and tile maps, from Lua.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/scene/Console.h"
#include "engine/base/Properties.h"
#include "engine/events/Touch.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/view/Application.h"
#include "engine/view/GLView.h"
#include "support/FixedSizeView.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "support/TempDir.h"
#include "tests/engine-bindings/utils/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::UtilsBindingTest;

namespace {

// A fixed-size view that the test fills with touches directly, so getAllTouches has something to
// list without a platform window.
class TestView : public testing_support::FixedSizeView {
public:
    // The view holds a reference to each touch that is down.
    void press(engine::Touch* touch) {
        // A null entry is stored without a retain, leaving a gap that the binding must skip.
        if (touch) touch->retain();
        _touches.push_back(touch);
    }
};

// The smallest concrete Application: launching reports success and the lifecycle hooks do nothing,
// so one can live on the stack and be handed to Lua.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

// addCommand returns the console for chaining and keeps the help text, empty when absent. It
// stores the Lua function under a custom handler kind of the console.
TEST_F(UtilsBindingTest, ConsoleCommandsCallTheirLuaHandler) {
    engine::Console* console = engine::Console::create();
    setGlobal("console", console, "cc.Console");
    ASSERT_TRUE(host.run(R"(
      calls = {}
      local r = console:addCommand({name = "hello", help = "says hello"},
                                   function(fd, args) calls[#calls + 1] = fd .. ":" .. args end)
      assert(r == console)
      -- no "help": an empty help text
      assert(console:addCommand({name = "bare"}, function() end) == console)
    )"));
    ASSERT_EQ(console->getCommands().size(), 2u);
    EXPECT_EQ(console->getCommands()[0].help, "says hello");
    EXPECT_EQ(console->getCommands()[1].help, "");
    // Descriptor 7 and the text after the command name reach the handler as "7" and "a b".
    EXPECT_TRUE(console->runCommand(7, "hello a b"));
    EXPECT_EQ(host.eval("calls[1]"), "7:a b");
    // The handler lives under the console with a custom kind of its own.
    EXPECT_NE(engine::ScriptHandlerMgr::getInstance()->getObjectHandler(console, engine::ScriptHandlerKind::CustomFirst), 0);

    // A command added inside a coroutine runs after the coroutine is gone.
    ASSERT_TRUE(host.run("function addLater(name)\n"
                         "  console:addCommand({name = name}, function(fd, args) calls[#calls + 1] = name .. args end)\n"
                         "end"));
    // Both ways of running addLater are tried, and each time the coroutine is collected before the
    // command runs, so the handler must not depend on the coroutine.
    for (const char* runner : {"coroutine.wrap(addLater)('wrapped')",
                               "local co = coroutine.create(addLater) assert(coroutine.resume(co, 'resumed'))"}) {
        SCOPED_TRACE(runner);
        ASSERT_TRUE(host.run(std::string(runner) + " collectgarbage() calls = {}"));
        // Runs the command just added; for the wrapped run that is "wrapped x", which the handler
        // records as "wrappedx".
        EXPECT_TRUE(console->runCommand(3, console->getCommands().back().name + " x"));
        EXPECT_EQ(host.eval("table.concat(calls, ',')"), console->getCommands().back().name + "x");
    }

    EXPECT_TRUE(raises("console:addCommand({name = 'x'}, 5)", "error in function 'lua_engine_Console_addCommand'."));
    EXPECT_TRUE(raises("console:addCommand({})", "cc.Console:addCommand has wrong number of arguments: 1, was expecting 2"));
    EXPECT_TRUE(raises("console:wait()", "cc.Console:wait has wrong number of arguments: 0, was expecting 1"));
}

// A socket pair stands in for a console client: whatever send writes to one end is read back from
// the other.
TEST_F(UtilsBindingTest, ConsoleSendWritesEveryByteAndWaitSleeps) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    setGlobal("console", engine::Console::create(), "cc.Console");
    // The C++ escape leaves \0 in the Lua source, which Lua reads as a NUL byte, so the string is
    // a, NUL, b.
    ASSERT_TRUE(host.run("console:send(" + std::to_string(fds[0]) + ", 'a\\0b')"));
    char buffer[8] = {};
    // All three bytes arrive, so send does not stop at the embedded NUL.
    ASSERT_EQ(read(fds[1], buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0b", 3));
    close(fds[0]);
    close(fds[1]);

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.run("console:wait(0)"));
    // No second of sleep (a busy machine may hold the call back a while).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.run("console:wait(1)"));
    // wait(1) takes at least a second, so its argument counts in seconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// getDataFromFile keeps every byte, getStringFromFile stops at the first NUL, an empty file gives
// an empty string, and a missing one gives nil.
TEST_F(UtilsBindingTest, FilesReadWholeIntoLuaStrings) {
    TempDir dir;
    std::string binary = dir.write("data.bin", std::string("ab\0cd", 5));
    std::string text = dir.write("text.txt", std::string("hello\0world", 11));
    std::string empty = dir.write("empty.txt", "");
    ASSERT_TRUE(host.run("files = cc.FileUtils:getInstance()"));
    EXPECT_EQ(host.eval("#files:getDataFromFile('" + binary + "')"), "5");
    EXPECT_EQ(host.eval("files:getDataFromFile('" + binary + "') == 'ab\\0cd'"), "true");
    // The text file holds "hello", a NUL and "world"; the string form ends at the NUL.
    EXPECT_EQ(host.eval("files:getStringFromFile('" + text + "')"), "hello");
    EXPECT_EQ(host.eval("files:getDataFromFile('" + empty + "')"), "");
    // A file that cannot be read gives nil, not the name that was asked for.
    EXPECT_EQ(host.eval("files:getDataFromFile('" + dir.file("missing") + "')"), "nil");
    EXPECT_EQ(host.eval("files:getStringFromFile('" + dir.file("missing") + "')"), "nil");
    EXPECT_TRUE(raises("files:getDataFromFile()", "cc.FileUtils:getDataFromFile has wrong number of arguments: 0, was expecting 1\n"));
    EXPECT_TRUE(raises("cc.FileUtils.getStringFromFile({}, 'x')", "error in function 'tolua_engine_FileUtils_getStringFromFile'."));
}

// UserDefault is one shared instance, both application queries answer false, and getAllTouches
// lists the pressed touches without the null entries.
TEST_F(UtilsBindingTest, UserDefaultsApplicationAndTouches) {
    EXPECT_EQ(host.eval("cc.UserDefault:getInstance() == cc.UserDefault:getInstance()"), "true");
    EXPECT_EQ(host.eval("tolua.type(cc.UserDefault:getInstance())"), "cc.UserDefault");
    EXPECT_TRUE(raises("cc.UserDefault:getInstance(1)", "cc.UserDefault:getInstance has wrong number of arguments: 1, was expecting 0\n"));

    TestApplication app;
    setPlainGlobal("app", &app, "cc.Application");
    EXPECT_EQ(host.eval("tostring(app:isIOS64bit()) .. tostring(app:is64BitIOSDevice())"), "falsefalse");

    auto* view = new TestView();
    auto* first = new engine::Touch();
    auto* second = new engine::Touch();
    first->setTouchInfo(1, 10, 20);
    second->setTouchInfo(2, 30, 40);
    view->press(first);
    view->press(nullptr);  // a gap is left out
    view->press(second);
    setGlobal("view", view, "cc.GLView");
    // Three presses, one of them null: two touches reach Lua.
    EXPECT_EQ(host.eval("#view:getAllTouches()"), "2");
    EXPECT_EQ(host.eval("tolua.type(view:getAllTouches()[2])"), "cc.Touch");
    // Entry 2 is the second real touch, whose id was set to 2.
    EXPECT_EQ(host.eval("view:getAllTouches()[2]:getId()"), "2");
    EXPECT_TRUE(raises("view:getAllTouches(1)", "cc.GLView:getAllTouches has wrong number of arguments: 1, was expecting 0 \n"));
    // The global is cleared before the native release so Lua no longer refers to the view.
    ASSERT_TRUE(host.run("view = nil"));
    view->release();
    first->release();
    second->release();
}

// createNonRefCounted hands ownership to Lua: a missing file gives nil, and collecting the
// userdata deletes the object.
TEST_F(UtilsBindingTest, PropertiesBelongToLua) {
    TempDir dir;
    std::string path = dir.write("game.properties", "a = 1\n");
    ASSERT_TRUE(host.run("p = cc.Properties:createNonRefCounted('" + path + "')"));
    EXPECT_EQ(host.eval("tolua.type(p)"), "cc.Properties");
    EXPECT_EQ(host.eval("cc.Properties:createNonRefCounted('" + dir.file("missing") + "')"), "nil");
    // Collecting the userdata deletes the object (checked under sanitizers/valgrind).
    ASSERT_TRUE(host.run("p = nil collectgarbage('collect')"));
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted({})", "invalid arguments in function 'lua_engine_Properties_createNonRefCounted'"));
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted()", "cc.Properties:createNonRefCounted has wrong number of arguments: 0, was expecting 1\n "));
}

// Both layers are 3 by 2, six tiles in row-major order. (x, y) is entry y*3 + x, so (2, 1) is
// entry 5, the last, and (0, 0) is the first.
TEST_F(UtilsBindingTest, TileLayerGidsAndFlags) {
    engine::TMXLayer* layer = engine::TMXLayer::create(engine::Size(3, 2));
    engine::TMXLayer* expLayer = engine::experimental::TMXLayer::create(engine::Size(3, 2));
    // The sixth gid carries the horizontal flag, which getTileGIDAt must report apart from the gid
    // when asked.
    auto* tiles = new uint32_t[6]{1, 2, 3, 4, 5, 6 | engine::kTMXTileHorizontalFlag};
    expLayer->setTiles(tiles);
    setGlobal("layer", layer, "cc.TMXLayer");
    setGlobal("expLayer", expLayer, "ccexp.TMXLayer");
    ASSERT_TRUE(host.run(R"(
      assert(layer:setTiles({7, 8, 9, 10, 11, 12 + 0x40000000}) == layer)
      local gid, flags = layer:getTileGIDAt({x = 2, y = 1})
      assert(gid == 12 and flags == 0, gid .. " " .. flags)
      gid, flags = layer:getTileGIDAt({x = 2, y = 1}, 7)
      assert(gid == 12 and flags == 0x40000000, flags)
      gid, flags = layer:getTileGIDAt({x = 0, y = 0}, 7)
      assert(gid == 7 and flags == 0)
      -- a short table leaves the other tiles empty
      layer:setTiles({5})
      assert(layer:getTileGIDAt({x = 1, y = 1}) == 0 and layer:getTileGIDAt({x = 0, y = 0}) == 5)
      gid, flags = expLayer:getTileGIDAt({x = 2, y = 1}, 0)
      assert(gid == 6 and flags == 0x80000000)
    )"));
    // An empty table is refused rather than clearing the layer.
    EXPECT_TRUE(raises("layer:setTiles({})", "Table's len equal 0"));
    EXPECT_TRUE(raises("layer:setTiles(5)", "error in function 'lua_engine_TMXLayer_setTiles'."));
    EXPECT_TRUE(raises("layer:getTileGIDAt()", "cc.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"));
    EXPECT_TRUE(raises("expLayer:getTileGIDAt()", "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"));

    engine::TMXTiledMap* map = engine::TMXTiledMap::create();
    engine::ValueMap props;
    props["kind"] = engine::Value("water");
    // Only GID 3 gets properties, so GID 4 reads back as nil.
    map->setPropertiesForGID(3, engine::Value(props));
    setGlobal("map", map, "cc.TMXTiledMap");
    EXPECT_EQ(host.eval("map:getPropertiesForGID(3).kind"), "water");
    EXPECT_EQ(host.eval("map:getPropertiesForGID(4)"), "nil");
}
