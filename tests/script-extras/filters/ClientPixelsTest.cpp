// Filters and vector nodes where the game meets them: the real client-host
// runs a script tree that shows a grey-filtered sprite, a blur chain and a
// translucent vector circle, and the test reads the window's pixels back
// from the X server.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using testing_support::Rgba;

const int kWidth = 320;
const int kHeight = 240;

// The sprites stay where they are made, centred on the scene's origin: only
// their top-right quarters show.
const char kEntryScript[] = R"(
local scene = cc.Scene:create()

local grey = cc.FilteredSpriteWithOne:create("picture.png")
grey:setFilter(cc.GrayFilter:create())
scene:addChild(grey)

-- Steps of two texels on both axes of a 128 x 32 picture (resolution 1024).
local blurred = cc.FilteredSpriteWithMulti:create("dot.png")
blurred:setFilters({cc.GaussianHBlurFilter:create(16), cc.GaussianVBlurFilter:create(64)})
scene:addChild(blurred)

local circle = cc.NVGDrawNode:create()
circle:drawSolidCircle({x = 240, y = 160}, 30, {r = 0, g = 0, b = 1, a = 0.5})
circle:setLineColor({r = 0, g = 0, b = 0, a = -1})
scene:addChild(circle)

cc.Director:getInstance():runWithScene(scene)
local frames = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 10 then
        local f = io.open(MARKER, "w")
        f:write("drawn")
        f:close()
    end
end, 0, false)
)";

/// The pixel at scene point (x, y) of the window (rows from the bottom).
Rgba scenePixel(XImage* image, int x, int y) {
    const unsigned long p = XGetPixel(image, x, kHeight - 1 - y);
    return Rgba{static_cast<uint8_t>((p >> 16) & 0xff), static_cast<uint8_t>((p >> 8) & 0xff),
                static_cast<uint8_t>(p & 0xff), 255};
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
}

TEST(ClientPixelsTest, ScriptsShowFilteredSpritesAndVectorShapes) {
    testing_support::XvfbDisplay x("640x480x24");
    testing_support::TempDir dir;
    const std::string project = dir.file("project");
    dir.write("project/client.lua", "client_num = ''\nnotice_str = ''\nmutil_enable = false\n");
    dir.write("project/config.json", R"({"init_cfg": {"width": 320, "height": 240, "isLandscape": true}})");
    dir.write("project/src/ignore_update/main.lua", "MARKER = '" + dir.file("drawn") + "'\n" + kEntryScript);
    dir.write("project/res/.images", "");  // the folder for the two pictures
    testing_support::writeSolidPng(dir.file("project/res/picture.png"), 40, 40, Rgba{200, 40, 90, 255});
    std::vector<Rgba> dot(128 * 32, Rgba{0, 0, 0, 0});
    dot[7 * 128 + 104] = Rgba{255, 255, 255, 255};
    testing_support::writePng(dir.file("project/res/dot.png"), 128, 32, dot);

    auto host = testing_support::ChildProcess::spawn(CLIENT_HOST_PATH, {"client-host", "-workdir", project},
                                                     {"DISPLAY=" + x.name()});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !testing_support::readFile(dir.file("drawn")).empty(); }, 30s))
        << "the script never drew ten frames";

    ASSERT_TRUE(platform::connectDisplay(x.name()));
    platform::WindowId window = 0;
    for (platform::WindowId w : platform::topLevelWindows())
        if (platform::windowProcessId(w) == host.pid()) window = w;
    platform::disconnectDisplay();
    ASSERT_NE(window, 0u);
    Display* display = XOpenDisplay(x.name().c_str());
    ASSERT_NE(display, nullptr);
    XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);

    // The grey of (200, 40, 90) by the grey filter's weights.
    const int g = static_cast<int>(0.299 * 200 + 0.587 * 40 + 0.114 * 90 + 0.5);
    EXPECT_TRUE(near(scenePixel(image, 10, 10), Rgba{uint8_t(g), uint8_t(g), uint8_t(g), 255}, 2));
    // The white dot (texel 104, 7 from the top left: scene point 40, 8)
    // spread by two Gaussian passes of two-texel steps: the centre keeps
    // 0.16 x 0.16 of it, the point two texels along either axis 0.15 x 0.16,
    // the point between them nothing.
    EXPECT_TRUE(near(scenePixel(image, 40, 8), Rgba{7, 7, 7, 255}, 2));
    EXPECT_TRUE(near(scenePixel(image, 42, 8), Rgba{6, 6, 6, 255}, 2));
    EXPECT_TRUE(near(scenePixel(image, 40, 10), Rgba{6, 6, 6, 255}, 2));
    EXPECT_TRUE(near(scenePixel(image, 41, 8), Rgba{0, 0, 0, 255}, 1));
    // Half-transparent blue over the black window.
    EXPECT_TRUE(near(scenePixel(image, 240, 160), Rgba{0, 0, 128, 255}, 2));
    EXPECT_TRUE(near(scenePixel(image, 200, 160), Rgba{0, 0, 0, 255}, 0));

    XDestroyImage(image);
    XCloseDisplay(display);
    host.stop();
}

}  // namespace
