// Greyed cards and a share picture as a table script meets them: the real
// client-host runs a table whose folded cards are greyed by the engine's
// grey program (by name) and by a program compiled from source strings with
// a uniform the script sets (one of them while the table runs, with the
// program kept in the program cache), and whose share picture is the image of a
// render target saved as a PNG and shown as a thumbnail. The window is read
// back from the X screen, the PNG by ImageMagick. With
// TABLE_PICTURES_SCREENSHOT set to a file name, the window is written there
// as a PNG (for a look at the table).
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Rgba;

const int kWidth = 480;
const int kHeight = 320;

// The card: red with a white border of 4 pixels.
const Rgba kCardRed{220, 30, 30, 255};
const int kCardWidth = 60, kCardHeight = 80;
// 0.299 * 220 + 0.587 * 30 + 0.114 * 30 = 65.78 + 17.61 + 3.42 = 86.81, rounded to 87.
const int kCardGrey = 87;  // 0.299, 0.587, 0.114 of the red

// RESULTS and SHARE are prepended as globals; write flushes each line so the test can poll the
// file while the client runs, and the traceback handler writes "error ", which the test requires
// to be absent. At frame 5 the late card is greyed from the cache and the share picture is taken;
// "shown", written at frame 10, tells the test the thumbnail has had frames to draw.
const char kTableScript[] = R"(
local results = assert(io.open(RESULTS, "w"))
local function write(line) results:write(line, "\n") results:flush() end
__G__TRACKBACK__ = function(message) write("error " .. tostring(message)) return message end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 110, b = 50, a = 255}, 480, 320))
local function card(x)
    local sprite = cc.Sprite:create("card.png")
    sprite:setPosition(x, 200)
    scene:addChild(sprite)
    return sprite
end

-- Still in the hand.
card(70)
-- Folded: the engine's own grey program, by name.
card(160):setGLProgram(cc.GLProgramCache:getInstance():getGLProgram("ShaderUIGrayScale"))
-- Folded: a program of the table's own, greyed as far as u_amount says.
local vertex = [[
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
]]
local fragment = [[
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float u_amount;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = v_fragmentColor * vec4(mix(c.rgb, vec3(grey), u_amount), c.a);
}
]]
local fold = cc.GLProgram:createWithByteArrays(vertex, fragment)
cc.GLProgramCache:getInstance():addGLProgram(fold, "table.fold")
local function folded(x, amount)
    local state = cc.GLProgramState:create(fold)
    state:setUniformFloat("u_amount", amount)
    card(x):setGLProgramState(state)
end
folded(250, 1.0)
folded(340, 0.5)
-- Folded later in the hand: the program comes back from the cache by name.
-- One kept only in a variable is gone by then, and refused aloud.
local late = card(430)
local unkept = cc.GLProgram:createWithByteArrays(vertex, fragment)
director:runWithScene(scene)

-- The share picture: the table as it stands, saved and shown as a thumbnail.
local scheduler = director:getScheduler()
local frames, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 5 then
        local ok, message = pcall(late.setGLProgram, late, unkept)
        write("unkept " .. tostring(ok) .. " " .. tostring(message))
        local state = cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram("table.fold"))
        state:setUniformFloat("u_amount", 1.0)
        late:setGLProgramState(state)
        local target = cc.RenderTexture:create(480, 320, 2)
        target:begin()
        scene:visit()
        target:endToLua()
        local picture = target:newImage()
        write("saved " .. tostring(picture:saveToFile(SHARE, false)) .. " " .. picture:getWidth() .. "x" ..
              picture:getHeight())
        local frame = cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, 150, 102)
        frame:setPosition(390 - 75, 70 - 51)
        scene:addChild(frame)
        local thumbnail = cc.Sprite:createWithTexture(director:getTextureCache():addImage(picture, "share"))
        thumbnail:setScale(0.3)
        thumbnail:setPosition(390, 70)
        scene:addChild(thumbnail)
    elseif frames == 10 then
        scheduler:unscheduleScriptEntry(entry)
        write("shown")
    end
end, 0, false)
)";

/// The window as the screen shows it, addressed by scene point (rows from the bottom).
class Shot {
public:
    // windowPixels fills _width and _height through the pointers; _pixels is declared after them,
    // so their zero initialisers run first and do not overwrite what the call wrote.
    Shot(testing_support::XTestInput& screen, unsigned long window)
        : _pixels(screen.windowPixels(window, &_width, &_height)) {}
    // An empty pixel vector means the window could not be read.
    bool taken() const { return !_pixels.empty(); }
    int width() const { return _width; }
    int height() const { return _height; }
    Rgba at(int x, int y) const {
        // Scene rows count from the bottom, screen rows from the top: with a height of 320, y = 0
        // reads row 319. Each pixel is packed 0xRRGGBB; alpha is always reported as 255.
        const uint32_t p = _pixels[static_cast<size_t>((_height - 1 - y) * _width + x)];
        return Rgba{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
    }
    // Rows are written top first, the order writePng takes them in.
    void save(const std::string& file) const {
        std::vector<Rgba> rows;
        for (int y = _height - 1; y >= 0; --y)
            for (int x = 0; x < _width; ++x) rows.push_back(at(x, y));
        EXPECT_FALSE(testing_support::writePng(file, _width, _height, rows).empty());
    }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint32_t> _pixels;
};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance) {
    // Only red, green and blue are compared; alpha is ignored.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
}

::testing::AssertionResult grey(Rgba got, int level, int tolerance) {
    // A pixel counts as grey only when its channels lie within 2 of each other, and only then is
    // the level checked, so the message tells a coloured pixel from a grey one at the wrong level.
    if (std::abs(got.r - got.g) > 2 || std::abs(got.g - got.b) > 2) {
        return ::testing::AssertionFailure() << "not grey: (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                             << ")";
    }
    return near(got, Rgba{uint8_t(level), uint8_t(level), uint8_t(level), 255}, tolerance);
}

