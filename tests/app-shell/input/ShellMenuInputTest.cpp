// The shell's menu opened by the user in the real client-host: a right click
// opens the popup, a click on View and then on a zoom entry zooms the window
// and delivers "APP.EVENT" to the scripts.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/PopupMenu.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/PopupWindows.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace shell_menu_input_test {

using namespace std::chrono_literals;
using testing_support::onDisplayWithoutSound;
using testing_support::ChildProcess;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;
using input_tests::entryPoint;
using input_tests::popupAt;

int windowWidth(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) ? a.width : 0;
}

TEST(ShellMenuInputTest, RightClickOpensTheMenuAndAZoomEntryZoomsAndReachesTheScripts) {
    testing_support::XvfbDisplay x("1280x1024x24");
    TempDir dir;
    testing_support::writeScriptTree(dir,
              "local out = '" + dir.file("events") + "'\n"
              "local listener = cc.EventListenerCustom:create('APP.EVENT', function(event)\n"
              "  local f = io.open(out, 'a') f:write(event:getEventName(), '\\n') f:close()\n"
              "end)\n"
              "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)\n"
              "local f = io.open('" + dir.file("ran") + "', 'w') f:write('yes') f:close()\n");
    ChildProcess host = testing_support::startClient(dir.file("project"), {}, onDisplayWithoutSound(x.name()));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("ran")); }, 20s));
    const unsigned long window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
    ASSERT_NE(window, 0u);

    testing_support::XTestInput input(x.name());
    Display* d = input.display();
    const int width = windowWidth(d, window);
    ASSERT_GT(width, 0);
    const ScreenPoint origin = input.windowOrigin(window);
    input.moveTo(ScreenPoint{origin.x + 30, origin.y + 30});
    input.press(3);
    input.release(3);

    // The first level: File, View, Help.
    Window first = 0;
    ASSERT_TRUE(waitUntil([&] { return (first = popupAt(d, 0)) != 0; }, 5s));
    const std::vector<platform::x11::PopupEntry> top(3);
    input.click(entryPoint(d, first, top, 1));
    // View: 14 screen sizes, a separator, two orientations, a separator, the four zooms.
    Window view = 0;
    ASSERT_TRUE(waitUntil([&] { return (view = popupAt(d, 1)) != 0; }, 5s));
    std::vector<platform::x11::PopupEntry> entries(24);
    entries[14].separator = entries[17].separator = entries[22].separator = true;
    input.click(entryPoint(d, view, entries, 20));  // "Zoom Out (50%)"

    EXPECT_TRUE(waitUntil([&] { return windowWidth(d, window) == width / 2; }, 5s)) << windowWidth(d, window);
    EXPECT_TRUE(waitUntil([&] { return testing_support::readFile(dir.file("events")) == "APP.EVENT\n"; }, 5s));
    EXPECT_EQ(popupAt(d, 0), 0u);  // the menu closed
    host.stop();
}

}  // namespace shell_menu_input_test
