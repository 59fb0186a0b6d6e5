// The real client-host program, started on script trees made by the test.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

const char* const kClientHost = testing_support::clientHostPath();

// A project whose entry script leaves a marker file when it runs. It runs
// in single-window mode, where closing the window ends the client.
std::string makeProject(const TempDir& dir) {
    testing_support::writeScriptTree(dir,
              "print('entry script ran')\n"
              "local f = io.open('" + dir.file("ran") + "', 'w')\nf:write('yes')\nf:close()\n");
    return dir.file("project");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ClientHostTest, WithoutADisplayItEndsWith0AndRunsNoScript) {
    TempDir dir;
    std::string project = makeProject(dir);
    ChildProcess host = testing_support::startClient(project, {}, {"DISPLAY="});
    ASSERT_TRUE(host.waitExit(20s));
    EXPECT_TRUE(host.exited());
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ran")));
}

TEST(ClientHostTest, DebugLogPositionScriptAndClose) {
    XvfbDisplay x;
    TempDir dir;
    std::string project = makeProject(dir);
    ChildProcess host =
        testing_support::startClient(project, {"-write-debug-log", "debug.log", "-position", "0,120"},
                            {"DISPLAY=" + x.name()});

    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("ran")); }, 30s)) << "the script never ran";

    // The debug log begins with the configuration.
    const std::string logPath = project + "/debug.log";
    ASSERT_TRUE(waitUntil([&] { return readFile(logPath).find("\n\n\n") != std::string::npos; }, 10s));
    std::vector<std::string> log = lines(readFile(logPath));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "Project Config:");
    EXPECT_EQ(log[1], "    project dir: " + project + "/");
    // Later engine lines follow, the scripts' output among them.
    EXPECT_TRUE(waitUntil([&] { return readFile(logPath).find("entry script ran\n") != std::string::npos; }, 10s));

    // The window moved down to 120 and kept its left edge.
    ASSERT_TRUE(platform::connectDisplay(x.name()));
    platform::WindowId window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = testing_support::topLevelWindowOf(host.pid())) != 0; }, 10s));
    Display* display = XOpenDisplay(x.name().c_str());
    ASSERT_NE(display, nullptr);
    int left = -1, top = -1;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    XCloseDisplay(display);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 120);

    // A close request ends the client normally.
    EXPECT_TRUE(platform::requestWindowClose(window));
    platform::disconnectDisplay();
    ASSERT_TRUE(host.waitExit(20s));
    EXPECT_TRUE(host.exited());
    EXPECT_EQ(host.exitCode(), 0);
}

// What the program writes to its standard error when it starts on
// `project` with `options` and no display (it then ends at once).
std::string outputWithoutADisplay(const TempDir& dir, const std::string& project, std::vector<std::string> options) {
    const std::string output = dir.file("output.txt");
    std::vector<std::string> argv{"client-host", "-workdir", project};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildProcess host = ChildProcess::fork([&] {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::unsetenv("DISPLAY");
        std::vector<char*> args;
        for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        ::execv(kClientHost, args.data());
        return 127;
    });
    EXPECT_TRUE(host.waitExit(20s));
    EXPECT_EQ(host.exitCode(), 0);
    return readFile(output);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Language data in the binary form is refused, once, with a line that says
// so; the JSON form is read (a damaged file is named in the log).
TEST(ClientHostTest, LanguageDataInTheBinaryFormIsRefusedWithALogLine) {
    TempDir dir;
    const std::string project = makeProject(dir);
    dir.write("project/lang.bin", std::string("\x01\x00\x02binary", 9));
    dir.write("project/broken.json", "{\"Deal\": ");
    dir.write("project/zh.json", R"({"Deal": "deal in Chinese"})");
    const std::string binary = outputWithoutADisplay(dir, project, {"-language-data-path", "lang.bin"});
    EXPECT_EQ(occurrences(binary, "BinLocalizationManager::initLanguageData - lang.bin is not read"), 1u) << binary;
    const std::string broken = outputWithoutADisplay(dir, project, {"-language-data-path", "broken.json"});
    EXPECT_EQ(occurrences(broken, "JsonLocalizationManager::initLanguageData - cannot read broken.json"), 1u)
        << broken;
    const std::string json = outputWithoutADisplay(dir, project, {"-language-data-path", "zh.json"});
    EXPECT_EQ(json.find("LocalizationManager"), std::string::npos) << json;
}

// Language data nested a million levels deep (arrays, or objects holding
// objects) crashed the client as it read its command line. It is refused
// with a log line that says why, and the client starts without it: its
// entry script runs, its window shows, and a close request ends it.
TEST(ClientHostTest, DeeplyNestedLanguageDataIsRefusedAndTheClientStartsWithoutIt) {
    XvfbDisplay x;
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    const std::pair<const char*, std::string> files[] = {
        {"arrays.json", std::string(1000000, '[')},
        {"objects.json", objects},
    };
    for (const auto& [name, text] : files) {
        TempDir dir;
        const std::string project = makeProject(dir);
        dir.write(std::string("project/") + name, text);
        const std::string output = outputWithoutADisplay(dir, project, {"-language-data-path", name});
        EXPECT_EQ(occurrences(output, std::string("JsonLocalizationManager::initLanguageData - cannot read ") + name +
                                          ": not a JSON object of texts (nested deeper than 64 levels at byte "),
                  1u)
            << name << ": " << output;

        ChildProcess host = testing_support::startClient(project, {"-language-data-path", name},
                                                         testing_support::onDisplayWithoutSound(x.name()));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("ran")); }, 30s))
            << name << ": the entry script never ran";
        EXPECT_NE(testing_support::windowOfProcess(x.name(), host.pid(), 20s), 0ul) << name << ": no window";
        EXPECT_TRUE(testing_support::closeClient(host, x.name())) << name;
    }
}

