/*
 * Tests the simulator shell's helpers and the hook it puts on a window's message procedure. The
 * free tests check applyWindowOffset and applyFolderArgument case by case. The fixture registers a
 * made-up window with previousProc as its procedure and hooks the shell over it. It also swaps in
 * a dispatcher that records each AppEvent as three words. Messages are then sent straight to that
 * handle, so each test sees what the hook handles, what it passes on, and which events it raises.
 * TearDown undoes every hook, the display connection, the config and the director, because the
 * shell is one shared instance for all tests.
 */
#include "src/app-shell/SimulatorWin.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/view/GLViewImpl.h"
#include "platform/Dialogs.h"
#include <signal.h>

#include <chrono>

#include "platform/Process.h"
#include "platform/Window.h"
#include "src/app-shell/AppEvent.h"
#include "src/app-shell/CommandLine.h"
#include "support/ClientRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "app-shell/ScopedDisplay.h"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;
using Words = std::vector<std::string>;

// Traced with a current position of (50, 60): a zero component keeps that axis, so {0,120} gives
// (50,120) and {100,0} gives (100,60), while a nonzero negative one such as -20 is still applied.
TEST(WindowOffsetTest, AZeroCoordinateKeepsTheCurrentOne) {
    struct Case {
        int offsetX, offsetY, x, y;
    } cases[] = {
        {0, 120, 50, 120},
        {100, 0, 100, 60},
        {30, 40, 30, 40},
        {-20, 0, -20, 60},
    };
    for (const Case& c : cases) {
        // Both outputs start at 0 and no expected value is 0, so a case fails if
        // applyFolderArgument's sibling applyWindowOffset leaves either output unwritten.
        int x = 0, y = 0;
        applyWindowOffset(c.offsetX, c.offsetY, 50, 60, &x, &y);
        EXPECT_EQ(x, c.x) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(y, c.y) << c.offsetX << "," << c.offsetY;
    }
}

// The argument applies only for exactly one nonempty word after the program name that is not an
// option. Extra words, an empty word and the key:value start-up lists leave the debugger type at
// none, while a comma inside a folder name is still accepted.
TEST(FolderArgumentTest, OneFolderWordIsTheProject) {
    struct Case {
        Words words;
        bool applies;
    } cases[] = {
        {{"client-host", "/games/poker"}, true},
        {{"client-host", "poker"}, true},
        {{"client-host", "-landscape"}, false},
        {{"client-host", ""}, false},
        {{"client-host"}, false},
        {{"client-host", "/games/poker", "-landscape"}, false},
        // A table process's start-up parameters (no debug log: one word).
        {{"client-host", "ip:127.0.0.1,port:55797,flag:3,roomId:12,uId:7"}, false},
        {{"client-host", "port:55797,ip:127.0.0.1"}, false},
        // A folder name may hold a comma.
        {{"client-host", "/games/poker,holdem"}, true},
    };
    for (const Case& c : cases) {
        // A fresh config per case, so one case's folder and debugger type cannot leak into the
        // next.
        ProjectConfig config;
        config.parseArguments(c.words);
        EXPECT_EQ(applyFolderArgument(config, c.words), c.applies) << c.words.back();
        if (c.applies) {
            // A relative folder is below the current one.
            const std::string folder =
                c.words[1][0] == '/' ? c.words[1] : std::filesystem::current_path().string() + "/" + c.words[1];
            // The project folder always ends in a slash: "/games/poker" becomes "/games/poker/",
            // and "poker" becomes the current directory plus "/poker/".
            EXPECT_EQ(config.getProjectDir(), folder + "/");
            // Taking the folder argument also switches the debugger type to the IDE one.
            EXPECT_EQ(config.getDebuggerType(), ProjectConfig::kDebuggerCodeIDE);
        } else {
            EXPECT_EQ(config.getDebuggerType(), ProjectConfig::kDebuggerNone);
        }
    }
    // A project folder from the options wins.
    ProjectConfig config;
    config.setProjectDir("/other");
    // A folder already set makes the word be ignored: the call returns false and the folder stays
    // "/other/", slash added by setProjectDir.
    EXPECT_FALSE(applyFolderArgument(config, {"client-host", "/games/poker"}));
    EXPECT_EQ(config.getProjectDir(), "/other/");
}

