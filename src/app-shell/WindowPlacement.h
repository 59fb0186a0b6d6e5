#pragma once
// Where a table window goes on a display that no window manager manages:
// there every new window opens at the screen's corner, exactly over the
// main window, and only the last one opened shows. A table window goes
// beside the program's windows already shown instead, where it fits on the
// screen whole.
#include <optional>
#include <vector>

#include "platform/Window.h"

struct WindowSpot {
    int x = 0;
    int y = 0;
};

/// The first place, trying the right of each shown window (level with its
/// top) and then below it (level with its left), in the order given, where
/// a window of `width` x `height` lies wholly on a screen of `screenWidth` x
/// `screenHeight` and covers none of `shown`; none when there is no such
/// place.
std::optional<WindowSpot> spotBeside(const std::vector<platform::WindowRect>& shown, int width, int height,
                                     int screenWidth, int screenHeight);

/// Where the table window `own`, just made, goes: beside the windows of this
/// program shown on its display (those that carry the instance marker, in
/// stacking order). None when a window manager places windows, or when no
/// place beside them fits: the window then stays where it is.
std::optional<WindowSpot> spotForTableWindow(platform::WindowId own);
