// A lobby panel of a script in the real client-host, read back from the
// screen: three buttons of different sizes made from one 40 x 40 image
// sliced at 10 (corners pixel for pixel as in the image, edges stretched
// along one axis, the middle along both), two edit boxes sliced as the
// engine slices them (an image in thirds, and a sliced picture a script
// made with its own cap insets) whose placeholders stay clear of their
// ends, on a panel whose background image is sliced too. With
// NINE_SLICE_SCREENSHOT set to a file name, the window is written there as
// a PNG (for a look at the panel).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace nine_slice_panel_test {

using namespace std::chrono_literals;
using testing_support::luaNotesTo;
using testing_support::onDisplayWithoutSound;
using testing_support::readFile;
using testing_support::Rgba;
using testing_support::startClient;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::windowOfProcess;

constexpr int kFrameWidth = 480, kFrameHeight = 320;
constexpr uint32_t kTitle = 0xFF78FF, kPlaceholder = 0xFFC800, kPanelInside = 0x282832;

// A picture of `width` x `height` with parts of `cap` pixels around its
// middle, as rows from the top.
struct Picture {
    int width, height, cap;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

uint8_t ramp(int i) { return static_cast<uint8_t>(60 + 18 * i); }

// The button: checkered corners (each its own colour on white), the top and
// bottom edges shaded row by row, the left and right edges column by
// column, a dark middle. What each part looks like says how it was drawn.
Picture buttonPicture() {
    Picture p{40, 40, 10, {}};
    const Rgba corners[2][2] = {{{230, 40, 40, 255}, {40, 200, 40, 255}}, {{40, 40, 230, 255}, {230, 200, 0, 255}}};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool left = x < 10, right = x >= 30, top = y < 10, bottom = y >= 30;
            Rgba c{50, 50, 50, 255};
            if ((left || right) && (top || bottom)) {
                c = ((x / 2 + y / 2) % 2) ? Rgba{255, 255, 255, 255} : corners[bottom][right];
            } else if (top) {
                c = {0, ramp(y), 120, 255};
            } else if (bottom) {
                c = {120, ramp(y - 30), 0, 255};
            } else if (left) {
                c = {ramp(x), 0, 120, 255};
            } else if (right) {
                c = {120, 0, ramp(x - 30), 255};
            }
            p.pixels.push_back(c);
        }
    return p;
}

// The edit box: a light field with a border and round ends (quarter discs
// in the corners) on the panel's dark colour.
Picture fieldPicture() {
    Picture p{30, 30, 10, {}};
    const Rgba dark{0x28, 0x28, 0x32, 255}, border{150, 150, 170, 255}, light{225, 225, 235, 255};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The distance from the nearest inner corner of the middle, 0 inside it.
            const int dx = x < 10 ? 10 - x : x >= 20 ? x - 19 : 0, dy = y < 10 ? 10 - y : y >= 20 ? y - 19 : 0;
            const int d2 = dx * dx + dy * dy;
            p.pixels.push_back(d2 > 100 ? dark : d2 > 64 ? border : light);
        }
    return p;
}

// The panel: a gold frame 3 pixels wide around the dark inside.
Picture panelPicture() {
    Picture p{30, 30, 10, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool frame = x < 3 || y < 3 || x >= 27 || y >= 27;
            p.pixels.push_back(frame ? Rgba{200, 170, 60, 255} : Rgba{0x28, 0x28, 0x32, 255});
        }
    return p;
}

std::string entryScript(const TempDir& dir) {
    return luaNotesTo(dir.file("notes")) + R"(
local function rect(x, y, w, h) return {x = x, y = y, width = w, height = h} end
local function size(w, h) return {width = w, height = h} end
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 0, b = 0, a = 255}))

local panel = ccui.Layout:create()
panel:setContentSize(size(460, 300))
panel:setPosition(10, 10)
panel:setBackGroundImage('panel.png')
panel:setBackGroundImageCapInsets(rect(10, 10, 10, 10))
panel:setBackGroundImageScale9Enabled(true)
scene:addChild(panel)

