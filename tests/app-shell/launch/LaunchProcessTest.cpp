// The launch sequence with real client-host processes: each test has its own
// X server, lock namespace, writable folders and dialog recordings, and ends
// only the clients it started.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "platform/Window.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

const char* const kClientHost = testing_support::clientHostPath();
const char kDefaultNotice[] = "It's not allowed to open anymore games.";
const char kSecondMain[] = "Only one main process is allowed to log in at the same time";
constexpr int kExitLaunchRefused = 1;
constexpr auto kDeadline = 20s;

// A loopback port that was free a moment ago (for the main process's
// listener, so that parallel tests do not meet).
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// The text of a client.lua.
std::string clientLua(const std::string& word, const std::string& notice, bool multiProcess) {
    std::string text = "client_num = '" + word + "'\nnotice_str = '" + notice + "'\nmutil_enable = " +
                       (multiProcess ? "true" : "false") + "\n";
    if (multiProcess) text += "mutil_listen_port = " + std::to_string(freePort()) + "\n";
    return text;
}

std::size_t lineCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The record of one message box "Notice" with `text`, as the recording
// dialog back end writes it.
std::string noticeRecord(const std::string& text) {
    return "{\"kind\":\"messageBox\",\"caption\":\"Notice\",\"text\":\"" + text + "\"";
}

class LaunchProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::connectDisplay(x.name())); }
    void TearDown() override {
        clients.clear();  // ends the clients that are still running
        platform::disconnectDisplay();
    }

    // A game tree: its entry script appends "ran <marker> <count>" to
    // <name>.ran, its close script "closed" to <name>.closed, its background
    // and foreground scripts a line each to <name>.app. The window is small:
    // the clients draw in software, several at once.
    std::string project(const std::string& name, const std::string& client) {
        const std::string root = "projects/" + name + "/";
        dir.write(root + "config.json", R"({"init_cfg": {"width": 64, "height": 48}})");
        testing_support::writeScriptTree(dir,
                                         "local f = io.open('" + dir.file(name + ".ran") + "', 'a')\n"
                                         "f:write('ran ', getWin32PropValue(), ' ', getWin32InstanceCount(), '\\n')\nf:close()\n",
                                         "projects/" + name, client);
        dir.write(root + "src/app/multi_process/WindowsCloseCallback.lua",
                  "local f = io.open('" + dir.file(name + ".closed") + "', 'a')\nf:write('closed\\n')\nf:close()\n");
        const std::pair<std::string, std::string> appScripts[] = {
            {"ApplicationDidEnterBackground.lua", "EnterBackground"},
            {"ApplicationWillEnterForeground.lua", "EnterForeground"},
        };
        for (const auto& [script, event] : appScripts)
            dir.write(root + "src/app_delegate/" + script, "local f = io.open('" + dir.file(name + ".app") +
                                                               "', 'a')\nf:write('" + event + "\\n')\nf:close()\n");
        return dir.file(root);
    }

    std::string ran(const std::string& name) const { return readFile(dir.file(name + ".ran")); }
    std::string closed(const std::string& name) const { return readFile(dir.file(name + ".closed")); }
    std::string appEvents(const std::string& name) const { return readFile(dir.file(name + ".app")); }

    // What a window manager does when it minimises a window (IconicState) or
    // brings it back (NormalState): it sets WM_STATE.
    void setWindowState(platform::WindowId window, long state) {
        Display* display = XOpenDisplay(x.name().c_str());
        ASSERT_NE(display, nullptr);
        Atom wmState = XInternAtom(display, "WM_STATE", False);
        long data[2] = {state, 0};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data), 2);
        XSync(display, False);
        XCloseDisplay(display);
    }

    // Starts client number clients.size() on the tree `name`; `extra` words
    // follow the options (a sub-process's key:value pairs).
    ChildProcess& start(const std::string& name, const std::vector<std::string>& extra = {}) {
        const std::string id = std::to_string(clients.size());
        std::vector<std::string> argv{"client-host", "-workdir", dir.file("projects/" + name),
                                      "-writable-path", dir.file("writable-" + id)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        clients.push_back(ChildProcess::spawn(
            kClientHost, argv,
            {"DISPLAY=" + x.name(), "CLIENT_HOST_NAMESPACE=launch-" + std::filesystem::path(dir.path()).filename().string(),
             "CLIENT_HOST_DIALOG_RECORD=" + dir.file("dialogs-" + id)}));
        return clients.back();
    }
    // What client number `id` showed in dialogs.
    std::string dialogs(std::size_t id) const { return readFile(dir.file("dialogs-" + std::to_string(id))); }

    // The client ends with the launch refused, having shown `text` in a box
    // "Notice" and nothing else.
    void expectRefusedWith(std::size_t id, const std::string& text) {
        SCOPED_TRACE("client " + std::to_string(id));
        ChildProcess& client = clients[id];
        ASSERT_TRUE(client.waitExit(kDeadline));
        EXPECT_TRUE(client.exited());
        EXPECT_EQ(client.exitCode(), kExitLaunchRefused);
        const std::string shown = dialogs(id);
        EXPECT_EQ(shown.find(noticeRecord(text)), 0u) << shown;
        EXPECT_EQ(lineCount(shown), 1u) << shown;
    }

    XvfbDisplay x;
    TempDir dir;
    std::deque<ChildProcess> clients;
};