// The project named relative to the folder the program starts in (the
// folder above it), the program not beside it: config.json's window size,
// the writable folder inside the project (not nested), and a value saved in
// UserDefault read back by the copy that F5 starts.
TEST(ClientHostTest, ARelativeProjectFolderIsTheProjectAcrossARelaunch) {
    XvfbDisplay x;
    TempDir dir;
    const std::string results = dir.file("results.txt");
    dir.write("mygame/config.json", R"({"init_cfg": {"width": 400, "height": 300, "isLandscape": true}})");
    testing_support::writeScriptTree(dir, R"(
        local saved = cc.UserDefault:getInstance()
        local runs = saved:getIntegerForKey("runs", 0) + 1
        saved:setIntegerForKey("runs", runs)
        saved:flush()
        local f = io.open(")" + results + R"(", "a")
        f:write("run ", runs, " ", cc.FileUtils:getInstance():getWritablePath(), "\n")
        f:close()
    )", "mygame");
    ChildProcess host = testing_support::startClient("mygame", {}, {"DISPLAY=" + x.name()}, dir.path());
    const std::string project = dir.file("mygame") + "/";
    ASSERT_TRUE(waitUntil([&] { return readFile(results).find("\n") != std::string::npos; }, 30s))
        << "the entry script never ran";
    EXPECT_EQ(readFile(results), "run 1 " + project + "\n");

    ASSERT_TRUE(platform::connectDisplay(x.name()));
    platform::WindowId window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = testing_support::topLevelWindowOf(host.pid())) != 0; }, 10s));
    Display* display = XOpenDisplay(x.name().c_str());
    ASSERT_NE(display, nullptr);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XCloseDisplay(display);
    EXPECT_EQ(attributes.width, 400);
    EXPECT_EQ(attributes.height, 300);

    // F5: the copy takes over with the same project, and this one ends.
    testing_support::XTestInput input(x.name());
    input.focus(window);
    input.tap(XK_F5);
    ASSERT_TRUE(waitUntil([&] { return readFile(results).find("run 2") != std::string::npos; }, 30s))
        << readFile(results);
    EXPECT_EQ(readFile(results), "run 1 " + project + "\nrun 2 " + project + "\n");
    EXPECT_TRUE(std::filesystem::exists(project + "UserDefault.xml"));
    ASSERT_TRUE(host.waitExit(20s));
    EXPECT_EQ(host.exitCode(), 0);

    // The copy (not our child) is closed through its window.
    platform::WindowId copyWindow = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (platform::WindowId w : platform::topLevelWindows())
                if (platform::windowProcessId(w) > 0 && platform::windowProcessId(w) != host.pid()) copyWindow = w;
            return copyWindow != 0;
        },
        10s));
    const pid_t copy = platform::windowProcessId(copyWindow);
    EXPECT_TRUE(platform::requestWindowClose(copyWindow));
    EXPECT_TRUE(waitUntil([&] { return ::kill(copy, 0) != 0; }, 20s)) << "the copy did not end";
    platform::disconnectDisplay();
}

}  // namespace
