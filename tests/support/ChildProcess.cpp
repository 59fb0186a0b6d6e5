/*
 * Starts and tracks child processes for tests and carries lines between processes. A ChildProcess
 * holds one pid and its reaped result; each query first calls poll, which reaps through waitpid
 * and then marks the child ended, so kill never signals a pid that has been reaped. A move hands
 * the pid over and zeroes it in the source, so only the target stops and reaps that child.
 * LinePipe wraps one pipe with a line buffer on the reading side, and waitUntil is the polling
 * loop used by waitExit and by tests.
 */
#include "support/ChildProcess.h"
#include "support/Deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

// A grace of zero skips SIGTERM: a child still running here is killed and reaped at once, so none
// is left unreaped.
ChildProcess::~ChildProcess() {
    if (_pid > 0 && !_ended) stop(std::chrono::milliseconds(0));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // A child this object already owns is stopped before being overwritten; otherwise its pid
        // would be lost and the child never reaped.
        if (_pid > 0 && !_ended) stop(std::chrono::milliseconds(0));
        _pid = other._pid;
        _ended = other._ended;
        _exited = other._exited;
        _code = other._code;
        _signal = other._signal;
        // With the source's pid at 0, its destructor and later calls do nothing.
        other._pid = 0;
        other._ended = false;
    }
    return *this;
}

ChildProcess ChildProcess::fork(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    // Child side: the exit code is body's result, or 125 when body throws; waitpid sees only its
    // low 8 bits.
    if (pid == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);  // skip the test framework's atexit work
    }
    ChildProcess child;
    child._pid = pid;
    return child;
}

ChildProcess ChildProcess::spawn(const std::string& path, const std::vector<std::string>& argv,
                                 const std::vector<std::string>& env, const std::string& workingDirectory) {
    std::vector<std::string> environment;
    // Inherited entries whose name also appears in env are dropped and env is appended, so
    // DISPLAY=:0 inherited with env {"DISPLAY=:5"} leaves only DISPLAY=:5.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& extra : env) replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    // The pointers point into argv and environment, which outlive posix_spawn; both arrays end
    // with the null entry posix_spawn needs.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closing every descriptor from 3 up keeps the test's pipes and sockets out of the started
    // program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
    ChildProcess child;
    child._pid = pid;
    return child;
}

void ChildProcess::poll(bool block) {
    if (_pid <= 0 || _ended) return;
    int status = 0;
    pid_t rc;
    do {
        // With WNOHANG a running child gives 0 and the state stays as it was; EINTR is retried.
        rc = waitpid(_pid, &status, block ? 0 : WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == _pid) {
        _ended = true;
        _exited = WIFEXITED(status);
        // _code and _signal stay 0 unless the matching test holds, so exitCode reads 0 after a
        // death by signal.
        _code = _exited ? WEXITSTATUS(status) : 0;
        _signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    } else if (rc < 0) {
        _ended = true;  // not ours any more: nothing to wait for
    }
}

bool ChildProcess::running() {
    poll(false);
    return _pid > 0 && !_ended;
}

bool ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    return waitUntil(
        [this] {
            poll(false);
            return _ended;
        },
        timeout);
}

void ChildProcess::kill(int signal) {
    poll(false);
    if (_pid > 0 && !_ended) ::kill(_pid, signal);  // unreaped: the pid is still this child's
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
    if (_pid <= 0) return;
    // Only with a grace period is SIGTERM tried; SIGKILL follows if the child has not ended when
    // grace runs out.
    if (grace.count() > 0) {
        kill(SIGTERM);
        if (waitExit(grace)) return;
    }
    kill(SIGKILL);
    // Blocks until waitpid reaps the child; returns at once if it was reaped already.
    poll(true);
}

LinePipe::LinePipe() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of programs started through exec; a fork child shares them, so
    // each side closes the end it does not use.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    _read = fds[0];
    _write = fds[1];
}

LinePipe::~LinePipe() {
    closeReadEnd();
    closeWriteEnd();
}

void LinePipe::closeReadEnd() {
    if (_read >= 0) ::close(_read);
    _read = -1;
}

void LinePipe::closeWriteEnd() {
    if (_write >= 0) ::close(_write);
    _write = -1;
}

bool LinePipe::writeLine(const std::string& line) {
    std::string data = line + "\n";
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // A write may take only part of the data; the loop resumes from where it stopped and gives
        // false on an error or a zero-byte write.
        ssize_t n = ::write(_write, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> LinePipe::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + scaled(timeout);
    for (;;) {
        // A complete buffered line is returned without reading the pipe; a partial line waits in
        // _buffered, so reading "a\nb" returns "a" and keeps "b".
        auto newline = _buffered.find('\n');
        if (newline != std::string::npos) {
            std::string line = _buffered.substr(0, newline);
            _buffered.erase(0, newline + 1);
            return line;
        }
        // The time left is recomputed on each pass, so retries after EINTR or partial reads never
        // stretch the overall deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || _read < 0) return std::nullopt;
        struct pollfd p = {_read, POLLIN, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return std::nullopt;
        char buffer[512];
        ssize_t n = ::read(_read, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;  // writer gone
        _buffered.append(buffer, static_cast<std::size_t>(n));
    }
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + scaled(timeout);
    for (;;) {
        if (condition()) return true;
        // Past the deadline the condition is checked once more, so a state reached during the last
        // sleep still counts.
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace testing_support
