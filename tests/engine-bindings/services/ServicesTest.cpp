// Console commands, the platform queries of the application, the view's
// touches and the user-defaults singleton, from Lua.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/events/Touch.h"
#include "engine/scene/Console.h"
#include "engine/view/Application.h"
#include "engine/view/GLView.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "support/FixedSizeView.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

namespace {

// Lets the test fill the inherited _touches list directly, null entries included, so that what
// getAllTouches reports to Lua can be checked against known touches.
class TestView : public testing_support::FixedSizeView {
public:
    // The view holds a reference to each touch that is down.
    void press(engine::Touch* touch) {
        // A null entry is pushed without a retain; only real touches gain a reference here, which
        // the view then holds next to the test's own.
        if (touch) touch->retain();
        _touches.push_back(touch);
    }
};

// Minimal application whose lifecycle overrides do nothing, so the binding's platform queries can
// be called on a plain stack object.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST_F(UtilsBindingTest, ConsoleCommandsCallTheirLuaHandler) {
    engine::Console* console = engine::Console::create();
    setGlobal("console", console, "cc.Console");
    // Registers two commands: one with help text and a handler that records "fd:args", and one
    // with no help. addCommand must hand back the console itself so that calls can chain.
    ASSERT_TRUE(host.run(R"(
      calls = {}
      local r = console:addCommand({name = "hello", help = "says hello"},
                                   function(fd, args) calls[#calls + 1] = fd .. ":" .. args end)
      assert(r == console)
      -- no "help": an empty help text
      assert(console:addCommand({name = "bare"}, function() end) == console)
    )"));
    // Commands keep the order in which they were added, so index 0 is "hello" and index 1 is
    // "bare".
    ASSERT_EQ(console->getCommands().size(), 2u);
    EXPECT_EQ(console->getCommands()[0].help, "says hello");
    EXPECT_EQ(console->getCommands()[1].help, "");
    // runCommand separates the command name from the rest of the line: the handler gets fd 7 and
    // the text "a b", which it records as "7:a b".
    EXPECT_TRUE(console->runCommand(7, "hello a b"));
    EXPECT_EQ(host.eval("calls[1]"), "7:a b");
    // The handler lives under the console with a custom kind of its own.
    EXPECT_NE(engine::ScriptHandlerMgr::getInstance()->getObjectHandler(console, engine::ScriptHandlerKind::CustomFirst), 0);

    // A command added inside a coroutine runs after the coroutine is gone.
    ASSERT_TRUE(host.run("function addLater(name)\n"
                         "  console:addCommand({name = name}, function(fd, args) calls[#calls + 1] = name .. args end)\n"
                         "end"));
    // Runs addLater in a coroutine in two ways, wrap and create/resume. After each run,
    // collectgarbage reclaims the finished coroutine before the command is used.
    for (const char* runner : {"coroutine.wrap(addLater)('wrapped')",
                               "local co = coroutine.create(addLater) assert(coroutine.resume(co, 'resumed'))"}) {
        SCOPED_TRACE(runner);
        ASSERT_TRUE(host.run(std::string(runner) + " collectgarbage() calls = {}"));
        // The newest command is the one just added. For 'wrapped', running "wrapped x" records
        // name .. args, which is "wrappedx".
        EXPECT_TRUE(console->runCommand(3, console->getCommands().back().name + " x"));
        EXPECT_EQ(host.eval("table.concat(calls, ',')"), console->getCommands().back().name + "x");
    }

    // A non-function handler fails the type check, a missing handler fails the argument count, and
    // wait needs its one argument.
    EXPECT_TRUE(raises("console:addCommand({name = 'x'}, 5)", "error in function 'lua_engine_Console_addCommand'."));
    EXPECT_TRUE(raises("console:addCommand({})", "cc.Console:addCommand has wrong number of arguments: 1, was expecting 2"));
    EXPECT_TRUE(raises("console:wait()", "cc.Console:wait has wrong number of arguments: 0, was expecting 1"));
}

TEST_F(UtilsBindingTest, ConsoleSendWritesEveryByteAndWaitSleeps) {
    int fds[2];
    // A connected pair of Unix sockets: the console writes to one end and the test reads what
    // arrived at the other.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    setGlobal("console", engine::Console::create(), "cc.Console");
    // The Lua string holds an embedded NUL. Reading back exactly 3 bytes shows that send writes
    // the whole length and does not stop at the NUL.
    ASSERT_TRUE(host.run("console:send(" + std::to_string(fds[0]) + ", 'a\\0b')"));
    char buffer[8] = {};
    ASSERT_EQ(read(fds[1], buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0b", 3));
    close(fds[0]);
    close(fds[1]);

    auto start = std::chrono::steady_clock::now();
    // wait(0) must return without a one-second sleep.
    ASSERT_TRUE(host.run("console:wait(0)"));
    // No second of sleep (a busy machine may hold the call back a while).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    start = std::chrono::steady_clock::now();
    // wait(1) must take at least one full second.
    ASSERT_TRUE(host.run("console:wait(1)"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(UtilsBindingTest, UserDefaultsApplicationAndTouches) {
    // getInstance yields the same object on each call, so two calls compare equal in Lua.
    EXPECT_EQ(host.eval("cc.UserDefault:getInstance() == cc.UserDefault:getInstance()"), "true");
    EXPECT_EQ(host.eval("tolua.type(cc.UserDefault:getInstance())"), "cc.UserDefault");
    EXPECT_TRUE(raises("cc.UserDefault:getInstance(1)", "cc.UserDefault:getInstance has wrong number of arguments: 1, was expecting 0\n"));

    TestApplication app;
    setPlainGlobal("app", &app, "cc.Application");
    // Both 64-bit iOS queries answer false on this application, so the concatenation is
    // "falsefalse".
    EXPECT_EQ(host.eval("tostring(app:isIOS64bit()) .. tostring(app:is64BitIOSDevice())"), "falsefalse");

    // Each object starts with one reference from new. The view takes one more for each real touch
    // it is handed, and the test drops its own references at the end.
    auto* view = new TestView();
    auto* first = new engine::Touch();
    auto* second = new engine::Touch();
    // The first argument is the id that getId reports later: 2 for the second touch.
    first->setTouchInfo(1, 10, 20);
    second->setTouchInfo(2, 30, 40);
    view->press(first);
    view->press(nullptr);  // a gap is left out
    view->press(second);
    setGlobal("view", view, "cc.GLView");
    // Three entries were pressed, but the null one is skipped. That leaves two, and index 2 is the
    // second touch.
    EXPECT_EQ(host.eval("#view:getAllTouches()"), "2");
    EXPECT_EQ(host.eval("tolua.type(view:getAllTouches()[2])"), "cc.Touch");
    EXPECT_EQ(host.eval("view:getAllTouches()[2]:getId()"), "2");
    // The expected message has a space before its final newline and must match exactly.
    EXPECT_TRUE(raises("view:getAllTouches(1)", "cc.GLView:getAllTouches has wrong number of arguments: 1, was expecting 0 \n"));
    // The Lua global is cleared first, so the script no longer names the view when the native
    // references are dropped.
    ASSERT_TRUE(host.run("view = nil"));
    view->release();
    first->release();
    second->release();
}