local buttons = {{'Fold', 60, 40, 80, 240}, {'Call 1,200', 160, 44, 240, 240}, {'Raise', 100, 80, 400, 230}}
for _, b in ipairs(buttons) do
    local button = ccui.Button:create('button.png')
    button:setScale9Enabled(true)
    button:setCapInsets(rect(10, 10, 20, 20))
    button:setContentSize(size(b[2], b[3]))
    button:setTitleText(b[1])
    button:setTitleFontName('DejaVu Sans')
    button:setTitleFontSize(16)
    button:setTitleColor({r = 255, g = 120, b = 255})
    button:setPosition(b[4] - 10, b[5] - 10)
    panel:addChild(button)
end

local name = ccui.EditBox:create(size(200, 40), 'field.png')
name:setPosition(230, 120)
name:setFont('DejaVu Sans', 18)
name:setPlaceHolder('Player name')
name:setPlaceholderFontColor({r = 255, g = 200, b = 0, a = 255})
panel:addChild(name)

local amount = ccui.EditBox:create(size(200, 40), ccui.Scale9Sprite:create(rect(10, 10, 10, 10), 'field.png'))
amount:setPosition(230, 60)
amount:setFont('DejaVu Sans', 18)
amount:setPlaceHolder('Amount')
amount:setPlaceholderFontColor({r = 255, g = 200, b = 0, a = 255})
amount:setTextHorizontalAlignment(1)
panel:addChild(amount)

cc.Director:getInstance():runWithScene(scene)
note('ready')
)";
}

class NineSlicePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        for (const auto& [name, picture] : {std::pair<const char*, const Picture*>{"button.png", &button},
                                           {"field.png", &field}, {"panel.png", &panel}})
            testing_support::writePng(dir.file(std::string("project/res/") + name), picture->width, picture->height,
                                      picture->pixels);
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = startClient(dir.file("project"), {"-resolution", "480x320"}, onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return readFile(dir.file("notes")).find("ready") != std::string::npos; }, 20s))
            << readFile(dir.file("notes"));
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
    }

    void TearDown() override { host.stop(); }

    const Picture button = buttonPicture(), field = fieldPicture(), panel = panelPicture();
    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
    unsigned long window = 0;
};

uint32_t packed(Rgba c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// The window rectangle of a GL rectangle (left, bottom, width, height).
PixelRegion windowRect(int left, int bottom, int width, int height) {
    return PixelRegion{left, kFrameHeight - bottom - height, left + width - 1, kFrameHeight - bottom - 1};
}

// Compares what the screen shows over `where` with the picture sliced at
// its caps and drawn at that size: every pixel of the corners, and of the
// edges and the middle away from where a stretched part meets its
// neighbour, is the picture's pixel. (Near a seam the texture's filtering
// mixes the two parts' pixels over half a stretched pixel's length: so far
// from it nothing is compared.) Pixels inside `skip` (a text over the
// picture) are not compared either. Returns the number of pixels compared;
// adds a failure per wrong pixel (up to a few).
int expectSliced(const WindowImage& image, const PixelRegion& where, const Picture& picture, const char* what,
                 const PixelRegion& skip = PixelRegion{}) {
    const int width = where.right - where.left + 1, height = where.bottom - where.top + 1;
    // The picture's column (row) for a drawn one: the corners' own; a
    // representative one of a stretched part; -1 near its seams.
    auto source = [&](int at, int drawn, int own) {
        const int cap = picture.cap;
        if (at < cap) return at;
        if (at >= drawn - cap) return own - (drawn - at);
        const int mixed = (drawn - 2 * cap) / (own - 2 * cap) / 2 + 1;
        if (at < cap + mixed || at >= drawn - cap - mixed) return -1;
        return cap;  // a stretched part is the same all along it
    };
    int compared = 0, wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = source(x, width, picture.width), sy = source(y, height, picture.height);
            if (sx < 0 || sy < 0) continue;
            const int wx = where.left + x, wy = where.top + y;
            if (!skip.empty() && wx >= skip.left && wx <= skip.right && wy >= skip.top && wy <= skip.bottom) continue;
            ++compared;
            const uint32_t want = packed(picture.at(sx, sy)), got = image.at(wx, wy);
            if (!nearColour(got, want, 3) && ++wrong <= 5) {
                ADD_FAILURE() << what << ": at (" << x << ", " << y << ") of " << width << " x " << height
                              << std::hex << " got " << got << ", the picture's (" << std::dec << sx << ", " << sy
                              << ") is " << std::hex << want;
            }
        }
    EXPECT_EQ(wrong, 0) << what << ": " << wrong << " of " << compared << " pixels differ";
    return compared;
}

