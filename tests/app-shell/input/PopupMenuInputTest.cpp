// The window's popup menu as the user sees it: an entry whose text carries
// an accelerator after a tab shows that accelerator in a column at the
// right (not the tab); a click on the entry chooses it.
#include <chrono>
#include <cstdint>
#include <future>

#include <gtest/gtest.h>

#include "app-shell/ScopedDisplay.h"
#include "src/app-shell/player/MenuModel.h"
#include "support/ChildProcess.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/PopupWindows.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace popup_menu_input_test {

using namespace std::chrono_literals;
using testing_support::waitUntil;

constexpr uint32_t kInk = 0x000000;

player::MenuItemInfo entry(std::uint16_t id, const std::string& text) {
    player::MenuItemInfo info;
    info.mask = player::MIIM_ID | player::MIIM_STRING | player::MIIM_FTYPE | player::MIIM_STATE;
    info.commandId = id;
    info.text = text;
    return info;
}

/// The pixels of an entry's row from `fromX` to the window's right edge.
PixelRegion rowPart(const WindowImage& image, std::size_t index, int fromX) {
    const std::vector<platform::x11::PopupEntry> rows(2);
    const int top = platform::x11::popupEntryTop(rows, index);
    return PixelRegion{fromX, top, image.width() - 1, top + platform::x11::kPopupEntryHeight - 1};
}

TEST(PopupMenuInputTest, AnAcceleratorShowsInAColumnAtTheRightAndTheEntryIsChosenByAClick) {
    testing_support::XvfbDisplay x("640x480x24");
    ScopedDisplay display(x.name().c_str());
    const player::MenuHandle menu = player::createMenu();
    ASSERT_TRUE(player::insertMenuItem(menu, 0, entry(11, "Refresh\tF5")));
    ASSERT_TRUE(player::insertMenuItem(menu, 1, entry(12, "Exit")));
    auto chosen = std::async(std::launch::async, [&] { return player::trackPopupMenu(menu, 50, 40, 0); });

    testing_support::XTestInput input(x.name());
    Display* d = input.display();
    Window popup = 0;
    ASSERT_TRUE(waitUntil([&] { return (popup = popupAt(d, 0)) != 0; }, 5s));
    // Drawn once the first row has ink.
    WindowImage image = windowImage(input, popup);
    ASSERT_TRUE(waitUntil([&] {
        image = windowImage(input, popup);
        return !image.regionOf(kInk, rowPart(image, 0, 0)).empty();
    }, 5s));

    // The right third of the first row holds "F5", flush right; the second row has nothing there.
    const int rightThird = image.width() * 2 / 3;
    const PixelRegion accelerator = image.regionOf(kInk, rowPart(image, 0, rightThird));
    ASSERT_FALSE(accelerator.empty()) << "no accelerator at the right";
    EXPECT_GT(accelerator.right, image.width() - 40);
    EXPECT_TRUE(image.regionOf(kInk, rowPart(image, 1, rightThird)).empty());
    // "Refresh" itself stays at the left, away from "F5".
    const PixelRegion text = image.regionOf(kInk, PixelRegion{0, rowPart(image, 0, 0).top, rightThird - 1,
                                                              rowPart(image, 0, 0).bottom});
    ASSERT_FALSE(text.empty());
    EXPECT_GT(accelerator.left - text.right, 10);

    const std::vector<platform::x11::PopupEntry> rows(2);
    input.click(entryPoint(d, popup, rows, 0));
    ASSERT_EQ(chosen.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(chosen.get(), 11);
    player::destroyMenu(menu);
}

}  // namespace popup_menu_input_test
}  // namespace input_tests
