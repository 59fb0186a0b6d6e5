// Filters and vector nodes where the game meets them: the real client-host
// runs a script tree that shows a grey-filtered sprite, a blur chain and a
// translucent vector circle, and the bundled sample, whose filters panel a
// key press opens; the tests read the window's pixels back from the X server.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ClientRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using testing_support::nearRgb;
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

/// What the screen shows of a window, addressed by scene point (rows
/// counted from the bottom, as the scene's y). A window that is not (or no
/// longer) viewable gives no shot.
class WindowShot {
public:
    WindowShot(testing_support::XTestInput& screen, unsigned long window)
        : _pixels(screen.windowPixels(window, &_width, &_height)) {}

    bool taken() const { return !_pixels.empty(); }
    int width() const { return _width; }
    int height() const { return _height; }
    Rgba at(int x, int y) const {
        const uint32_t p = _pixels[static_cast<std::size_t>((_height - 1 - y) * _width + x)];
        return Rgba{static_cast<uint8_t>((p >> 16) & 0xff), static_cast<uint8_t>((p >> 8) & 0xff),
                    static_cast<uint8_t>(p & 0xff), 255};
    }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint32_t> _pixels;
};

TEST(ClientPixelsTest, ScriptsShowFilteredSpritesAndVectorShapes) {
    testing_support::XvfbDisplay x("640x480x24");
    testing_support::TempDir dir;
    const std::string project = dir.file("project");
    dir.write("project/config.json", R"({"init_cfg": {"width": 320, "height": 240, "isLandscape": true}})");
    testing_support::writeScriptTree(dir, "MARKER = '" + dir.file("drawn") + "'\n" + kEntryScript);
    dir.write("project/res/.images", "");  // the folder for the two pictures
    testing_support::writeSolidPng(dir.file("project/res/picture.png"), 40, 40, Rgba{200, 40, 90, 255});
    std::vector<Rgba> dot(128 * 32, Rgba{0, 0, 0, 0});
    dot[7 * 128 + 104] = Rgba{255, 255, 255, 255};
    testing_support::writePng(dir.file("project/res/dot.png"), 128, 32, dot);

    auto host = testing_support::startClient(project, {},
                                                     {"DISPLAY=" + x.name()});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !testing_support::readFile(dir.file("drawn")).empty(); }, 30s))
        << "the script never drew ten frames";

    const platform::WindowId window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput screen(x.name());
    WindowShot shot(screen, window);
    ASSERT_TRUE(shot.taken());
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);

    // The grey of (200, 40, 90) by the grey filter's weights.
    const int g = static_cast<int>(0.299 * 200 + 0.587 * 40 + 0.114 * 90 + 0.5);
    EXPECT_TRUE(nearRgb(shot.at(10, 10), Rgba{uint8_t(g), uint8_t(g), uint8_t(g), 255}, 2));
    // The white dot (texel 104, 7 from the top left: scene point 40, 8)
    // spread by two Gaussian passes of two-texel steps: the centre keeps
    // 0.16 x 0.16 of it, the point two texels along either axis 0.15 x 0.16,
    // the point between them nothing.
    EXPECT_TRUE(nearRgb(shot.at(40, 8), Rgba{7, 7, 7, 255}, 2));
    EXPECT_TRUE(nearRgb(shot.at(42, 8), Rgba{6, 6, 6, 255}, 2));
    EXPECT_TRUE(nearRgb(shot.at(40, 10), Rgba{6, 6, 6, 255}, 2));
    EXPECT_TRUE(nearRgb(shot.at(41, 8), Rgba{0, 0, 0, 255}, 1));
    // Half-transparent blue over the black window.
    EXPECT_TRUE(nearRgb(shot.at(240, 160), Rgba{0, 0, 128, 255}, 2));
    EXPECT_TRUE(nearRgb(shot.at(200, 160), Rgba{0, 0, 0, 255}, 0));

    host.stop();
}

// The bundled sample in its 960 x 640 window: F opens the filters panel over
// the table, F closes it again.
const int kSampleWidth = 960;
const int kSampleHeight = 640;
const Rgba kPanel{41, 43, 51, 255};     // the panel's background (0.16, 0.17, 0.2)
const int kPictureY = 450;              // the pictures' centres, 184 apart from x 112
const int kUnfiltered = 112, kGrey = 296, kBlur = 480, kShadow = 664, kMask = 848;

/// The scene point of texel (tx, ty) (from the top left) of the 160 x 160
/// picture centred at (x, kPictureY).
Rgba texel(const WindowShot& shot, int x, int tx, int ty) { return shot.at(x - 80 + tx, kPictureY + 79 - ty); }

int luminance(Rgba c) { return static_cast<int>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5); }
int sum(Rgba c) { return c.r + c.g + c.b; }

