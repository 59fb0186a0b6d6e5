// The bundled sample reacts to a click: in the real client-host on the
// sample tree (one window here: its multi-window mode would open a table
// process too), a click on the board's first card turns it over, so that
// its back shows; a second click turns it face up again. Its neighbour stays
// as it was. What shows is read from the screen. (The pot's sparkles rise
// over the middle cards, so the test clicks the first one.)
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ClientWindow.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace {

using namespace std::chrono_literals;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;

// The window shows the sample's 960 x 640 design at half size.
constexpr float kZoom = 0.5f;

// The middle of a card in window pixels, from its middle in design points.
ScreenPoint windowPoint(float designX, float designY) {
    return ScreenPoint{static_cast<int>(designX * kZoom), static_cast<int>((640 - designY) * kZoom)};
}

// The inner part of a card (60 x 84 points) around its middle: the card's
// own picture, whatever flies or sparkles near its edges.
PixelRegion cardInside(ScreenPoint middle) {
    const int halfWidth = static_cast<int>(20 * kZoom), halfHeight = static_cast<int>(32 * kZoom);
    return PixelRegion{middle.x - halfWidth, middle.y - halfHeight, middle.x + halfWidth, middle.y + halfHeight};
}

// The colour that fills the card back of the sample's sheet (most of its pixels).
uint32_t backColour() {
    int width = 0, height = 0;
    const auto sheet = testing_support::readWithImageMagick(std::string(CLIENT_SAMPLE_DIR) + "/res/table/table.png",
                                                            &width, &height);
    if (sheet.empty()) return 0;
    const testing_support::Rgba p = sheet[static_cast<std::size_t>(200 * width + 140)];  // inside the back's frame
    return static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
}

std::string sampleInOneWindow(const TempDir& dir) {
    const std::string project = dir.file("sample");
    std::filesystem::copy(CLIENT_SAMPLE_DIR, project, std::filesystem::copy_options::recursive);
    std::string settings = testing_support::readFile(project + "/client.lua");
    settings = std::regex_replace(settings, std::regex("mutil_enable = true"), "mutil_enable = false");
    settings = std::regex_replace(settings, std::regex("client_num = \"\\w+\""), "client_num = ''");
    dir.write("sample/client.lua", settings);
    return project;
}

TEST(SampleClickTest, AClickTurnsABoardCardOverAndASecondClickTurnsItBack) {
    const uint32_t back = backColour();
    ASSERT_NE(back, 0u) << "cannot read the sample's sheet";
    TempDir dir;
    const std::string project = sampleInOneWindow(dir);
    testing_support::XvfbDisplay x("800x600x24");
    testing_support::ChildProcess host = startClient(project, {"-scale", "0.5"}, x.name());
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 20s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput input(x.name());

    const ScreenPoint card = windowPoint(348, 330), neighbour = windowPoint(414, 330);
    // Shares of a card's inside on the screen now; none while the window
    // cannot be read (outside its pixels every colour would count as white).
    auto share = [&](uint32_t colour, ScreenPoint where) {
        const WindowImage shown = windowImage(input, window);
        return shown.width() > 0 ? shown.shareOf(colour, cardInside(where)) : -1.0;
    };
    auto backShare = [&](ScreenPoint where) { return share(back, where); };
    auto faceShare = [&](ScreenPoint where) { return share(0xFFFFFF, where); };
    // The board has been dealt face up.
    ASSERT_TRUE(waitUntil([&] { return faceShare(card) > 0.5; }, 20s)) << "the board never showed";
    EXPECT_LT(backShare(card), 0.05);
    EXPECT_GT(faceShare(neighbour), 0.5);

    const ScreenPoint origin = input.windowOrigin(window);
    input.click(ScreenPoint{origin.x + card.x, origin.y + card.y});
    EXPECT_TRUE(waitUntil([&] { return backShare(card) > 0.6; }, 5s)) << "the card did not turn over";
    EXPECT_GT(faceShare(neighbour), 0.5) << "its neighbour turned too";
    EXPECT_LT(backShare(neighbour), 0.05);

    input.click(ScreenPoint{origin.x + card.x, origin.y + card.y});
    EXPECT_TRUE(waitUntil([&] { return faceShare(card) > 0.5 && backShare(card) < 0.05; }, 5s))
        << "the card did not turn face up again";
    host.stop();
}

}  // namespace
}  // namespace input_tests