TEST(TablePicturesProgramTest, FoldedCardsAreGreyedAndTheSharePictureIsWhatWasDrawn) {
    // The screen is larger than the 480x320 window the project asks for.
    testing_support::XvfbDisplay x("640x480x24");
    testing_support::TempDir dir;
    const std::string results = dir.file("results.txt");
    const std::string share = dir.file("share.png");
    dir.write("project/config.json", R"({"init_cfg": {"width": 480, "height": 320, "isLandscape": true}})");
    // The paths go into the script inside single quotes.
    const std::string project = testing_support::writeScriptTree(
        dir, "RESULTS = '" + results + "'\nSHARE = '" + share + "'\n" + kTableScript);
    // The card is red with a 4-pixel white border; the border later shows that white stays white
    // under the grey programs.
    std::vector<Rgba> card(static_cast<size_t>(kCardWidth * kCardHeight), kCardRed);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            if (x < 4 || y < 4 || x >= kCardWidth - 4 || y >= kCardHeight - 4)
                card[static_cast<size_t>(y * kCardWidth + x)] = Rgba{255, 255, 255, 255};
    dir.write("project/res/.images", "");
    testing_support::writePng(dir.file("project/res/card.png"), kCardWidth, kCardHeight, card);

    // The test waits up to 30 seconds for "shown" and prints whatever the script wrote if it never
    // comes.
    auto host = testing_support::startClient(project, {}, testing_support::onDisplayWithoutSound(x.name()));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return testing_support::readFile(results).find("shown") != std::string::npos; }, 30s))
        << testing_support::readFile(results);
    const std::string said = testing_support::readFile(results);
    // The image's size must be the render target's, 480x320.
    EXPECT_NE(said.find("saved true 480x320"), std::string::npos) << said;
    EXPECT_NE(said.find("unkept false"), std::string::npos) << said;
    // The program kept only in a variable is refused when it is set; the pcall result must be
    // false and carry this message.
    EXPECT_NE(said.find("invalid 'cobj' of argument #2 in function 'lua_engine_Node_setGLProgram'"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("error "), std::string::npos) << said;

    // Windows are looked up by process id; the result is 0 if none appears within 10 seconds.
    const unsigned long window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput screen(x.name());
    Shot shot(screen, window);
    ASSERT_TRUE(shot.taken());
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);
    if (const char* file = std::getenv("TABLE_PICTURES_SCREENSHOT")) shot.save(file);

    const Rgba red{kCardRed.r, kCardRed.g, kCardRed.b, 255};
    EXPECT_TRUE(near(shot.at(70, 200), red, 3)) << "the card in the hand";
    EXPECT_TRUE(grey(shot.at(160, 200), kCardGrey, 3)) << "greyed by the engine's program";
    EXPECT_TRUE(grey(shot.at(250, 200), kCardGrey, 3)) << "greyed by the script's program";
    // Half greyed: the uniform the script set changes what the program draws.
    const Rgba half{uint8_t((220 + kCardGrey) / 2), uint8_t((30 + kCardGrey) / 2), uint8_t((30 + kCardGrey) / 2), 255};
    EXPECT_TRUE(near(shot.at(340, 200), half, 3)) << "half greyed";
    EXPECT_TRUE(grey(shot.at(430, 200), kCardGrey, 3)) << "folded while the table ran";
    // 160 - 28 lies in the left border, since the card's half width is 30 and the border covers
    // offsets -30 to -27. White greys to 255 because the weights sum to 1.
    EXPECT_TRUE(near(shot.at(160 - 28, 200), Rgba{255, 255, 255, 255}, 2)) << "white stays white in grey";
    EXPECT_TRUE(near(shot.at(20, 20), Rgba{0, 110, 50, 255}, 2)) << "the felt";

    // The saved picture is what the window showed before the thumbnail came.
    int width = 0, height = 0;
    const std::vector<Rgba> picture = testing_support::readWithImageMagick(share, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    // The file's rows are stored top first, the same flip as Shot::at.
    const auto file = [&](int x, int y) { return picture[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)]; };
    int compared = 0;
    // Every 6th pixel from 2 gives 80 x 53 = 4240 points; the skipped box (the frame's 315..465 by
    // 19..121 with a 5-pixel margin) removes 27 x 19 = 513 of them, leaving 3727, which is above
    // the 3000 checked below.
    for (int y = 2; y < kHeight; y += 6) {
        for (int x = 2; x < kWidth; x += 6) {
            if (x >= 310 && x <= 470 && y >= 14 && y <= 126) continue;  // the thumbnail, added afterwards
            ASSERT_TRUE(near(file(x, y), shot.at(x, y), 2)) << "at " << x << "," << y;
            // The saved picture must be opaque everywhere it was compared.
            EXPECT_EQ(file(x, y).a, 255);
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
    // The thumbnail: the picture at 0.3 of its size, its corner at (318, 22).
    EXPECT_TRUE(grey(shot.at(318 + 48, 22 + 60), kCardGrey, 8)) << "the grey card in the thumbnail";
    EXPECT_TRUE(near(shot.at(318 + 21, 22 + 60), red, 8)) << "the red card in the thumbnail";
    EXPECT_TRUE(near(shot.at(318 + 6, 22 + 6), Rgba{0, 110, 50, 255}, 3)) << "the felt in the thumbnail";

    // The client must close cleanly at the end of the test.
    EXPECT_TRUE(testing_support::closeClient(host, x.name()));
}

}  // namespace
