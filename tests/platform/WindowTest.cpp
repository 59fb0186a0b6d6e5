// Window properties, enumeration, close requests, flashing and state, each
// test on a private X server.
#include <gtest/gtest.h>  // before the X11 headers, whose macros clash with it

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/XvfbDisplay.h"

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LinePipe;

namespace {

// Makes a 100x80 window at 0,0 under `parent`, or the root when `parent` is 0. XSync makes the
// server process the creation and mapping before the platform layer, on its own connection, looks
// at the window.
Window makeWindow(Display* d, bool map, Window parent = 0) {
    Window w = XCreateSimpleWindow(d, parent ? parent : DefaultRootWindow(d), 0, 0, 100, 80, 0, 0, 0);
    if (map) XMapWindow(d, w);
    XSync(d, False);
    return w;
}

// What a window manager does to a window it iconifies or manages.
void setWmState(Display* d, Window w, long state) {
    // WM_STATE holds two 32-bit items, the state and an icon window (0 here). Under ICCCM, 1 is
    // NormalState and 3 is IconicState.
    Atom wmState = XInternAtom(d, "WM_STATE", False);
    long data[2] = {state, 0};
    // With format 32, Xlib takes the data as an array of long, so `data` is long[2] rather than
    // int32_t.
    XChangeProperty(d, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
    XSync(d, False);
}

bool contains(const std::vector<platform::WindowId>& list, platform::WindowId w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// A private display, the layer connected to it and a connection of the test.
class Windows : public ::testing::Test {
protected:
    // The platform layer connects first, then the test's own connection opens. An ASSERT failing
    // in SetUp skips the test body.
    void SetUp() override {
        ASSERT_TRUE(platform::connectDisplay(_x.name()));
        _d = XOpenDisplay(_x.name().c_str());
        ASSERT_NE(nullptr, _d);
    }
    void TearDown() override {
        if (_d) XCloseDisplay(_d);
        platform::disconnectDisplay();  // before the server goes
    }

    // The server starts when the fixture is built, before SetUp, and runs until the fixture is
    // destroyed after TearDown.
    testing_support::XvfbDisplay _x;
    Display* _d = nullptr;
};

}  // namespace

TEST_F(Windows, PropertiesRoundTripIncludingNegativeValues) {
    Window w = makeWindow(_d, true);
    const struct {
        const char* name;
        int32_t value;
    } cases[] = {
        {"FuckVantoreRunner", 66613}, {"roomid", -3}, {"roomid", 12}, {"min", INT32_MIN}, {"max", INT32_MAX},
    };
    for (const auto& c : cases) {
        // INT32_MIN and INT32_MAX check that the sign and full range survive. Setting "roomid"
        // twice checks that the second write replaces the first.
        ASSERT_TRUE(platform::setWindowProperty(w, c.name, c.value)) << c.name;
        EXPECT_EQ(c.value, platform::getWindowProperty(w, c.name)) << c.name;
    }
    // A name never set reads as 0, so a stored 0 can't be told apart from an absent property.
    EXPECT_EQ(0, platform::getWindowProperty(w, "neverSetAnywhere"));
    EXPECT_TRUE(platform::removeWindowProperty(w, "roomid"));
    EXPECT_EQ(0, platform::getWindowProperty(w, "roomid"));

    // Another process's string property of that name is no number.
    XStoreName(_d, w, "title");
    XSync(_d, False);
    // WM_NAME now holds a string, and a property of that type must read as 0.
    EXPECT_EQ(0, platform::getWindowProperty(w, "WM_NAME"));
}

TEST_F(Windows, MissingWindowsFailWithoutEndingTheProcess) {
    Window w = makeWindow(_d, true);
    // XSync makes the destruction reach the server before the calls below. Each call must then
    // report failure rather than let an X error end the process.
    XDestroyWindow(_d, w);
    XSync(_d, False);
    EXPECT_FALSE(platform::setWindowProperty(w, "roomid", 5));
    EXPECT_EQ(0, platform::getWindowProperty(w, "roomid"));
    EXPECT_FALSE(platform::removeWindowProperty(w, "roomid"));
    EXPECT_FALSE(platform::isWindowVisible(w));
    EXPECT_FALSE(platform::flashWindow(w, false));
    EXPECT_FALSE(platform::requestWindowClose(w));
    EXPECT_FALSE(platform::adoptOwnWindow(w));
    EXPECT_EQ(0, platform::windowProcessId(w));
    EXPECT_FALSE(platform::setWindowProperty(0, "roomid", 5));
    // The connection still works afterwards.
    Window alive = makeWindow(_d, true);
    // A new window after the errors shows that the layer's connection still works.
    EXPECT_TRUE(platform::setWindowProperty(alive, "roomid", 5));
}

TEST_F(Windows, VisibilityMinimisedStateAndFlashing) {
    Window shown = makeWindow(_d, true);
    Window hidden = makeWindow(_d, false);
    Window iconic = makeWindow(_d, false);
    // The window is never mapped, only marked iconic the way a window manager would mark it.
    setWmState(_d, iconic, 3);
    EXPECT_TRUE(platform::isWindowVisible(shown));
    EXPECT_FALSE(platform::isWindowVisible(hidden));
    EXPECT_TRUE(platform::isWindowVisible(iconic)) << "a minimised window still counts as visible";
    EXPECT_TRUE(platform::isWindowMinimized(iconic));
    EXPECT_FALSE(platform::isWindowMinimized(shown));

    // flashWindow(w, false) starts flashing by setting the urgency hint, and flashWindow(w, true)
    // stops it.
    ASSERT_TRUE(platform::flashWindow(shown, false));
    XWMHints* hints = XGetWMHints(_d, shown);
    ASSERT_NE(nullptr, hints);
    EXPECT_TRUE(hints->flags & XUrgencyHint);
    XFree(hints);
    EXPECT_TRUE(platform::isWindowFlashing(shown));
    ASSERT_TRUE(platform::flashWindow(shown, true));
    EXPECT_FALSE(platform::isWindowFlashing(shown));
}

// `frame` stands in for a window manager's frame: a top-level holding a client marked NormalState
// (1). Enumeration must report the client, not the frame. An unmarked top-level like `plain` still
// counts.
TEST_F(Windows, EnumerationLooksInsideWindowManagerFrames) {
    Window plain = makeWindow(_d, true);
    Window frame = makeWindow(_d, true);
    Window client = makeWindow(_d, true, frame);
    setWmState(_d, client, 1);
    auto list = platform::topLevelWindows();
    EXPECT_TRUE(contains(list, plain));
    EXPECT_TRUE(contains(list, client));
    EXPECT_FALSE(contains(list, frame));
}

// Adopting the same window twice must still leave exactly one WM_PROTOCOLS entry.
TEST_F(Windows, OwnWindowCarriesPidAndAcceptsCloseRequests) {
    Window w = makeWindow(_d, true);
    ASSERT_TRUE(platform::adoptOwnWindow(w));
    ASSERT_TRUE(platform::adoptOwnWindow(w));  // no duplicate protocol entries
    EXPECT_EQ(getpid(), platform::windowProcessId(w));
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(_d, w, &protocols, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(XInternAtom(_d, "WM_DELETE_WINDOW", False), protocols[0]);
    XFree(protocols);
}

// Process A marks its window; process B counts the marked windows, finds A's
// pid on it and asks it to close; A sees the request.
TEST(WindowsAcrossProcesses, CountMarkedWindowsAndRequestClose) {
    testing_support::XvfbDisplay x;
    LinePipe fromA;
    // A's exit codes 10 to 12 name the step that failed.
    auto a = ChildProcess::fork([&] {
        // Each side closes its unused pipe end. Once A is gone, this lets the parent's readLine
        // see end-of-file instead of waiting for a writer that remains open.
        fromA.closeReadEnd();
        Display* d = XOpenDisplay(x.name().c_str());
        if (!d || !platform::connectDisplay(x.name())) return 10;
        Window w = makeWindow(d, true);
        if (!platform::adoptOwnWindow(w) || !platform::setWindowProperty(w, "FuckVantoreRunner", 66613)) return 11;
        // "ready" is written only after the window is marked, so B can't enumerate before the mark
        // exists.
        fromA.writeLine("ready");
        Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
        bool asked = testing_support::waitUntil(
            [&] {
                // Each poll drains every pending event. It succeeds on a ClientMessage whose first
                // long is the WM_DELETE_WINDOW atom.
                while (XPending(d)) {
                    XEvent e;
                    XNextEvent(d, &e);
                    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
                        return true;
                }
                return false;
            },
            10s);
        return asked ? 0 : 12;
    });
    fromA.closeWriteEnd();
    // value_or("none") turns a timeout or end-of-file into a failed comparison.
    ASSERT_EQ("ready", fromA.readLine(10s).value_or("none"));

    // The pid is taken in the parent and captured for B.
    const pid_t pidA = a.pid();
    auto b = ChildProcess::fork([&] {
        if (!platform::connectDisplay(x.name())) return 20;
        // An unmarked window of B's own is not counted.
        Display* d = XOpenDisplay(x.name().c_str());
        // B's own unmarked window must not raise the count of marked windows above exactly 1.
        makeWindow(d, true);
        int count = 0;
        platform::WindowId marked = 0;
        for (auto w : platform::topLevelWindows()) {
            if (platform::getWindowProperty(w, "FuckVantoreRunner") == 66613) {
                ++count;
                marked = w;
            }
        }
        if (count != 1) return 21;
        if (platform::windowProcessId(marked) != pidA) return 22;
        return platform::requestWindowClose(marked) ? 0 : 23;
    });
    // B is awaited first: A exits only after B's close request or its own 10 s wait.
    ASSERT_TRUE(b.waitExit(20s));
    EXPECT_EQ(0, b.exitCode());
    ASSERT_TRUE(a.waitExit(20s));
    EXPECT_EQ(0, a.exitCode());
}
