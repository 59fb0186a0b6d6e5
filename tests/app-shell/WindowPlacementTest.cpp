// Where a table window goes on a display without a window manager: beside
// the program's windows already shown, wholly on the screen, over none.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "src/app-shell/WindowPlacement.h"

namespace window_placement_test {
namespace {

using platform::WindowRect;

// All cases use a 1920 x 1080 screen and rects given as x, y, width, height. A 960 x 640 window at
// the origin leaves x 960 free, so the table goes to (960, 0). A 1000-wide one leaves only 920, so
// the table goes below at y 320. A 1000 x 500 table fits neither right (to 1960) nor below (to
// 1140).
TEST(WindowPlacementTest, ATableWindowGoesBesideTheShownWindowsWhereItFits) {
    const struct {
        const char* what;
        std::vector<WindowRect> shown;
        int width, height;
        std::optional<std::pair<int, int>> spot;
    } cases[] = {
        {"right of the main window", {{0, 0, 960, 640}}, 960, 640, std::make_pair(960, 0)},
        {"below it when the right is too narrow", {{0, 0, 1000, 320}}, 960, 640, std::make_pair(0, 320)},
        {"nowhere when neither fits", {{0, 0, 960, 640}}, 1000, 500, std::nullopt},
        {"level with a main window placed elsewhere", {{100, 50, 800, 600}}, 800, 600, std::make_pair(900, 50)},
        {"past a first table", {{0, 0, 960, 640}, {960, 0, 960, 640}}, 960, 400, std::make_pair(0, 640)},
        {"not over a window below the spot", {{0, 0, 900, 400}, {900, 300, 100, 100}}, 900, 400,
         std::make_pair(0, 400)},
        {"no place off the screen", {{-500, 0, 400, 300}}, 500, 300, std::nullopt},
        {"nothing shown: nowhere to go beside", {}, 960, 640, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is the table's top-left corner, or nullopt when it fits nowhere.
        const std::optional<WindowSpot> spot = spotBeside(c.shown, c.width, c.height, 1920, 1080);
        ASSERT_EQ(spot.has_value(), c.spot.has_value());
        if (spot) {
            EXPECT_EQ(spot->x, c.spot->first);
            EXPECT_EQ(spot->y, c.spot->second);
        }
    }
}

}  // namespace
}  // namespace window_placement_test
