// The lobby script tree of the test fixtures in the real client-host: a
// player types a name into the header's edit box, and the script greets
// them; the buttons show their titles. With LOBBY_SCREENSHOT set to a file
// name, the window is written there as a PNG at the end (for a look at the
// lobby's widgets together).
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace lobby_screen_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr int kWidth = 960, kHeight = 600;

TEST(LobbyScreenTest, APlayerTypesTheirNameAndTheLobbyGreetsThem) {
    TempDir dir;
    std::filesystem::copy(CLIENT_TEST_FIXTURES "/lobby", dir.file("lobby"), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.file("writable"));
    const std::string notes = dir.file("writable/lobby-notes.txt");
    testing_support::XvfbDisplay x("1280x800x24");
    testing_support::ChildProcess host = startClient(
        dir.file("lobby"), {"-resolution", "960x600", "-writable-path", dir.file("writable")}, onDisplayWithoutSound(x.name()));
    ASSERT_TRUE(waitUntil([&] { return readFile(notes).find("ready") != std::string::npos; }, 20s)) << readFile(notes);
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 10s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput input(x.name());
    ASSERT_TRUE(waitUntil([&] { return windowImage(input, window).width() == kWidth; }, 10s));
    const testing_support::ScreenPoint origin = input.windowOrigin(window);

    // The name box sits in the header, 310 points from the right edge.
    input.click({origin.x + kWidth - 310, origin.y + 34});
    ASSERT_TRUE(waitUntil([&] { return readFile(notes).find("began ") != std::string::npos; }, 10s));
    input.type("Ann the Dealer");
    input.tap(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return readFile(notes).find("return Ann the Dealer\n") != std::string::npos; }, 10s))
        << readFile(notes);

    // Once the entry closed, the box shows the name in white over its dark
    // face (the entry was white all over) and the greeting changed.
    WindowImage image = windowImage(input, window);
    const PixelRegion box{kWidth - 410, 22, kWidth - 212, 46};
    const PixelRegion greeting{330, 20, 530, 48};
    const bool shown = waitUntil([&] {
        image = windowImage(input, window);
        const double white = image.shareOf(0xFFFFFF, box);
        return white > 0.03 && white < 0.4 && image.regionOf(0xAAB4BE, greeting).right > 470;
    }, 5s);
    writeScreenshotIfAsked("LOBBY_SCREENSHOT", image);
    ASSERT_TRUE(shown) << "the name does not show in the box, or no greeting";

    // The footer's gold button shows its white title in its middle.
    const PixelRegion title = image.regionOf(0xFFFFFF, PixelRegion{25, kHeight - 60, 155, kHeight - 20});
    ASSERT_FALSE(title.empty()) << "no title on the button";
    EXPECT_NEAR(title.middleX(), 90, 3);
    EXPECT_GT(title.right - title.left, 60);  // "Quick seat"

    host.stop();
}

}  // namespace lobby_screen_test
}  // namespace input_tests
