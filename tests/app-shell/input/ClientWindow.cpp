/*
 * Helpers that let input tests start the real client-host and find its windows on a private X
 * server. A window is matched by the process id it carries, either directly or through that
 * process's parent as read from /proc. Each lookup polls the top-level windows until a match or
 * the timeout. It opens its own display connection and closes it before returning, whether or not
 * a window was found. luaNotesTo gives a script a note() function whose file the test reads while
 * the script runs.
 */
#include "tests/app-shell/input/ClientWindow.h"

#include <fstream>
#include <sstream>

#include "platform/Window.h"

namespace input_tests {

namespace {

// The parent of a process, from /proc (0 when it is gone).
pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const auto close = line.rfind(')');
    // No closing bracket means an unreadable line; 0 is returned, as for a gone process.
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    // After the last ')' come the state and then the parent id: " S 1234 ..." gives 1234, and a
    // failed parse leaves 0.
    rest >> state >> parent;
    return parent;
}

}  // namespace

std::string luaNotesTo(const std::string& file) {
    return "local out = io.open('" + file + "', 'w')\n" + R"(
local function note(...)
    local words = {}
    for i = 1, select('#', ...) do words[i] = tostring((select(i, ...))) end
    out:write(table.concat(words, ' '), '\n')
    out:flush()
end
)";
}

unsigned long windowOfProcess(const std::string& display, pid_t pid, std::chrono::milliseconds timeout) {
    if (!platform::connectDisplay(display)) return 0;
    platform::WindowId window = 0;
    testing_support::waitUntil(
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
    testing_support::waitUntil(
        [&] {
            for (platform::WindowId w : platform::topLevelWindows()) {
                const pid_t pid = platform::windowProcessId(w);
                // The child is recognised by its parent, so its own pid need not be known
                // beforehand.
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

testing_support::ChildProcess startClient(const std::string& project, const std::vector<std::string>& arguments,
                                          const std::string& display) {
    std::vector<std::string> argv{"client-host", "-workdir", project};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // ALSOFT_DRIVERS=none gives OpenAL Soft no audio driver, so the client runs without sound.
    return testing_support::ChildProcess::spawn(CLIENT_HOST_PATH, argv, {"DISPLAY=" + display, "ALSOFT_DRIVERS=none"});
}

}  // namespace input_tests