// Messages that reach the procedure the shell's hook replaced.
std::vector<unsigned> g_passedOn;
// Stands in for the procedure the hook replaced. Its distinct result 7 lets tests check through
// send's result that the hook returned what this procedure returned.
intptr_t previousProc(engine::NativeWindow, unsigned message, uintptr_t, intptr_t) {
    g_passedOn.push_back(message);
    return 7;
}

class SimulatorWinTest : public ::testing::Test {
protected:
    // A made-up handle, made known to the engine by registerWindow in SetUp, so messages can be
    // sent to it without a real window.
    static constexpr engine::NativeWindow kWindow = 0x6001;

    void SetUp() override {
        shell = SimulatorWin::getInstance();
        // The shell is shared by all tests; its config is copied here and restored in TearDown so
        // one test's parseArguments cannot reach the next.
        savedConfig = shell->getConfig();
        g_passedOn.clear();
        // Registration must come before hookWindowProc, because the hook passes messages on to the
        // procedure the window already had.
        engine::registerWindow(kWindow, previousProc);
        SimulatorWin::hookWindowProc(kWindow);
        // The old dispatcher is kept for TearDown; each event is stored as its name, its type
        // number as text, and its data string.
        previousDispatcher = setAppEventDispatcher([this](AppEvent& e) {
            events.push_back({e.getEventName(), std::to_string(e.getEventType()), e.getDataString()});
        });
    }
    // Starters and probes set by tests capture test locals by reference, so leaving them installed
    // past the test would leave them pointing at ended variables.
    void TearDown() override {
        setAppEventDispatcher(previousDispatcher);
        engine::unregisterWindow(kWindow);
        shell->closeDebugLog();
        shell->setProcessStarter(nullptr);
        shell->setWindowProbe(nullptr);
        // A test's private display goes with the test.
        platform::disconnectDisplay();
        shell->getConfig() = savedConfig;
        engine::Director::destroyInstance();
    }

    intptr_t send(unsigned message, uintptr_t wParam, intptr_t lParam) {
        return engine::sendWindowMessage(kWindow, message, wParam, lParam);
    }
    // The size counts the terminating null (text.size() + 1); the kind goes in the tag field the
    // hook sorts lines by.
    intptr_t sendLine(uintptr_t kind, const std::string& text) {
        engine::CopyData data{kind, text.size() + 1, text.c_str()};
        return send(engine::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data));
    }

    SimulatorWin* shell = nullptr;
    ProjectConfig savedConfig;
    AppEventDispatcher previousDispatcher;
    std::vector<Words> events;
    TempDir dir;
};

// Only kind-1 lines go to the open log, one per line, and every message, written or not, still
// reaches previousProc.
TEST_F(SimulatorWinTest, LogLinesOfKind1GoToTheDebugLogWhenItIsOpen) {
    // Debug log off: nothing is written anywhere, the message still passes on.
    EXPECT_EQ(sendLine(1, "before"), 7);

    shell->getConfig().parseArguments({"client-host", "-write-debug-log", dir.file("debug.log")});
    ASSERT_TRUE(shell->openDebugLog());
    sendLine(1, "first line");
    sendLine(2, "other kind");
    sendLine(1, "second line");
    EXPECT_EQ(testing_support::readFile(dir.file("debug.log")), "first line\nsecond line\n");
    // Four: "before" plus the three lines sent while the log was open.
    EXPECT_EQ(g_passedOn, (std::vector<unsigned>(4, engine::WM_COPYDATA)));

    LogCapture log;
    shell->getConfig().parseArguments({"client-host", "-write-debug-log", dir.file("missing/debug.log")});
    // A folder that does not exist makes the open fail and log; later kind-1 lines are then
    // dropped but still passed on.
    EXPECT_FALSE(shell->openDebugLog());
    EXPECT_TRUE(log.has("Cannot create debug log file " + dir.file("missing/debug.log")));
    EXPECT_EQ(sendLine(1, "dropped"), 7);
}