/// The drop-shadow vignette of `c` at window point (x, y) with its fixed
/// resolution of 480 x 320.
Rgba vignette(Rgba c, double x, double y) {
    const double px = (x / 480 - 0.5) * 1.5, py = y / 320 - 0.5;
    const double t = std::min(std::max((std::sqrt(px * px + py * py) - 0.75) / (0.30 - 0.75), 0.0), 1.0);
    const double k = 0.5 + 0.5 * t * t * (3 - 2 * t);
    const double r = c.r * k, g = c.g * k, b = c.b * k;
    const double grey = 0.299 * r + 0.587 * g + 0.114 * b;
    auto mix = [](double v, double s) { return static_cast<uint8_t>(v + (s - v) * 0.75 + 0.5); };
    return Rgba{mix(r, grey * 1.2), mix(g, grey), mix(b, grey * 0.8), 255};
}

bool panelShown(testing_support::XTestInput& screen, platform::WindowId window) {
    WindowShot shot(screen, window);
    return shot.taken() && nearRgb(shot.at(20, 600), kPanel, 2);
}

bool blurShown(testing_support::XTestInput& screen, platform::WindowId window) {
    WindowShot shot(screen, window);
    return shot.taken() && !nearRgb(texel(shot, kBlur, 80, 80), kPanel, 2);
}

bool somethingDrawn(testing_support::XTestInput& screen, platform::WindowId window) {
    WindowShot shot(screen, window);
    if (!shot.taken()) return false;
    for (int y = 8; y < kSampleHeight; y += 16)
        for (int x = 8; x < kSampleWidth; x += 16)
            if (sum(shot.at(x, y)) > 60) return true;
    return false;
}

TEST(ClientPixelsTest, SampleOpensFiltersPanelWithKeyF) {
    testing_support::XvfbDisplay x("1024x768x24");
    testing_support::TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, false);
    // One window: the demo table of multi-window mode stays closed.
    dir.write("sample/client.lua", "client_num = 'sice'\nnotice_str = ''\nmutil_enable = false\n");
    auto host = testing_support::startClient(project, {},
                                                     {"DISPLAY=" + x.name(), "ALSOFT_DRIVERS=null"});
    const platform::WindowId window = testing_support::windowOfProcess(x.name(), host.pid(), 30s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput input(x.name());
    // The key listener is there once the first frame has drawn the table.
    ASSERT_TRUE(testing_support::waitUntil([&] { return somethingDrawn(input, window); }, 30s));
    ASSERT_FALSE(panelShown(input, window));

    input.focus(window);
    input.tap(XK_f);
    ASSERT_TRUE(testing_support::waitUntil([&] { return panelShown(input, window); }, 20s)) << "F opened no panel";
    // The blur chain runs one pass a frame; the picture shows after the last.
    ASSERT_TRUE(testing_support::waitUntil([&] { return blurShown(input, window); }, 20s)) << "no blurred picture";
    {
        WindowShot shot(input, window);
        ASSERT_TRUE(shot.taken());
        ASSERT_EQ(shot.width(), kSampleWidth);
        ASSERT_EQ(shot.height(), kSampleHeight);
        for (auto [tx, ty] : {std::pair{10, 10}, std::pair{80, 80}, std::pair{40, 150}}) {
            const Rgba plain = texel(shot, kUnfiltered, tx, ty);
            const int g = luminance(plain);
            EXPECT_TRUE(nearRgb(texel(shot, kGrey, tx, ty), Rgba{uint8_t(g), uint8_t(g), uint8_t(g), 255}, 3))
                << "grey at texel " << tx << "," << ty;
            // Inside the mask's bright disc the picture shows as it is.
            EXPECT_TRUE(nearRgb(texel(shot, kShadow, tx, ty), vignette(plain, kShadow - 80 + tx + 0.5,
                                                                     kPictureY + 79 - ty + 0.5), 4))
                << "drop shadow at texel " << tx << "," << ty;
        }
        EXPECT_TRUE(nearRgb(texel(shot, kMask, 80, 80), texel(shot, kUnfiltered, 80, 80), 3));
        // Where the mask is transparent, the panel shows through.
        EXPECT_TRUE(nearRgb(texel(shot, kMask, 3, 3), kPanel, 3));
        // The blur carries the purple background into the white card's edge
        // (card from texel 24), which the unfiltered picture keeps sharp.
        const Rgba edge = texel(shot, kBlur, 25, 80);
        EXPECT_LT(sum(edge), sum(texel(shot, kUnfiltered, 25, 80)) - 60);
        EXPECT_GT(sum(edge), sum(texel(shot, kUnfiltered, 10, 80)) + 60);
        // The star: yellow at 60 % over the panel.
        EXPECT_TRUE(nearRgb(shot.at(300, 170), Rgba{169, 146, 20, 255}, 3));
        // The ring's edges (radius 70 +- 3 around 400, 180) cross row 200 at
        // slants: the anti-aliased stroke leaves pixels between panel and red.
        int between = 0;
        for (int px = 455; px < 480; ++px) {
            const int red = shot.at(px, 200).r;
            if (red > kPanel.r + 25 && red < 230 - 25) ++between;
        }
        EXPECT_GE(between, 1);
    }

    input.tap(XK_f);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !panelShown(input, window); }, 20s)) << "F did not close it";

    host.stop();
}

}  // namespace