TEST_F(LaunchProcess, AClientBeyondTheLimitShowsTheNoticeAndEndsBeforeItsEntryScript) {
    project("game", clientLua(CLIENT_COUNT_WORD_2, "No more than %d clients, please.", false));
    start("game");
    start("game");
    ASSERT_TRUE(waitUntil([&] { return lineCount(ran("game")) == 2; }, kDeadline)) << ran("game");
    // Each marked its window and counted itself (and maybe the other one).
    std::istringstream lines(ran("game"));
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line == "ran 66613 1" || line == "ran 66613 2") << line;

    start("game");
    expectRefusedWith(2, "No more than 2 clients, please.");
    EXPECT_EQ(lineCount(ran("game")), 2u) << "the third client ran its entry script";

    // Minimised and back in single-window mode: the scripts of both run.
    platform::WindowId second = testing_support::topLevelWindowOf(clients[1].pid());
    ASSERT_NE(second, 0u);
    setWindowState(second, IconicState);
    ASSERT_TRUE(waitUntil([&] { return appEvents("game") == "EnterBackground\n"; }, kDeadline)) << appEvents("game");
    setWindowState(second, NormalState);
    ASSERT_TRUE(waitUntil([&] { return appEvents("game") == "EnterBackground\nEnterForeground\n"; }, kDeadline))
        << appEvents("game");

    // Closing a window in single-window mode ends that client.
    platform::WindowId window = testing_support::topLevelWindowOf(clients[0].pid());
    ASSERT_NE(window, 0u);
    EXPECT_EQ(platform::getWindowProperty(window, "FuckVantoreRunner"), 66613);
    ASSERT_TRUE(platform::requestWindowClose(window));
    ASSERT_TRUE(clients[0].waitExit(kDeadline));
    EXPECT_TRUE(clients[0].exited());
    EXPECT_EQ(clients[0].exitCode(), 0);
    EXPECT_TRUE(closed("game").empty());
    EXPECT_TRUE(clients[1].running());
}

TEST_F(LaunchProcess, SettingsThatGiveALimitOfOne) {
    // One client runs; each probe below allows only one, so it must refuse.
    project("anchor", clientLua(CLIENT_COUNT_WORD_3, "anchor", false));
    start("anchor");
    ASSERT_TRUE(waitUntil([&] { return !ran("anchor").empty(); }, kDeadline));

    struct Probe {
        std::string name, client, notice;
    } probes[] = {
        {"single5", clientLua(CLIENT_COUNT_WORD_5, "single-window limit %d", false), "single-window limit 1"},
        {"returnsTrue", clientLua(CLIENT_COUNT_WORD_6, "never read %d", true) + "return true\n", kDefaultNotice},
        {"conversions", clientLua(CLIENT_COUNT_WORD_1, "%n%s%d%x%p", false), "%n%s1%x%p"},
        {"number", "client_num = 2\nnotice_str = 'number limit %d'\n", "number limit 1"},
    };
    // They start together: any of them sees at least the anchor and itself.
    for (const Probe& p : probes) {
        project(p.name, p.client);
        start(p.name);
    }
    for (std::size_t i = 0; i < std::size(probes); ++i) {
        SCOPED_TRACE(probes[i].name);
        expectRefusedWith(i + 1, probes[i].notice);
        EXPECT_TRUE(ran(probes[i].name).empty());
    }
    EXPECT_TRUE(clients[0].running());
}