// Only the first dropped path travels in the event, with type 2; an empty drop raises nothing.
TEST_F(SimulatorWinTest, ADropRaisesOneEventWithTheFirstPath) {
    engine::DropFiles drop;
    drop.paths = {"/data/project folder", "/data/second.lua"};
    EXPECT_EQ(send(engine::WM_DROPFILES, reinterpret_cast<uintptr_t>(&drop), 0), 7);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Words{"APP.EVENT.DROP", "2", "/data/project folder"}));
    // finished shows the hook marked the drop as handled.
    EXPECT_TRUE(drop.finished);

    engine::DropFiles empty;
    send(engine::WM_DROPFILES, reinterpret_cast<uintptr_t>(&empty), 0);
    EXPECT_EQ(events.size(), 1u);
}

// Runs on a private X server so a real GLFW window exists; the hook goes on that window's handle,
// not on kWindow.
TEST_F(SimulatorWinTest, WindowInputReachesTheShellDropsThenF5RelaunchesAndQuits) {
    testing_support::XvfbDisplay x;
    ScopedDisplay display(x.name().c_str());
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("relaunch", engine::Rect(0, 0, 320, 200));
    ASSERT_NE(view, nullptr);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    const engine::NativeWindow window = view->getNativeWindow();
    SimulatorWin::hookWindowProc(window);
    // This position is what F5 later hands on as "-position 30,40".
    view->setWindowPosition(30, 40);

    // Files dropped on the window: only once the window accepts them.
    view->handleDrop({"/data/project", "/data/other"});
    // Before dragAcceptFiles, a drop on the window raises no event.
    EXPECT_TRUE(events.empty());
    engine::dragAcceptFiles(window, true);
    view->handleDrop({"/data/project", "/data/other"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Words{"APP.EVENT.DROP", "2", "/data/project"}));

    Words started;
    std::string program;
    // Records the program and argv instead of starting a process, and returns pid 4242, which the
    // probe below reports as having a window, so the hand-over can complete.
    shell->setProcessStarter([&](const std::string& path, const Words& argv) {
        program = path;
        started = argv;
        return 4242;
    });
    shell->setWindowProbe([](pid_t pid) { return pid == 4242; });
    shell->getConfig().parseArguments({"client-host", "-workdir", dir.path(), "-resolution", "640x480"});

    LogCapture log;
    // A key other than F5 starts nothing.
    view->handleKeyPress(GLFW_KEY_A);
    EXPECT_TRUE(started.empty());
    view->handleKeyPress(GLFW_KEY_F5);

    EXPECT_EQ(program, platform::executablePath());
    Words expected{program};
    // argv is the program path followed by the split command line from makeCommandLine(0x3fff),
    // the same text the log line shows.
    for (const std::string& w : CommandLine::split(shell->getConfig().makeCommandLine(0x3fff))) expected.push_back(w);
    EXPECT_EQ(started, expected);
    // Paths come back with a trailing slash, -entry and -writable-path equal the workdir here, and
    // the window position is appended after the given options.
    const Words tail(started.begin() + 1, started.end());
    EXPECT_EQ(tail, (Words{"-workdir", dir.path() + "/", "-entry", dir.path() + "/", "-writable-path",
                           dir.path() + "/", "-resolution", "640x480", "-console", "disable", "-position", "30,40"}));
    EXPECT_TRUE(log.has("SimulatorWin::openNewPlayerWithProjectConfig(): " + program + " " +
                        shell->getConfig().makeCommandLine(0x3fff)));

    // The running copy quits: the next frame ends the director and the view.
    engine::Director::getInstance()->mainLoop(0.0f);
    // No view after one frame: the shell ended the director once the copy's pid was seen to have a
    // window.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
    // The hand-over asked the window system; that connection goes with this
    // test's X server.
    platform::disconnectDisplay();
}

