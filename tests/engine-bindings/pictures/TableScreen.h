#pragma once
// What the table scripts of the picture tests share, the run of such a
// script in the real client-host, and what a table window shows, read back from the X screen and addressed by scene point
// (rows from the bottom), with the colour checks the tests share: near a
// colour, and grey (r, g and b alike) at a level.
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

namespace table_screen {

using testing_support::Rgba;

/// The start of a table script: `write` puts a line into the file RESULTS
/// names (script errors too), `scene` is the table (felt over the whole
/// window), `card(x, y)` puts card.png on it, `cardVertex` is the vertex stage of the
/// table's own card programs (the sprite's quads as they come), and
/// `share(scale, x, y)` makes the share picture: the scene drawn
/// into a render target of the window's size, taken as an image and saved
/// to SHARE, then shown at `scale` with its lower-left corner at (x, y) in
/// a white frame 4 wider on each side.
inline std::string tableScript(const std::string& results, const std::string& share, const char* body) {
    return "RESULTS = '" + results + "'\nSHARE = '" + share + "'\n" + R"(
local results = assert(io.open(RESULTS, "w"))
local function write(line) results:write(line, "\n") results:flush() end
__G__TRACKBACK__ = function(message) write("error " .. tostring(message)) return message end
local director = cc.Director:getInstance()
local scheduler = director:getScheduler()
local scene = cc.Scene:create()
local winSize = director:getWinSize()
scene:addChild(cc.LayerColor:create({r = 0, g = 110, b = 50, a = 255}, winSize.width, winSize.height))

local function card(x, y)
    local sprite = cc.Sprite:create("card.png")
    sprite:setPosition(x, y)
    scene:addChild(sprite)
    return sprite
end

local cardVertex = [[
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

local function share(scale, x, y)
    local target = cc.RenderTexture:create(winSize.width, winSize.height, 2)
    target:begin()
    scene:visit()
    target:endToLua()
    local picture = target:newImage()
    write("saved " .. tostring(picture:saveToFile(SHARE, false)) .. " " .. picture:getWidth() .. "x" ..
          picture:getHeight())
    local frame = cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, winSize.width * scale + 8,
                                       winSize.height * scale + 8)
    frame:setPosition(x - 4, y - 4)
    scene:addChild(frame)
    local thumbnail = cc.Sprite:createWithTexture(director:getTextureCache():addImage(picture, "share"))
    thumbnail:setAnchorPoint(0, 0)
    thumbnail:setScale(scale)
    thumbnail:setPosition(x, y)
    scene:addChild(thumbnail)
end
)" + body;
}

/// The window as the screen shows it, addressed by scene point (rows from the bottom).
class Shot {
public:
    Shot(testing_support::XTestInput& screen, unsigned long window)
        : _pixels(screen.windowPixels(window, &_width, &_height)) {}
    bool taken() const { return !_pixels.empty(); }
    int width() const { return _width; }
    int height() const { return _height; }
    Rgba at(int x, int y) const {
        const uint32_t p = _pixels[static_cast<size_t>((_height - 1 - y) * _width + x)];
        return Rgba{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
    }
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

/// Whether every channel of `got` is within `tolerance` of `want`'s (cheap:
/// for loops over every pixel of a window).
inline bool close(Rgba got, Rgba want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

/// Each channel of `got` within `tolerance` of `want`'s, with both in the message.
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance) {
    return testing_support::nearRgb(got, want, tolerance);
}

/// Whether `got` is grey (its channels within 2 of each other) near `level`.
inline bool isGrey(Rgba got, int level, int tolerance) {
    return std::abs(got.r - got.g) <= 2 && std::abs(got.g - got.b) <= 2 &&
           close(got, Rgba{uint8_t(level), uint8_t(level), uint8_t(level), 255}, tolerance);
}

inline ::testing::AssertionResult grey(Rgba got, int level, int tolerance) {
    if (std::abs(got.r - got.g) > 2 || std::abs(got.g - got.b) > 2) {
        return ::testing::AssertionFailure() << "not grey: (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                             << ")";
    }
    return near(got, Rgba{uint8_t(level), uint8_t(level), uint8_t(level), 255}, tolerance);
}

/// A card of `width` x `height`: `face` inside a white border of 4 pixels.
inline std::vector<Rgba> borderedCard(int width, int height, Rgba face) {
    std::vector<Rgba> card(static_cast<size_t>(width * height), face);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < 4 || y < 4 || x >= width - 4 || y >= height - 4)
                card[static_cast<size_t>(y * width + x)] = Rgba{255, 255, 255, 255};
    return card;
}

// The table scripts' card: red inside a white border of 4 pixels.
const Rgba kCardRed{220, 30, 30, 255};
const int kCardWidth = 60, kCardHeight = 80;
const int kCardGrey = 87;  // 0.299, 0.587, 0.114 of the red

/// A table script run by the real client-host on a private X server: the
/// project (a window of `width` x `height`, the script `body` after
/// tableScript's start, the card as res/card.png) is written at once; a
/// test adds its own pictures to `dir` before startUntilShown().
class TableRun {
public:
    TableRun(int width, int height, const char* body) {
        dir.write("project/config.json", "{\"init_cfg\": {\"width\": " + std::to_string(width) +
                                             ", \"height\": " + std::to_string(height) + ", \"isLandscape\": true}}");
        testing_support::writeScriptTree(dir, tableScript(results, share, body));
        dir.write("project/res/.images", "");
        testing_support::writePng(dir.file("project/res/card.png"), kCardWidth, kCardHeight,
                                  borderedCard(kCardWidth, kCardHeight, kCardRed));
    }

    /// Starts the program; whether the script wrote "shown" within 30 seconds.
    bool startUntilShown() {
        host = testing_support::startClient(dir.file("project"), {}, testing_support::onDisplayWithoutSound(x.name()));
        return testing_support::waitUntil([&] { return said().find("shown") != std::string::npos; },
                                          std::chrono::seconds(30));
    }
    /// What the script wrote so far.
    std::string said() const { return testing_support::readFile(results); }
    /// The program's window, 0 when none showed.
    unsigned long window() const {
        return testing_support::windowOfProcess(x.name(), host.pid(), std::chrono::seconds(10));
    }

    testing_support::XvfbDisplay x{"800x600x24"};
    testing_support::TempDir dir;
    const std::string results = dir.file("results.txt");
    const std::string share = dir.file("share.png");
    testing_support::ChildProcess host;
};

}  // namespace table_screen
