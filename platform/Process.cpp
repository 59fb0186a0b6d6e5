#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/Console.h"

extern char** environ;

namespace platform {

namespace {

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    // pidfds are close-on-exec by kernel design.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int sendSignal(int pidfd, pid_t pid, int signal) {
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0) return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
#endif
    return kill(pid, signal);
}

ExitStatus statusFrom(int raw) {
    ExitStatus s;
    if (WIFEXITED(raw)) {
        s.exited = true;
        s.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        s.signal = WTERMSIG(raw);
    }
    return s;
}

// One short-lived thread per abandoned child: it only waits for it.
void reapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int raw;
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until we exit, which
        // is better than ending the process from a destructor.
    }
}

bool waitReadable(int fd, int timeoutMs) {
    struct pollfd p = {fd, POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// The umask of the programs this one starts; -1 while this process keeps
// the one it was started with (they inherit it then).
std::atomic<int> g_childUmask{-1};

// In the child between fork and exec only async-signal-safe calls may run:
// everything it needs is prepared before the fork.
struct ChildSetup {
    char* const* argv;
    const char* program;
    int outputFd;          // -1: standard output and error as below
    int standard[3];       // what becomes 0, 1 and 2 (-1: closed; the same number: kept)
    int errorFd;           // write end of the exec-failure pipe (close-on-exec)
    int umask;             // -1: unchanged
    int descriptorLimit;   // for closing one by one where close_range is missing
};

// Closes the descriptors from `first` to `last` (~0u: all above `first`;
// one by one up to `limit` where the kernel lacks close_range).
void closeRange(unsigned first, unsigned last, int limit) {
    if (first > last) return;
    if (::syscall(SYS_close_range, first, last, 0u) == 0) return;
    for (unsigned fd = first; fd <= last && fd <= static_cast<unsigned>(limit); ++fd) ::close(static_cast<int>(fd));
}

[[noreturn]] void runChild(const ChildSetup& setup) {
    // Default actions for every signal, nothing blocked (the parent blocked
    // all of them around the fork, so no handler of ours runs here).
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaults, nullptr);
    int code = 0;
    if (setup.outputFd >= 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(setup.outputFd, 1) < 0 || ::dup2(setup.outputFd, 2) < 0)
            code = errno;
    } else {
        for (int fd : {1, 2}) {
            if (setup.standard[fd] < 0) ::close(fd);
            else if (setup.standard[fd] != fd && ::dup2(setup.standard[fd], fd) < 0) code = errno;
        }
    }
    // Only standard input, output and error cross into the program, even if
    // some descriptor of ours missed its close-on-exec flag (the error pipe
    // closes on exec).
    if (code == 0) {
        if (setup.errorFd > 3) closeRange(3, static_cast<unsigned>(setup.errorFd - 1), setup.descriptorLimit);
        closeRange(static_cast<unsigned>(setup.errorFd + 1), ~0u, setup.descriptorLimit);
        if (setup.umask >= 0) ::umask(static_cast<mode_t>(setup.umask));
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(setup.program, setup.argv, environ);
        code = errno;
    }
    (void)!::write(setup.errorFd, &code, sizeof code);
    ::_exit(127);
}