TEST_F(SimulatorWinTest, TheAboutCommandShowsTheAboutBox) {
    const std::string record = dir.file("dialogs.jsonl");
    setenv(platform::kDialogRecordVariable, record.c_str(), 1);
    // The hook shows the about box only when wParam's high word is zero; 0x1800A leaves the record
    // file empty.
    send(engine::WM_COMMAND, 0x1800A, 0);  // not a menu command: high word set
    EXPECT_EQ(testing_support::readFile(record), "");
    send(engine::WM_COMMAND, 0x800A, 0);
    unsetenv(platform::kDialogRecordVariable);
    const std::string shown = testing_support::readFile(record);
    EXPECT_NE(shown.find("\"About Simulator\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"Vazur Ivevedazu\""), std::string::npos) << shown;
    // Both commands reach previousProc, whether handled or not.
    EXPECT_EQ(g_passedOn, (std::vector<unsigned>(2, engine::WM_COMMAND)));
}

// F5 with a copy that ends before it shows a window (it cannot open one):
// the player keeps this window, which goes on counting as a client.
TEST_F(SimulatorWinTest, RelaunchKeepsTheWindowWhenTheNewCopyShowsNone) {
    pid_t copy = 0;
    shell->setProcessStarter([&](const std::string&, const Words&) {
        // /bin/false exits at once and never opens a window, so the hand-over sees the copy end
        // first.
        copy = platform::Process::spawnDetached("/bin/false", {"false"});
        return copy;
    });
    LogCapture log;
    shell->relaunch();
    ASSERT_GT(copy, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    engine::Director* director = engine::Director::getInstance();
    // Frames are pumped for at most 10 s until the shell logs that it keeps the window; a frame
    // that does not raise the count means the shell quit, which fails at once.
    while (!log.contains("this window stays") && std::chrono::steady_clock::now() < deadline) {
        const unsigned frames = director->getTotalFrames();
        director->mainLoop(1.0f / 60.0f);
        ASSERT_GT(director->getTotalFrames(), frames) << "the shell quit without a window to follow";
    }
    EXPECT_TRUE(log.contains("SimulatorWin::handOver() - the new copy ended before it showed a window: this window stays"));
    const unsigned frames = director->getTotalFrames();
    director->mainLoop(1.0f / 60.0f);
    // One more frame after that log line shows the loop is still running.
    EXPECT_GT(director->getTotalFrames(), frames);
}

// F5 with a real copy of the program: this window goes once the copy's
// window is on the screen.
TEST_F(SimulatorWinTest, RelaunchQuitsOnceTheNewCopyShowsItsWindow) {
    testing_support::XvfbDisplay x;
    ScopedDisplay display(x.name().c_str());
    ASSERT_TRUE(platform::connectDisplay(x.name()));
    pid_t copy = 0;
    shell->setProcessStarter([&](const std::string&, const Words& argv) {
        Words real = argv;
        // argv[0] is swapped for the real client-host, so an actual copy starts with the options
        // the shell chose.
        real[0] = testing_support::clientHostPath();
        copy = platform::Process::spawnDetached(testing_support::clientHostPath(), real);
        return copy;
    });
    shell->getConfig().parseArguments({"client-host", "-workdir", dir.path(), "-resolution", "320x200"});
    LogCapture log;
    shell->relaunch();
    ASSERT_GT(copy, 0);
    engine::Director* director = engine::Director::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool quit = false;
    while (!quit && std::chrono::steady_clock::now() < deadline) {
        const unsigned frames = director->getTotalFrames();
        director->mainLoop(1.0f / 60.0f);
        // The shell has quit once a mainLoop call no longer raises the frame count.
        quit = director->getTotalFrames() == frames;
    }
    EXPECT_TRUE(quit) << "the shell did not quit after the copy showed its window";
    EXPECT_FALSE(log.contains("this window stays"));
    // The copy was started detached, so the test ends it itself.
    kill(copy, SIGTERM);
    platform::disconnectDisplay();
}

TEST_F(SimulatorWinTest, AFailedStartIsLoggedAndTheShellGoesOn) {
    // A pid of 0 from the starter counts as a failed start, which the shell logs.
    shell->setProcessStarter([](const std::string&, const Words&) { return 0; });
    LogCapture log;
    shell->openNewPlayer();
    EXPECT_TRUE(log.contains("SimulatorWin::openNewPlayerWithProjectConfig() - failed: "));
}

}  // namespace
