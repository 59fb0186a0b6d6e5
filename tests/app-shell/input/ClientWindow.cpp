#include "tests/app-shell/input/ClientWindow.h"

#include "platform/Window.h"

namespace input_tests {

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

testing_support::ChildProcess startClient(const std::string& project, const std::vector<std::string>& arguments,
                                          const std::string& display) {
    std::vector<std::string> argv{"client-host", "-workdir", project};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing_support::ChildProcess::spawn(CLIENT_HOST_PATH, argv, {"DISPLAY=" + display, "ALSOFT_DRIVERS=none"});
}

}  // namespace input_tests
