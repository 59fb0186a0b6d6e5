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
#include "tests/engine-bindings/pictures/TableScreen.h"

namespace {

using namespace std::chrono_literals;
using testing_support::nearRgb;
using testing_support::Rgba;
using table_screen::grey;
using table_screen::kCardGrey;
using table_screen::kCardRed;
using table_screen::near;
using table_screen::Shot;

const int kWidth = 480;
const int kHeight = 320;


const char kTableScript[] = R"(
-- Still in the hand.
card(70, 200)
-- Folded: the engine's own grey program, by name.
card(160, 200):setGLProgram(cc.GLProgramCache:getInstance():getGLProgram("ShaderUIGrayScale"))
-- Folded: a program of the table's own, greyed as far as u_amount says.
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
local fold = cc.GLProgram:createWithByteArrays(cardVertex, fragment)
cc.GLProgramCache:getInstance():addGLProgram(fold, "table.fold")
local function folded(x, amount)
    local state = cc.GLProgramState:create(fold)
    state:setUniformFloat("u_amount", amount)
    card(x, 200):setGLProgramState(state)
end
folded(250, 1.0)
folded(340, 0.5)
-- Folded later in the hand: the program comes back from the cache by name.
-- One kept only in a variable is gone by then, and refused aloud.
local late = card(430, 200)
local unkept = cc.GLProgram:createWithByteArrays(cardVertex, fragment)
director:runWithScene(scene)

-- The share picture: the table as it stands, saved and shown as a thumbnail.
local frames, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 5 then
        local ok, message = pcall(late.setGLProgram, late, unkept)
        write("unkept " .. tostring(ok) .. " " .. tostring(message))
        local state = cc.GLProgramState:create(cc.GLProgramCache:getInstance():getGLProgram("table.fold"))
        state:setUniformFloat("u_amount", 1.0)
        late:setGLProgramState(state)
        share(0.3, 318, 22)
    elseif frames == 10 then
        scheduler:unscheduleScriptEntry(entry)
        write("shown")
    end
end, 0, false)
)";

TEST(TablePicturesProgramTest, FoldedCardsAreGreyedAndTheSharePictureIsWhatWasDrawn) {
    table_screen::TableRun run(kWidth, kHeight, kTableScript);
    ASSERT_TRUE(run.startUntilShown()) << run.said();
    const std::string said = run.said();
    EXPECT_NE(said.find("saved true 480x320"), std::string::npos) << said;
    EXPECT_NE(said.find("unkept false"), std::string::npos) << said;
    EXPECT_NE(said.find("invalid 'cobj' of argument #2 in function 'lua_engine_Node_setGLProgram'"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("error "), std::string::npos) << said;

    const unsigned long window = run.window();
    ASSERT_NE(window, 0u);
    testing_support::XTestInput screen(run.x.name());
    Shot shot(screen, window);
    ASSERT_TRUE(shot.taken());
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);
    if (const char* file = std::getenv("TABLE_PICTURES_SCREENSHOT")) shot.save(file);

    const Rgba red{kCardRed.r, kCardRed.g, kCardRed.b, 255};
    EXPECT_TRUE(nearRgb(shot.at(70, 200), red, 3)) << "the card in the hand";
    EXPECT_TRUE(grey(shot.at(160, 200), kCardGrey, 3)) << "greyed by the engine's program";
    EXPECT_TRUE(grey(shot.at(250, 200), kCardGrey, 3)) << "greyed by the script's program";
    // Half greyed: the uniform the script set changes what the program draws.
    const Rgba half{uint8_t((220 + kCardGrey) / 2), uint8_t((30 + kCardGrey) / 2), uint8_t((30 + kCardGrey) / 2), 255};
    EXPECT_TRUE(nearRgb(shot.at(340, 200), half, 3)) << "half greyed";
    EXPECT_TRUE(grey(shot.at(430, 200), kCardGrey, 3)) << "folded while the table ran";
    EXPECT_TRUE(nearRgb(shot.at(160 - 28, 200), Rgba{255, 255, 255, 255}, 2)) << "white stays white in grey";
    EXPECT_TRUE(nearRgb(shot.at(20, 20), Rgba{0, 110, 50, 255}, 2)) << "the felt";

    // The saved picture is what the window showed before the thumbnail came.
    int width = 0, height = 0;
    const std::vector<Rgba> picture = testing_support::readWithImageMagick(run.share, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    const auto file = [&](int x, int y) { return picture[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)]; };
    int compared = 0;
    for (int y = 2; y < kHeight; y += 6) {
        for (int x = 2; x < kWidth; x += 6) {
            if (x >= 310 && x <= 470 && y >= 14 && y <= 126) continue;  // the thumbnail, added afterwards
            ASSERT_TRUE(nearRgb(file(x, y), shot.at(x, y), 2)) << "at " << x << "," << y;
            EXPECT_EQ(file(x, y).a, 255);
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
    // The thumbnail: the picture at 0.3 of its size, its corner at (318, 22).
    EXPECT_TRUE(grey(shot.at(318 + 48, 22 + 60), kCardGrey, 8)) << "the grey card in the thumbnail";
    EXPECT_TRUE(nearRgb(shot.at(318 + 21, 22 + 60), red, 8)) << "the red card in the thumbnail";
    EXPECT_TRUE(nearRgb(shot.at(318 + 6, 22 + 6), Rgba{0, 110, 50, 255}, 3)) << "the felt in the thumbnail";

    EXPECT_TRUE(testing_support::closeClient(run.host, run.x.name()));
}

}  // namespace
