// The console window of the real client-host, started as from a desktop
// launcher (its output going to a file, not a terminal) with "-console
// enable": what the scripts print shows in the window as it is printed and
// still reaches the file; closing the window leaves the client running.
// Without the switch no console window opens.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/ToolkitWindows.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;

constexpr auto kDeadline = 60s;

// A project whose script prints "marker N" and a bar of 40 full blocks once
// the file goN exists (N = 1, 2), and notes that it ran.
std::string makeProject(const TempDir& dir) {
    testing_support::writeScriptTree(dir, R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local printed = 0
director:getScheduler():scheduleScriptFunc(function()
    local trigger = io.open(')" + dir.file("go") + R"(' .. (printed + 1))
    if trigger then
        trigger:close()
        printed = printed + 1
        print('marker ' .. printed .. ' ' .. string.rep('\226\150\136', 40))
    end
end, 0.1, false)
local ran = io.open(')" + dir.file("ran") + R"(', 'w')
ran:write('yes')
ran:close()
)");
    return dir.file("project");
}

// Started as a launcher would: standard output and error into a file.
ChildProcess startClient(const TempDir& dir, const testing_support::XvfbDisplay& x,
                         const std::vector<std::string>& options) {
    std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" >\"$CLIENT_OUTPUT\" 2>&1", testing_support::clientHostPath(),
                                  "-workdir", makeProject(dir)};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<std::string> env = testing_support::toolkitEnvironment(x.name(), dir.path());
    env.push_back("CLIENT_OUTPUT=" + dir.file("output"));
    return ChildProcess::spawn("/bin/sh", argv, env);
}

// The longest run of dark pixels in one row of the window: the bar of full
// blocks is far longer than any stroke of text.
int longestDarkRun(testing_support::XTestInput& input, unsigned long window) {
    XRaiseWindow(input.display(), window);  // its pixels are read from the screen
    XSync(input.display(), False);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = input.windowPixels(window, &width, &height);
    int longest = 0;
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const bool dark = ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
            run = dark ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

std::string consoleTitle() { return std::filesystem::canonical(testing_support::clientHostPath()).string(); }

TEST(ConsoleWindow, ShowsWhatTheScriptPrintsAsItIsPrintedAndClosingItLeavesTheClientRunning) {
    testing_support::XvfbDisplay x("1280x1024x24");
    TempDir dir;
    testing_support::XTestInput input(x.name());
    ChildProcess host = startClient(dir, x, {"-console", "enable", "-position", "0,440"});

    const unsigned long console = testing_support::waitForWindowTitled(input, consoleTitle(), kDeadline);
    ASSERT_NE(console, 0u) << "no console window";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("ran")); }, kDeadline));
    // The start-up lines are there (the configuration, the script's start)...
    ASSERT_TRUE(waitUntil([&] { return longestDarkRun(input, console) > 0; }, kDeadline)) << "an empty console";
    EXPECT_LT(longestDarkRun(input, console), 200) << "a bar before the script printed it";

    // ... and the line the script prints now joins them.
    dir.write("go1", "");
    EXPECT_TRUE(waitUntil([&] { return longestDarkRun(input, console) >= 200; }, kDeadline))
        << "the printed line never showed";
    // Still written where the output went before.
    EXPECT_TRUE(waitUntil([&] { return readFile(dir.file("output")).find("marker 1 ") != std::string::npos; }, 10s));

    // Closing the console closes the console only.
    ASSERT_TRUE(platform::connectDisplay(x.name()));
    EXPECT_TRUE(platform::requestWindowClose(console));
    platform::disconnectDisplay();
    EXPECT_TRUE(testing_support::waitForWindowClosed(input, console, kDeadline));
    dir.write("go2", "");
    EXPECT_TRUE(waitUntil([&] { return readFile(dir.file("output")).find("marker 2 ") != std::string::npos; }, kDeadline))
        << "the client stopped, or its output no longer reaches the file";
    EXPECT_TRUE(host.running());
}

TEST(ConsoleWindow, OpensOnlyWhenAskedFor) {
    testing_support::XvfbDisplay x("1280x1024x24");
    TempDir dir;
    testing_support::XTestInput input(x.name());
    ChildProcess host = startClient(dir, x, {});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("ran")); }, kDeadline));
    // The console window would have opened before the scripts ran.
    EXPECT_EQ(testing_support::waitForWindowTitled(input, consoleTitle(), 0s), 0u);
    EXPECT_NE(readFile(dir.file("output")).find("show console: NO"), std::string::npos);
}

}  // namespace
