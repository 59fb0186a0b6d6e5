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

}  // namespace sample_click_test
}  // namespace input_tests