pid_t spawnChild(const std::string& program, const std::vector<std::string>& argv, Error* error,
                 int outputFd = -1) {
    if (argv.empty()) {
        if (error) *error = Error{EINVAL, "empty argument vector for " + program};
        return 0;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int failure[2];
    if (pipe2(failure, O_CLOEXEC) != 0) {
        if (error) *error = systemError("cannot start " + program, errno);
        return 0;
    }
    const long limit = sysconf(_SC_OPEN_MAX);
    ChildSetup setup;
    setup.argv = args.data();
    setup.program = program.c_str();
    setup.outputFd = outputFd;
    // Past the console window's pipes, to where our own output went.
    for (int fd : {0, 1, 2}) setup.standard[fd] = fd == 0 ? 0 : childStandardDescriptor(fd);
    setup.errorFd = failure[1];
    setup.umask = g_childUmask.load();
    setup.descriptorLimit = limit > 0 && limit < INT_MAX ? static_cast<int>(limit) : 65536;

    // A fork rather than posix_spawn: the program gets the umask this
    // process was started with (posix_spawn cannot set one), not the one
    // that keeps our own files private. _Fork runs no fork handlers, so the
    // child of this many-threaded process meets no lock another thread held.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = _Fork();
    if (pid == 0) runChild(setup);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(failure[1]);
    if (pid < 0) {
        ::close(failure[0]);
        if (error) *error = systemError("cannot start " + program, forkError);
        return 0;
    }
    // The pipe closes at the exec; before that the child writes why it failed.
    int code = 0;
    ssize_t n;
    do {
        n = ::read(failure[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(failure[0]);
    if (n == static_cast<ssize_t>(sizeof code)) {
        int raw;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        if (error) *error = systemError("cannot start " + program, code);
        return 0;
    }
    return pid;
}

}  // namespace

void makeNewFilesPrivate() {
    const mode_t started = ::umask(077);
    int expected = -1;
    g_childUmask.compare_exchange_strong(expected, static_cast<int>(started));
}

void keepFreedMemoryForReuse() {
    // Without these the allocator maps each block above its threshold on
    // its own and unmaps it when freed, and returns the heap's top to the
    // system once a few MiB are free there: a burst of 1 MiB messages then
    // lands in fresh pages, message after message.
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

Process::~Process() { release(); }

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        release();
        _pid = other._pid;
        _pidfd = other._pidfd;
        _outputFd = other._outputFd;
        _child = other._child;
        _ended = other._ended;
        _status = other._status;
        other._pid = 0;
        other._pidfd = -1;
        other._outputFd = -1;
        other._ended = false;
    }
    return *this;
}

Process Process::spawn(const std::string& program, const std::vector<std::string>& argv, Error* error,
                       const SpawnOptions& options) {
    Process p;
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (error) *error = systemError("cannot make an output pipe", errno);
        return p;
    }
    // The write end goes to the child (dup2 clears close-on-exec on the copy).
    pid_t pid = spawnChild(program, argv, error, pipeFds[1]);
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (pid <= 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        return p;
    }
    if (pipeFds[0] >= 0) {
        fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
        p._outputFd = pipeFds[0];
    }
    p._pid = pid;
    p._child = true;
    p._pidfd = openPidfd(pid);  // our unreaped child: the pid cannot be reused yet
    return p;
}

pid_t Process::spawnDetached(const std::string& program, const std::vector<std::string>& argv, Error* error) {
    pid_t pid = spawnChild(program, argv, error);
    if (pid > 0) reapInBackground(pid);
    return pid;
}

Process Process::open(pid_t pid, Error* error) {
    Process p;
    if (pid <= 0) {
        if (error) *error = Error{ESRCH, "no process " + std::to_string(pid)};
        return p;
    }
    int fd = openPidfd(pid);
    if (fd < 0 && errno != ENOSYS) {
        if (error) *error = systemError("cannot open process " + std::to_string(pid), errno);
        return p;
    }
    if (fd < 0 && kill(pid, 0) != 0 && errno == ESRCH) {
        if (error) *error = systemError("cannot open process " + std::to_string(pid), ESRCH);
        return p;
    }
    p._pid = pid;
    p._pidfd = fd;
    p._status.known = false;
    return p;
}

void Process::checkEnded(bool block) {
    if (_ended || _pid <= 0) return;
    if (_child) {
        int raw = 0;
        pid_t rc;
        do {
            rc = waitpid(_pid, &raw, block ? 0 : WNOHANG);
        } while (rc < 0 && errno == EINTR);
        if (rc == _pid) {
            _status = statusFrom(raw);
            _ended = true;
        } else if (rc < 0) {
            _ended = true;  // reaped elsewhere (ECHILD): it is gone all the same
            _status.known = false;
        }
    } else if (_pidfd >= 0) {
        if (waitReadable(_pidfd, block ? -1 : 0)) _ended = true;
    } else {
        while (!(kill(_pid, 0) != 0 && errno == ESRCH)) {
            if (!block) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _ended = true;
    }
    if (_ended && _pidfd >= 0) {
        ::close(_pidfd);
        _pidfd = -1;
    }
}

bool Process::running() {
    checkEnded(false);
    return _pid > 0 && !_ended;
}

std::optional<ExitStatus> Process::exitStatus() {
    checkEnded(false);
    if (!_ended) return std::nullopt;
    return _status;
}

bool Process::waitFor(std::chrono::milliseconds timeout) {
    if (_pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        checkEnded(false);
        if (_ended) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (_pidfd >= 0)
            waitReadable(_pidfd, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        else
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
}

ExitStatus Process::wait() {
    checkEnded(true);
    return _status;
}

bool Process::terminate(int signal) {
    if (!running()) return false;
    return sendSignal(_pidfd, _pid, signal) == 0;
}

void Process::release() {
    if (_pid > 0 && _child && !_ended) {
        checkEnded(false);
        if (!_ended) reapInBackground(_pid);
    }
    if (_pidfd >= 0) ::close(_pidfd);
    if (_outputFd >= 0) ::close(_outputFd);
    _pid = 0;
    _pidfd = -1;
    _outputFd = -1;
    _child = false;
    _ended = false;
    _status = ExitStatus();
}

std::size_t Process::readOutput(std::string& out, std::size_t limit) {
    std::size_t total = 0;
    char buffer[4096];
    while (_outputFd >= 0 && total < limit) {
        ssize_t n = ::read(_outputFd, buffer, std::min(sizeof buffer, limit - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // nothing waiting (EAGAIN) or every writer gone
        out.append(buffer, static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
    }
    return total;
}

std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            word += text[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string executablePath(pid_t pid) {
    std::string link = pid > 0 ? "/proc/" + std::to_string(pid) + "/exe" : "/proc/self/exe";
    char buffer[PATH_MAX];
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::vector<RunningProcess> runningProcesses() {
    std::vector<RunningProcess> list;
    DIR* dir = opendir("/proc");
    if (!dir) return list;
    while (struct dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        std::string name = executablePath(static_cast<pid_t>(pid));
        if (!name.empty()) {
            name = name.substr(name.find_last_of('/') + 1);
        } else {
            // Another user's process, or a kernel thread: its command name.
            std::ifstream comm("/proc/" + std::string(entry->d_name) + "/comm");
            if (!std::getline(comm, name)) continue;  // ended meanwhile
        }
        list.push_back(RunningProcess{static_cast<pid_t>(pid), name});
    }
    closedir(dir);
    std::sort(list.begin(), list.end(), [](const RunningProcess& a, const RunningProcess& b) { return a.pid < b.pid; });
    return list;
}

}  // namespace platform
