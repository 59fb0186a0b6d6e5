/*
 * Prepares client script trees in a TempDir, starts the client-host program on them and finds or
 * closes their windows on a display. The tree helpers write or copy the client.lua settings script
 * and the entry script; startClient passes the tree through -workdir. Each window helper connects
 * to the display, polls with waitUntil and disconnects before returning; topLevelWindowOf alone
 * opens no connection and runs inside one that closeClient holds.
 */
#include "support/ClientRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Window.h"

namespace testing_support {

namespace {

// The parent of a process, from /proc (0 when it is gone).
pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // After the last ')' come the state and then the parent, so "12 (a) b) S 7 ..." gives state S
    // and parent 7; a failed read leaves 0.
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

}  // namespace

const char kOneWindowSettings[] = "client_num = ''\nnotice_str = ''\nmutil_enable = false\n";

std::string writeScriptTree(const TempDir& dir, const std::string& entryScript, const std::string& folder,
                            const std::string& settings) {
    // The returned path is the folder inside dir, ready to pass to startClient as the tree.
    dir.write(folder + "/client.lua", settings);
    dir.write(folder + "/src/ignore_update/main.lua", entryScript);
    return dir.file(folder);
}

const char* sampleTreePath() { return CLIENT_SAMPLE_DIR; }

std::string copySampleTree(const TempDir& dir, bool oneWindow) {
    const std::string tree = dir.file("sample");
    std::filesystem::copy(CLIENT_SAMPLE_DIR, tree, std::filesystem::copy_options::recursive);
    if (oneWindow) {
        // The settings file is a script: assignments at its end win.
        const std::string settings = readFile(tree + "/client.lua");
        // The override lines start after a newline so they cannot join the file's last line.
        dir.write("sample/client.lua", settings + "\n-- One window, no limit on clients (a test's copy).\n"
                                                  "mutil_enable = false\nclient_num = ''\n");
    }
    return tree;
}

std::string luaNotesTo(const std::string& file) {
    // The text defines the locals out and note, so it must be prepended to the chunk that calls
    // note; each call writes one flushed line of its arguments, converted with tostring and space
    // separated, so note('x', 1, nil) writes "x 1 nil" and the test can read it while the client
    // runs.
    return "local out = io.open('" + file + "', 'w')\n" + R"(
local function note(...)
    local words = {}
    for i = 1, select('#', ...) do words[i] = tostring((select(i, ...))) end
    out:write(table.concat(words, ' '), '\n')
    out:flush()
end
)";
}

const char* clientHostPath() { return CLIENT_HOST_PATH; }

ChildProcess startClient(const std::string& tree, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& workingDirectory) {
    std::vector<std::string> argv{"client-host", "-workdir", tree};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ChildProcess::spawn(CLIENT_HOST_PATH, argv, environment, workingDirectory);
}

std::vector<std::string> onDisplayWithoutSound(const std::string& display) {
    // ALSOFT_DRIVERS=none empties OpenAL Soft's driver list, so no sound device is opened.
    return {"DISPLAY=" + display, "ALSOFT_DRIVERS=none"};
}

// Returns 0 when the display cannot be reached or no visible window of pid appears in time; with
// several matches the last one listed wins.
unsigned long windowOfProcess(const std::string& display, pid_t pid, std::chrono::milliseconds timeout) {
    if (!platform::connectDisplay(display)) return 0;
    platform::WindowId window = 0;
    waitUntil(
        [&] {
            for (platform::WindowId w : platform::topLevelWindows())
                // The shown one: the toolkit's own hidden helper windows carry the pid too.
                if (platform::windowProcessId(w) == pid && platform::isWindowVisible(w)) window = w;
            return window != 0;
        },
        timeout);
    platform::disconnectDisplay();
    return window;
}

unsigned long windowOfChildProcess(const std::string& display, pid_t parent, std::chrono::milliseconds timeout,
                                   pid_t* child) {
    if (!platform::connectDisplay(display)) return 0;
    platform::WindowId window = 0;
    waitUntil(
        [&] {
            for (platform::WindowId w : platform::topLevelWindows()) {
                const pid_t pid = platform::windowProcessId(w);
                // Matches by parent pid, for a window opened by a process the client started;
                // *child is written on a match, so child must point somewhere.
                if (pid > 0 && platform::isWindowVisible(w) && parentOf(pid) == parent) {
                    window = w;
                    *child = pid;
                }
            }
            return window != 0;
        },
        timeout);
    platform::disconnectDisplay();
    return window;
}

unsigned long topLevelWindowOf(pid_t pid) {
    for (platform::WindowId w : platform::topLevelWindows())
        if (platform::windowProcessId(w) == pid) return w;
    return 0;
}

::testing::AssertionResult closeClient(ChildProcess& client, const std::string& display,
                                       std::chrono::milliseconds timeout) {
    if (!platform::connectDisplay(display)) return ::testing::AssertionFailure() << "no display " << display;
    platform::WindowId window = 0;
    // The assignment inside the lambda keeps the last lookup, so window stays 0 if nothing
    // appeared before the timeout.
    waitUntil([&] { return (window = topLevelWindowOf(client.pid())) != 0; }, timeout);
    const bool asked = window != 0 && platform::requestWindowClose(window);
    platform::disconnectDisplay();
    if (!asked) return ::testing::AssertionFailure() << "no window of the client to close";
    if (!client.waitExit(timeout)) return ::testing::AssertionFailure() << "the client did not end on a close request";
    // A clean close means ending through exit() with code 0; a death by signal also fails here.
    if (!client.exited() || client.exitCode() != 0)
        return ::testing::AssertionFailure() << "the client did not end normally (exit code " << client.exitCode() << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
