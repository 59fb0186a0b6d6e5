#pragma once
// A lobby script in the real client-host: a 640 x 480 window on a private X
// server, the script noting events into the file "events" and writing its
// status ("name value" lines) into the file "status" every frame. The
// fixture starts the program, waits for the script's "ready", a few frames
// and red on the window, and reads the files and the window's pixels.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace lobby_client {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kRed = 0xFF0000;

/// Window pixels of a GL rectangle (origin bottom-left, edges included).
inline PixelRegion area(int left, int bottom, int right, int top) {
    return PixelRegion{left, kHeight - 1 - top, right, kHeight - 1 - bottom};
}

/// "name value" lines.
inline std::map<std::string, double> readStatus(const std::string& path) {
    std::map<std::string, double> values;
    std::istringstream lines(testing_support::readFile(path));
    std::string name;
    double value = 0;
    while (lines >> name >> value) values[name] = value;
    return values;
}

class LobbyClientTest : public ::testing::Test {
protected:
    /// `script` writes the lobby's script for the files of `dir`.
    explicit LobbyClientTest(std::string (*script)(const testing_support::TempDir& dir)) : _script(script) {}

    void SetUp() override {
        using namespace std::chrono_literals;
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeScriptTree(dir, _script(dir));
        host = testing_support::startClient(dir.file("project"), {"-resolution", "640x480"},
                                            testing_support::onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(testing_support::waitUntil([&] { return events().find("ready") != std::string::npos; }, 20s))
            << events();
        window = testing_support::windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
        input = std::make_unique<testing_support::XTestInput>(x.name());
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return status("frames") > 3 && !image().regionOf(kRed).empty(); }, 10s));
    }

    std::string events() const { return testing_support::readFile(dir.file("events")); }
    double status(const std::string& name) const { return readStatus(dir.file("status"))[name]; }
    WindowImage image() { return windowImage(*input, window); }
    /// The screen point of a GL point of the window.
    testing_support::ScreenPoint at(int glX, int glY) {
        const testing_support::ScreenPoint origin = input->windowOrigin(window);
        return testing_support::ScreenPoint{origin.x + glX, origin.y + kHeight - glY};
    }

    testing_support::TempDir dir;
    testing_support::XvfbDisplay x{"800x600x24"};
    testing_support::ChildProcess host;
    unsigned long window = 0;
    std::unique_ptr<testing_support::XTestInput> input;

private:
    std::string (*_script)(const testing_support::TempDir& dir);
};

}  // namespace lobby_client
}  // namespace input_tests
