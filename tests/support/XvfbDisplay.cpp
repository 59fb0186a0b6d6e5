/*
 * Starts Xvfb as a child process with a pipe whose write end sits on descriptor 3, so that Xvfb's
 * -displayfd option reports the display number it picked; the constructor reads that number and
 * builds the ":N" name. When /usr/bin/setpriv is executable, Xvfb runs under it with a
 * parent-death signal. A failed start and the destructor both stop the server through endServer.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

// Passed to posix_spawn so Xvfb gets the test process's environment.
extern char** environ;

namespace testing_support {

namespace {

constexpr int kReadyFd = 3;  // the descriptor Xvfb writes its display number to

// Reads "N\n" from `fd` until the deadline; -1 when Xvfb did not report.
int readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    for (;;) {
        // Chunks collect until a newline arrives: reading "12\n" returns 12, since atoi stops at
        // the newline.
        if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Each poll waits only for the time still left, so interrupted waits cannot stretch past
        // the deadline.
        if (left.count() <= 0) return -1;
        struct pollfd p = {fd, POLLIN, 0};
        int rc = poll(&p, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return -1;
        char buffer[32];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;  // Xvfb ended without reporting
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Asks with SIGTERM, polls without blocking every 5 ms for up to 5 s, then sends SIGKILL and waits
// blocking; a pid of 0 or less means no server and does nothing.
void endServer(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Keep the write end away from the descriptor it is copied to, so the
    // copy really drops close-on-exec.
    int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    // From here only the copy at descriptor 10 or above is used as the write end.
    close(fds[1]);

    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(kReadyFd), "-nolisten", "tcp",
                                      "-noreset", "-screen", "0", screen};
    // The server ends with the test process even when that crashes: a
    // left-over server would keep the test's output pipe open.
    const char* setpriv = "/usr/bin/setpriv";
    const bool endsWithParent = access(setpriv, X_OK) == 0;
    if (endsWithParent) {
        argv[0] = "/usr/bin/Xvfb";
        // The command becomes "setpriv --pdeathsig TERM -- /usr/bin/Xvfb -displayfd 3 ...", and
        // setpriv runs the full Xvfb path given after "--".
        argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "TERM", "--"});
    }
    std::vector<char*> args;
    // posix_spawn takes non-const char pointers, so these point into the strings of argv, which
    // must outlive the spawn.
    for (auto& a : argv) args.push_back(&a[0]);
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe lands on descriptor 3 without close-on-exec, and every descriptor from
    // 4 up is closed.
    posix_spawn_file_actions_adddup2(&actions, writeEnd, kReadyFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kReadyFd + 1);
    int rc = -1;
    if (endsWithParent) {
        rc = posix_spawn(&_pid, setpriv, &actions, nullptr, args.data(), environ);
    } else {
        // Tries each path in turn and stops at the first spawn that succeeds.
        for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
            rc = posix_spawn(&_pid, path, &actions, nullptr, args.data(), environ);
            if (rc == 0) break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close, or the read end never sees end of file when Xvfb exits
    // early and the wait runs the full 20 s.
    close(writeEnd);
    if (rc != 0) {
        close(fds[0]);
        // posix_spawn returns its error number instead of setting errno.
        throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(rc));
    }
    _number = readDisplayNumber(fds[0], std::chrono::seconds(20));
    close(fds[0]);
    if (_number < 0) {
        endServer(_pid);
        _pid = 0;
        throw std::runtime_error("Xvfb did not become ready");
    }
    _name = ":" + std::to_string(_number);
}

XvfbDisplay::~XvfbDisplay() { endServer(_pid); }

}  // namespace testing_support
