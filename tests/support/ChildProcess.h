#pragma once
// Child processes for multi-process tests. A test starts each child here,
// waits for it with a deadline and ends only its own children, by pid (the
// destructor kills and reaps a child that is still running).
//
//   auto child = ChildProcess::fork([&] { return doSomething() ? 0 : 1; });
//   ASSERT_TRUE(child.waitExit(std::chrono::seconds(10)));
//   EXPECT_EQ(0, child.exitCode());
//
//   auto host = ChildProcess::spawn("/path/client-host", {"client-host", "..."},
//                                   {"DISPLAY=:5", "CLIENT_HOST_NAMESPACE=t1"});
//
// LinePipe carries lines from a child to the test (or back): create it before
// fork(), each side uses its own end; readLine waits with a deadline.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Runs `body` in a forked copy of the test; its result is the child's
    /// exit code (an exception gives 125). The child never returns into the
    /// test framework. Fork before starting threads in the test.
    static ChildProcess fork(const std::function<int()>& body);
    /// Starts `path` with `argv` (argv[0] included; no shell) and this
    /// process's environment plus `env` entries "NAME=value" (which win),
    /// in the folder `workingDirectory` (empty: this process's). Descriptors
    /// other than 0, 1 and 2 are not passed on. Throws std::runtime_error
    /// when it cannot start.
    static ChildProcess spawn(const std::string& path, const std::vector<std::string>& argv,
                              const std::vector<std::string>& env = {}, const std::string& workingDirectory = "");

    pid_t pid() const { return _pid; }
    bool running();
    /// Waits until the child ends or `timeout` passes; true when it ended.
    bool waitExit(std::chrono::milliseconds timeout);
    /// After it ended: whether through exit() and with which code, or by
    /// which signal.
    bool exited() const { return _ended && _exited; }
    int exitCode() const { return _code; }
    int termSignal() const { return _ended && !_exited ? _signal : 0; }
    /// Sends `signal` to this child only (nothing once it has been reaped).
    void kill(int signal = SIGKILL);
    /// SIGTERM, then SIGKILL after `grace`; waits until it is reaped.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    void poll(bool block);

    pid_t _pid = 0;
    bool _ended = false;
    bool _exited = false;
    int _code = 0;
    int _signal = 0;
};

class LinePipe {
public:
    LinePipe();  ///< throws std::runtime_error when no pipe can be made
    ~LinePipe();
    LinePipe(const LinePipe&) = delete;
    LinePipe& operator=(const LinePipe&) = delete;

    /// Writes `line` and a newline (call on the writing side).
    bool writeLine(const std::string& line);
    /// The next line without its newline, or nothing when `timeout` passes or
    /// the writing side closed first.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    /// Each side closes the end it does not use right after fork().
    void closeReadEnd();
    void closeWriteEnd();

private:
    int _read = -1;
    int _write = -1;
    std::string _buffered;
};

/// Waits until `condition` holds or `timeout` (stretched in sanitized
/// builds: support/Deadline.h) passes, checking it every few milliseconds;
/// returns the last result of `condition`.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace testing_support
