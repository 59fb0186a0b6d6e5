// The bundled sample reacts to a click: in the real client-host on the
// sample tree, a click on a card of the board turns it over, so that its
// back shows; a second click turns it face up again. Its neighbour stays as
// it was. What shows is read from the screen. Once in one window at half
// size, and once as shipped: the main process opens a table window (its own
// process, at full size) and the card is clicked there. (The pot's sparkles
// rise over the middle cards of the main window, so the test clicks the
// first one.)
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace sample_click_test {

using namespace std::chrono_literals;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::windowOfChildProcess;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;

// The colour that fills the card back of the sample's sheet (most of its pixels).
uint32_t backColour() {
    int width = 0, height = 0;
    const auto sheet = testing_support::readWithImageMagick(std::string(testing_support::sampleTreePath()) + "/res/table/table.png",
                                                            &width, &height);
    if (sheet.empty()) return 0;
    const testing_support::Rgba p = sheet[static_cast<std::size_t>(200 * width + 140)];  // inside the back's frame
    return static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
}

// A window that shows the sample's 960 x 640 design at `zoom`, read and
// clicked through XTest.
class SampleWindow {
public:
    SampleWindow(testing_support::XTestInput& input, unsigned long window, float zoom)
        : _input(input), _window(window), _zoom(zoom) {}

    // The middle of a card in window pixels, from its middle in design points.
    ScreenPoint card(float designX, float designY) const {
        return ScreenPoint{static_cast<int>(designX * _zoom), static_cast<int>((640 - designY) * _zoom)};
    }
    // The share of a card's inside (its own picture, whatever flies near its
    // edges) near `colour` on the screen now; -1 while the window cannot be
    // read (outside its pixels every colour would count as white).
    double share(uint32_t colour, ScreenPoint card) const {
        const WindowImage shown = windowImage(_input, _window);
        if (shown.width() == 0) return -1.0;
        const int halfWidth = static_cast<int>(20 * _zoom), halfHeight = static_cast<int>(32 * _zoom);
        return shown.shareOf(colour, PixelRegion{card.x - halfWidth, card.y - halfHeight, card.x + halfWidth,
                                                 card.y + halfHeight});
    }
    void click(ScreenPoint card) {
        const ScreenPoint origin = _input.windowOrigin(_window);
        _input.click(ScreenPoint{origin.x + card.x, origin.y + card.y});
    }

private:
    testing_support::XTestInput& _input;
    unsigned long _window;
    float _zoom;
};

// The board's first card turns over under a click and back under a second
// one; its neighbour stays face up.
void expectTheFirstCardTurns(SampleWindow& table, uint32_t back) {
    const uint32_t face = 0xFFFFFF;
    const ScreenPoint card = table.card(348, 330), neighbour = table.card(414, 330);
    ASSERT_TRUE(waitUntil([&] { return table.share(face, card) > 0.5; }, 20s)) << "the board never showed";
    EXPECT_LT(table.share(back, card), 0.05);
    EXPECT_GT(table.share(face, neighbour), 0.5);

    table.click(card);
    EXPECT_TRUE(waitUntil([&] { return table.share(back, card) > 0.6; }, 5s)) << "the card did not turn over";
    EXPECT_GT(table.share(face, neighbour), 0.5) << "its neighbour turned too";
    EXPECT_LT(table.share(back, neighbour), 0.05);

    table.click(card);
    EXPECT_TRUE(waitUntil([&] { return table.share(face, card) > 0.5 && table.share(back, card) < 0.05; }, 5s))
        << "the card did not turn face up again";
}

TEST(SampleClickTest, AClickTurnsABoardCardOverAndASecondClickTurnsItBack) {
    const uint32_t back = backColour();
    ASSERT_NE(back, 0u) << "cannot read the sample's sheet";
    TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, true);
    testing_support::XvfbDisplay x("800x600x24");
    testing_support::ChildProcess host = startClient(project, {"-scale", "0.5"}, onDisplayWithoutSound(x.name()));
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 20s);
    ASSERT_NE(window, 0u);
    testing_support::XTestInput input(x.name());
    SampleWindow table(input, window, 0.5f);
    expectTheFirstCardTurns(table, back);
    host.stop();
}

// Ends the table process that the main process started (it outlives its
// main process) when the test leaves, by its id.
struct TableProcess {
    pid_t pid = 0;
    ~TableProcess() {
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
        // Not our child: it is gone when /proc no longer lists it running.
        const bool gone = waitUntil([&] {
            struct stat entry;
            const std::string status = testing_support::readFile("/proc/" + std::to_string(pid) + "/stat");
            return ::stat(("/proc/" + std::to_string(pid)).c_str(), &entry) != 0 ||
                   status.find(") Z") != std::string::npos;
        }, 5s);
        if (!gone) ::kill(pid, SIGKILL);
    }
};

