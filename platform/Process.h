#pragma once
// Child processes and the process list. A child is started from an argument
// vector (never through a shell) and inherits no descriptor but its standard
// input, output and error. A kept handle (pid and pidfd) reads the exit
// status, waits and terminates; a child whose handle goes away unwaited keeps
// running and is reaped in the background, so no zombie is left behind.
#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace platform {

struct ExitStatus {
    bool exited = false;  ///< ended through exit(); `code` holds its code
    int code = 0;
    int signal = 0;       ///< the signal that ended it when !exited
    /// False for a process this one did not start: only a parent learns how a
    /// process ended, so `exited`, `code` and `signal` stay 0 then.
    bool known = true;
};

struct SpawnOptions {
    /// The child's standard output and error go to a pipe that readOutput()
    /// drains; its standard input then reads nothing (/dev/null).
    bool captureOutput = false;
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// Starts `program` (a path, not looked up in PATH) with `argv` as its
    /// argument vector (argv[0] included) and this process's environment.
    /// An invalid Process and `error` on failure.
    static Process spawn(const std::string& program, const std::vector<std::string>& argv, Error* error = nullptr,
                         const SpawnOptions& options = SpawnOptions());
    /// Starts a child that nobody waits for; it is reaped in the background.
    /// Its pid, or 0 on failure.
    static pid_t spawnDetached(const std::string& program, const std::vector<std::string>& argv,
                               Error* error = nullptr);
    /// A handle on a running process that this one did not start. Invalid
    /// when there is no such process.
    static Process open(pid_t pid, Error* error = nullptr);

    bool valid() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    /// Descriptor that becomes readable when the process ends; -1 when the
    /// kernel offers none or the process was reaped already.
    int pidfd() const { return _pidfd; }

    /// True while the process runs; reaps a child that ended, without waiting.
    bool running();
    /// How it ended, once it has.
    std::optional<ExitStatus> exitStatus();
    /// Waits until the process ends or `timeout` passes; true when it ended.
    bool waitFor(std::chrono::milliseconds timeout);
    /// Waits without a time limit.
    ExitStatus wait();
    /// Sends `signal` (SIGKILL by default); false when it has ended already.
    bool terminate(int signal = SIGKILL);
    /// Forgets the process; a child still running is reaped in the background.
    void release();

    /// Appends what the captured output holds now, at most `limit` bytes,
    /// without waiting; the rest stays in the pipe. The number of bytes read.
    /// The output stays readable after the child ended, until release().
    std::size_t readOutput(std::string& out, std::size_t limit);

private:
    void checkEnded(bool block);

    pid_t _pid = 0;
    int _pidfd = -1;
    int _outputFd = -1;  // read end of the captured output, non-blocking
    bool _child = false;
    bool _ended = false;
    ExitStatus _status;
};

struct RunningProcess {
    pid_t pid = 0;
    std::string name;  ///< file name of its executable, without the folder
};

/// Every running process this user can see, from /proc, ordered by pid.
std::vector<RunningProcess> runningProcesses();

/// Splits a command-line text into arguments, as a program's own start-up
/// code would, without a shell: words are separated by blanks and tabs;
/// double quotes group blanks into a word and are dropped; a backslash
/// before a double quote (or another backslash) makes it literal.
std::vector<std::string> splitCommandLine(const std::string& text);

/// Makes every file and folder this process creates from now on readable
/// and writable by its user only (umask 077): whatever a library or a script
/// makes, through any call. Files that exist keep their permissions. The
/// programs it starts afterwards get the umask it was started with. Call
/// once, at start-up.
void makeNewFilesPrivate();

/// Keeps freed memory in the process for the blocks that follow, instead of
/// handing large blocks back to the system as they are freed: a page the
/// system hands out again costs a fault on its first touch, which makes a
/// copy into it many times slower than one into memory in use. Blocks of up
/// to a few MiB (a large script message, its frame, its Lua string) come
/// from the heap, and up to 64 MiB free at a heap's top stay there. Call
/// once, at start-up, before threads start.
void keepFreedMemoryForReuse();

/// Path of the executable of `pid` (0: this process); empty when unknown.
std::string executablePath(pid_t pid = 0);

}  // namespace platform
