// A script hides and shows the mouse cursor over the running program's
// window: the X server's own cursor picture (XFIXES) tells what the player
// sees at the pointer.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

namespace cursor_test {

using testing_support::TempDir;
using testing_support::waitUntil;
using namespace std::chrono_literals;

// Each click turns the cursor off or on again.
const char kScript[] = R"(
local director = cc.Director:getInstance()
director:runWithScene(cc.Scene:create())
local visible = true
local listener = cc.EventListenerMouse:create()
listener:registerScriptHandler(function()
    visible = not visible
    director:getOpenGLView():setCursorVisible(visible)
    note(visible and "shown" or "hidden")
end, 48)
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
note("ready")
)";

// Whether any pixel of the cursor the server shows now can be seen.
bool cursorShows(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return false;
    bool seen = false;
    for (int i = 0; i < image->width * image->height && !seen; ++i) seen = ((image->pixels[i] >> 24) & 0xFF) != 0;
    XFree(image);
    return seen;
}

TEST(CursorTest, AScriptHidesAndShowsTheCursorOverItsWindow) {
    TempDir dir;
    const std::string notes = dir.file("notes");
    testing_support::writeScriptTree(dir, testing_support::luaNotesTo(notes) + kScript);
    testing_support::XvfbDisplay x("640x480x24");
    testing_support::ChildProcess host = testing_support::startClient(
        dir.file("project"), {"-resolution", "320x240"}, testing_support::onDisplayWithoutSound(x.name()));
    const unsigned long window = testing_support::windowOfProcess(x.name(), host.pid(), 20s);
    ASSERT_NE(window, 0u);
    auto said = [&](const std::string& word) {
        return waitUntil([&] { return testing_support::readFile(notes).find(word + "\n") != std::string::npos; },
                         10s);
    };
    ASSERT_TRUE(said("ready"));
    testing_support::XTestInput input(x.name());
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(input.display(), &eventBase, &errorBase)) << "the server has no XFIXES";
    const testing_support::ScreenPoint origin = input.windowOrigin(window);
    const testing_support::ScreenPoint inside{origin.x + 160, origin.y + 120};
    input.moveTo(inside);
    ASSERT_TRUE(waitUntil([&] { return cursorShows(input.display()); }, 10s)) << "a cursor over the window";

    input.click(inside);
    ASSERT_TRUE(said("hidden"));
    EXPECT_TRUE(waitUntil([&] { return !cursorShows(input.display()); }, 10s)) << "the cursor is gone";
    // Outside the window the cursor shows as ever.
    input.moveTo(testing_support::ScreenPoint{origin.x + 400, origin.y + 300});
    EXPECT_TRUE(waitUntil([&] { return cursorShows(input.display()); }, 10s)) << "outside the window";

    input.click(inside);
    ASSERT_TRUE(said("shown"));
    EXPECT_TRUE(waitUntil([&] { return cursorShows(input.display()); }, 10s)) << "the cursor is back";
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));
}

}  // namespace cursor_test