TEST(SampleClickTest, AsShippedTheTableWindowTurnsACardOver) {
    const uint32_t back = backColour();
    ASSERT_NE(back, 0u) << "cannot read the sample's sheet";
    TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, false);
    testing_support::XvfbDisplay x("1280x1024x24");
    testing_support::ChildProcess host = startClient(project, {"-scale", "0.5"}, onDisplayWithoutSound(x.name()));
    TableProcess tableProcess;
    const unsigned long window = windowOfChildProcess(x.name(), host.pid(), 30s, &tableProcess.pid);
    ASSERT_NE(window, 0u) << "the main process opened no table window";
    testing_support::XTestInput input(x.name());
    SampleWindow table(input, window, 1.0f);
    expectTheFirstCardTurns(table, back);
    host.stop();
}

// The sample's table as the real client builds it (app/table_view.lua): its
// texts lie on the felt, clear of every card, chip and button, so that each
// reads whole. The boxes are the nodes' own, in the 960 x 640 design.
TEST(SampleWindows, TheTablesTextsLieClearOfItsCardsAndChips) {
    TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, true);
    const std::string result = dir.file("boxes");
    dir.write("sample/src/ignore_update/main.lua", R"(
package.path = "src/?.lua;" .. package.path
local scene = cc.Scene:create()
local out = io.open(")" + result + R"(", "w")
out:write("built ", tostring(require("app.table_view").build(scene)), "\n")
local texts, sprites = {}, {}
for i, child in ipairs(scene:getChildren()) do
    local kind, box = tolua.type(child), child:getBoundingBox()
    if kind == "cc.Label" then texts[#texts + 1] = {name = child:getString(), box = box} end
    -- The first sprite is the felt, under everything.
    if kind == "cc.Sprite" then sprites[#sprites + 1] = {name = "sprite " .. i, box = box} end
end
table.remove(sprites, 1)
local function overlap(a, b)
    return a.x < b.x + b.width and b.x < a.x + a.width and a.y < b.y + b.height and b.y < a.y + a.height
end
out:write("texts ", #texts, " sprites ", #sprites, "\n")
for _, text in ipairs(texts) do
    if text.box.width < 1 or text.box.height < 1 then out:write("'", text.name, "' has no size\n") end
    for _, sprite in ipairs(sprites) do
        if overlap(text.box, sprite.box) then
            out:write(string.format("'%s' overlaps %s at %.0f,%.0f\n", text.name, sprite.name, sprite.box.x, sprite.box.y))
        end
    end
end
out:write("end\n")
out:close()
os.exit(0)
)");
    testing_support::XvfbDisplay x("1024x768x24");
    testing_support::ChildProcess host = startClient(project, {}, onDisplayWithoutSound(x.name()));
    EXPECT_TRUE(host.waitExit(30s));
    const std::string boxes = testing_support::readFile(result);
    EXPECT_NE(boxes.find("built true\ntexts 2 sprites "), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("end\n"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("overlaps"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("has no size"), std::string::npos) << boxes;
}

// As scripts/run shows it: on its X server (no window manager, a screen of
// 1920 x 1080) the main window and the table window it opens lie side by
// side, each wholly on the screen, so that a screenshot shows both.
TEST(SampleWindows, AsShippedTheTableWindowOpensBesideTheMainWindow) {
    TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, false);
    testing_support::XvfbDisplay x("1920x1080x24");
    testing_support::ChildProcess host = startClient(project, {}, onDisplayWithoutSound(x.name()));
    const unsigned long mainWindow = windowOfProcess(x.name(), host.pid(), 30s);
    ASSERT_NE(mainWindow, 0u);
    TableProcess tableProcess;
    const unsigned long tableWindow = windowOfChildProcess(x.name(), host.pid(), 30s, &tableProcess.pid);
    ASSERT_NE(tableWindow, 0u) << "the main process opened no table window";
    ASSERT_TRUE(platform::connectDisplay(x.name()));
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(platform::screenSize(&screenWidth, &screenHeight));
    EXPECT_EQ(screenWidth, 1920);
    platform::WindowRect a, b;
    auto onScreen = [&](const platform::WindowRect& r) {
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= screenWidth && r.y + r.height <= screenHeight;
    };
    auto apart = [&] {
        return platform::windowRect(mainWindow, &a) && platform::windowRect(tableWindow, &b) &&
               (a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y);
    };
    // (The table's window shows first and is placed at once after.)
    EXPECT_TRUE(waitUntil(apart, 10s)) << "the table window (" << b.x << "," << b.y << " " << b.width << "x"
                                       << b.height << ") covers the main window (" << a.x << "," << a.y << " "
                                       << a.width << "x" << a.height << ")";
    EXPECT_TRUE(onScreen(a));
    EXPECT_TRUE(onScreen(b));
    platform::disconnectDisplay();
    host.stop();
}

}  // namespace sample_click_test
}  // namespace input_tests
