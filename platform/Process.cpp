#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

pid_t spawnChild(const std::string& program, const std::vector<std::string>& argv, Error* error,
                 int outputFd = -1) {
    if (argv.empty()) {
        if (error) *error = Error{EINVAL, "empty argument vector for " + program};
        return 0;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard input, output and error cross into the child, even if
    // some descriptor of ours missed its close-on-exec flag.
    if (outputFd >= 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    } else {
        // Past the console window's pipes, to where our own output went.
        for (int fd : {1, 2}) {
            const int inherited = childStandardDescriptor(fd);
            if (inherited < 0) posix_spawn_file_actions_addclose(&actions, fd);
            if (inherited >= 0 && inherited != fd) posix_spawn_file_actions_adddup2(&actions, inherited, fd);
        }
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);  // e.g. an ignored SIGPIPE of ours
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = systemError("cannot start " + program, rc);
        return 0;
    }
    return pid;
}

}  // namespace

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