// A text's box inside `within`: its pixels of at least about half its
// colour's strength, widened by the edges its smoothing blends.
PixelRegion textIn(const WindowImage& image, uint32_t colour, const PixelRegion& within) {
    PixelRegion text;
    for (int y = within.top; y <= within.bottom; ++y)
        for (int x = within.left; x <= within.right; ++x)
            if (nearColour(image.at(x, y), colour, 100)) text.add(x, y);
    if (text.empty()) return text;
    return PixelRegion{text.left - 2, text.top - 2, text.right + 2, text.bottom + 2};
}

TEST_F(NineSlicePanelTest, ButtonsAndEditBoxesOfOneImageKeepTheirCornersAtEverySize) {
    // The panel: its frame in the corners and along the edges, at its size.
    const PixelRegion panelRect = windowRect(10, 10, 460, 300);
    WindowImage image = windowImage(input, window);
    ASSERT_TRUE(waitUntil([&] {
        image = windowImage(input, window);
        return image.width() == kFrameWidth && nearColour(image.at(12, 12), 0xC8AA3C, 3) &&
               !image.regionOf(kPlaceholder).empty();
    }, 10s)) << "the panel never showed";

    writeScreenshotIfAsked("NINE_SLICE_SCREENSHOT", image);

    // The three buttons: (title, width, height, middle x, middle y) in GL points.
    const struct {
        const char* title;
        int width, height, x, y;
    } buttons[] = {{"Fold", 60, 40, 80, 240}, {"Call 1,200", 160, 44, 240, 240}, {"Raise", 100, 80, 400, 230}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.title);
        const PixelRegion drawn = windowRect(b.x - b.width / 2, b.y - b.height / 2, b.width, b.height);
        // Exactly the button's rectangle, no more: the panel's dark inside around it.
        EXPECT_TRUE(surroundedBy(image, drawn, kPanelInside, 3));
        const PixelRegion title = textIn(image, kTitle, drawn);
        ASSERT_FALSE(title.empty()) << "no title";
        EXPECT_NEAR(title.middleX(), drawn.middleX(), 3);
        EXPECT_NEAR(title.middleY(), drawn.middleY(), 4);
        const int compared = expectSliced(image, drawn, button, b.title, title);
        // The corners are 400 pixels; at least as many of the edges and the middle are compared too.
        EXPECT_GT(compared, 800);
    }

    // The edit boxes: round ends at both sides, the placeholder inside the
    // middle, clear of them.
    const struct {
        const char* name;
        int bottom;
        bool centred;
    } boxes[] = {{"thirds of a file", 110, false}, {"a sliced picture", 50, true}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        const PixelRegion drawn = windowRect(140, box.bottom, 200, 40);
        const PixelRegion placeholder = textIn(image, kPlaceholder, drawn);
        ASSERT_FALSE(placeholder.empty()) << "no placeholder";
        EXPECT_GE(placeholder.left, drawn.left + 3);
        if (box.centred) {
            EXPECT_NEAR(placeholder.middleX(), drawn.middleX(), 3);
        }
        expectSliced(image, drawn, field, box.name, placeholder);
    }

    // The panel's corners and frame at its own size.
    expectSliced(image, panelRect, panel, "the panel",
                 PixelRegion{panelRect.left + 11, panelRect.top + 11, panelRect.right - 11, panelRect.bottom - 11});
}

}  // namespace nine_slice_panel_test
}  // namespace input_tests