TEST_F(LaunchProcess, OnlyOneMainProcessAtATime) {
    project("main", clientLua(CLIENT_COUNT_WORD_6, "limit %d", true));
    start("main");
    ASSERT_TRUE(waitUntil([&] { return lineCount(ran("main")) == 1; }, kDeadline));

    start("main");
    expectRefusedWith(1, kSecondMain);
    EXPECT_EQ(lineCount(ran("main")), 1u);

    // A main process that died without cleaning up does not block the next.
    clients[0].kill(SIGKILL);
    ASSERT_TRUE(clients[0].waitExit(kDeadline));
    start("main");
    ASSERT_TRUE(waitUntil([&] { return lineCount(ran("main")) == 2; }, kDeadline));
    EXPECT_TRUE(dialogs(2).empty()) << dialogs(2);
    EXPECT_TRUE(clients[2].running());
}

// A window of the test's own, with a room id; it records close requests.
class OwnWindow {
public:
    OwnWindow(const std::string& display, int roomId) : _display(XOpenDisplay(display.c_str())) {
        if (!_display) return;
        _window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0, 32, 32, 0, 0, 0);
        XMapWindow(_display, _window);
        XSync(_display, False);
        platform::setWindowProperty(_window, "roomid", roomId);
    }
    ~OwnWindow() {
        if (_display) XCloseDisplay(_display);
    }
    bool valid() const { return _display != nullptr; }
    /// Close requests that reached the window so far.
    int closeRequests() {
        XSync(_display, False);
        while (XPending(_display)) {
            XEvent event;
            XNextEvent(_display, &event);
            if (event.type == ClientMessage && event.xclient.window == _window) ++_closeRequests;
        }
        return _closeRequests;
    }

private:
    Display* _display;
    Window _window = 0;
    int _closeRequests = 0;
};

TEST_F(LaunchProcess, TableWindowsAndTheMainProcessStart) {
    const std::string multi = clientLua(CLIENT_COUNT_WORD_6, "limit %d", true);
    project("table12", multi);
    project("incomplete", multi);
    project("main", multi);
    OwnWindow room0(x.name(), 0);
    ASSERT_TRUE(room0.valid());

    // Sub-processes: all five pairs mark the window with the room; with one
    // missing, nothing is marked and the client still runs.
    start("table12", {"ip:127.0.0.1,port:1,uId:7,roomId:12,flag:3"});
    start("incomplete", {"ip:127.0.0.1,port:1,uId:8,roomId:13"});
    ASSERT_TRUE(waitUntil([&] { return !ran("table12").empty() && !ran("incomplete").empty(); }, kDeadline));
    platform::WindowId table12 = testing_support::topLevelWindowOf(clients[0].pid());
    platform::WindowId incomplete = testing_support::topLevelWindowOf(clients[1].pid());
    ASSERT_NE(table12, 0u);
    ASSERT_NE(incomplete, 0u);
    EXPECT_EQ(platform::getWindowProperty(table12, "roomid"), 12);
    EXPECT_EQ(platform::getWindowProperty(incomplete, "roomid"), 0);
    EXPECT_EQ(platform::getWindowProperty(incomplete, "FuckVantoreRunner"), 66613);

    // A main process asks the leftover table window to close (before its
    // entry script runs); room 0 reads as no room and is left alone.
    start("main");
    ASSERT_TRUE(waitUntil([&] { return !ran("main").empty(); }, kDeadline));
    EXPECT_EQ(room0.closeRequests(), 0);
    EXPECT_TRUE(dialogs(2).empty()) << dialogs(2);

    // In multi-window mode the close script decides; the window stays.
    ASSERT_TRUE(waitUntil([&] { return closed("table12") == "closed\n"; }, kDeadline)) << closed("table12");
    EXPECT_TRUE(clients[0].running());
    EXPECT_EQ(testing_support::topLevelWindowOf(clients[0].pid()), table12);

    // Minimising runs no script in multi-window mode; closing runs the close
    // script (which comes after, so the minimising was handled by then).
    platform::WindowId mainWindow = testing_support::topLevelWindowOf(clients[2].pid());
    setWindowState(mainWindow, IconicState);
    setWindowState(mainWindow, NormalState);
    ASSERT_TRUE(platform::requestWindowClose(mainWindow));
    ASSERT_TRUE(waitUntil([&] { return closed("main") == "closed\n"; }, kDeadline));
    EXPECT_TRUE(clients[2].running());
    EXPECT_EQ(appEvents("main"), "");
    EXPECT_TRUE(closed("incomplete").empty());
    EXPECT_EQ(room0.closeRequests(), 0);
}

}  // namespace
