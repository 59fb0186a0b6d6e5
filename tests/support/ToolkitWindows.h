#pragma once
// The desktop toolkit's windows (the dialogs and the console window of GTK)
// as a test meets them on its private X server: found by title, seen
// through their pixels, answered with XTest.
//
//   ChildProcess::spawn(program, argv, toolkitEnvironment(x.name(), dir.path()));
//   XTestInput input(x.name());
//   unsigned long box = waitForWindowTitled(input, "Notice", 30s);
//   ASSERT_TRUE(waitForKeyboardFocus(input, box, 10s));
//   input.tap(XK_Return);
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/XTestInput.h"

namespace testing_support {

/// Environment entries for a program whose toolkit windows a test drives:
/// `display`, the look the tests know (Adwaita), settings kept in memory
/// (no settings service), no accessibility bus, and the user's data and
/// configuration folders below `folder`, so that nothing of the tester's
/// own desktop is read or written.
std::vector<std::string> toolkitEnvironment(const std::string& display, const std::string& folder);

/// The viewable top-level window titled `title`; 0 when none shows up
/// before `timeout`.
unsigned long waitForWindowTitled(XTestInput& input, const std::string& title, std::chrono::milliseconds timeout);

/// Waits until `window` has the keyboard focus (keys typed go to it).
bool waitForKeyboardFocus(XTestInput& input, unsigned long window, std::chrono::milliseconds timeout);

/// Waits until the top-level `window` is no longer shown (closed, or
/// hidden). A dialog of the same title that follows is another window.
bool waitForWindowClosed(XTestInput& input, unsigned long window, std::chrono::milliseconds timeout);

/// The rows of a list that show the toolkit's selection (its blue across
/// a good part of the window's width) within `window`: first and last row
/// of pixels, or an empty band when nothing is selected.
struct PixelBand {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    uint64_t signature = 0;  ///< of every pixel in the band: another row gives another one
    bool empty() const { return top < 0; }
    int middleX() const { return (left + right) / 2; }
    int middleY() const { return (top + bottom) / 2; }
};
PixelBand selectedRow(XTestInput& input, unsigned long window);

/// Presses Home in a file chooser's list (its first row) until a selected
/// row other than `previous` shows (any row when `previous` is empty) and
/// stays as it is for 300 ms, and returns it; empty after the deadline.
PixelBand selectFirstRow(XTestInput& input, unsigned long window, const PixelBand& previous,
                         std::chrono::milliseconds timeout);

/// Clicks the `index`-th of the `count` buttons of a message box: they share
/// the box's bottom edge in equal parts, from left to right.
void clickMessageButton(XTestInput& input, unsigned long window, int index, int count);

/// Double-clicks at a point of `window`.
void doubleClick(XTestInput& input, unsigned long window, int x, int y);

}  // namespace testing_support
