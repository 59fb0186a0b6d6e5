/*
 * Finds where a table window goes when no window manager runs. spotForTableWindow collects the
 * screen size and the rectangles of the program's other visible, marked windows. spotBeside then
 * tries the spot right of each window, then the spot below it, and takes the first that fits on
 * the screen and covers none of them.
 */
#include "src/app-shell/WindowPlacement.h"

#include "src/multi-window/manager/ManagerWindows.h"

namespace {

// Edges are half-open, so windows that only touch do not overlap: a at x 0, width 800, and b at x
// 800 share no column.
bool overlap(const platform::WindowRect& a, const platform::WindowRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::optional<WindowSpot> spotBeside(const std::vector<platform::WindowRect>& shown, int width, int height,
                                     int screenWidth, int screenHeight) {
    for (const platform::WindowRect& window : shown) {
        const WindowSpot candidates[] = {{window.x + window.width, window.y}, {window.x, window.y + window.height}};
        for (const WindowSpot& spot : candidates) {
            const platform::WindowRect placed{spot.x, spot.y, width, height};
            // A spot that sticks out on any side is skipped, e.g. 800 wide at x 1200 on a 1920
            // screen ends at 2000.
            if (spot.x < 0 || spot.y < 0 || spot.x + width > screenWidth || spot.y + height > screenHeight) continue;
            bool free = true;
            for (const platform::WindowRect& other : shown) free = free && !overlap(placed, other);
            if (free) return spot;
        }
    }
    return std::nullopt;
}

std::optional<WindowSpot> spotForTableWindow(platform::WindowId own) {
    if (platform::windowManagerRuns()) return std::nullopt;
    platform::WindowRect ownRect;
    int screenWidth = 0, screenHeight = 0;
    if (!platform::windowRect(own, &ownRect) || !platform::screenSize(&screenWidth, &screenHeight))
        return std::nullopt;
    std::vector<platform::WindowRect> shown;
    for (platform::WindowId window : platform::topLevelWindows()) {
        if (window == own || !platform::isWindowVisible(window)) continue;
        if (platform::getWindowProperty(window, kInstanceMarkerProperty) != kInstanceMarkerValue) continue;
        platform::WindowRect rect;
        if (platform::windowRect(window, &rect)) shown.push_back(rect);
    }
    return spotBeside(shown, ownRect.width, ownRect.height, screenWidth, screenHeight);
}
