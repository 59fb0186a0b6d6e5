/*
 * Runs a forked child under the uid kUid, driven by text commands from the test, to see what a
 * process of another user can reach. Only when running as root, the constructor makes a command
 * socket pair and a reply pipe, forks the child into strangerMain and waits for its first line.
 * Each method sends one line through ask and reads one reply line within 10 s. In the child, one
 * poll loop serves commands, accepts on an optional listener, drains held and accepted sockets,
 * reconnects dropped held connections, sends heartbeats and keeps the totals for tally. Closing
 * the command socket ends the child.
 */
#include "support/StrangerProcess.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;
// Checked once per poll round, which wakes at least every 50 ms: a heartbeat after 200 ms without
// one, and a new attempt 250 ms after a held connection's last one.
constexpr auto kHeartbeatEvery = std::chrono::milliseconds(200);
constexpr auto kReconnectEvery = std::chrono::milliseconds(250);

// A frame of the hosts' local protocol: eight little-endian words (user id,
// command, five reserved, body length) and the body.
std::string frame(int32_t command, const std::string& body) {
    // Example: an empty body gives a 32-byte frame whose last word is 0.
    int32_t words[8] = {5, command, 0, 0, 0, 0, 0, static_cast<int32_t>(body.size())};
    return std::string(reinterpret_cast<const char*>(words), sizeof(words)) + body;
}

const std::string kHeartbeat = frame(16, "");
// The greeting, sent as one send on each new held connection, is a heartbeat followed by two more
// frames.
const std::string kHello = kHeartbeat + frame(17, R"({"uId":"5","roomId":"5"})") + frame(18, "hello");

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Returns a connected, blocking socket, or -1 after closing the one it made.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// SO_REUSEADDR lets the bind succeed on a port an earlier connection left in TIME_WAIT.
int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    const sockaddr_in address = loopback(port);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::listen(fd, 128) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Non-blocking and without SIGPIPE. A partial or refused send counts as failure, and the callers
// then close the connection.
bool sendNow(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size());
}

// Writes the line plus a newline, which is where ask stops reading; the result of write is
// discarded.
void reply(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)::write(fd, text.data(), text.size());
}

// 0 when this process can read `path` (a file's first byte, a folder's
// names), else the errno that refused it.
int readError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    struct stat st;
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(st.st_mode)) {
        DIR* folder = ::fdopendir(fd);
        if (!folder) error = errno;
        else if (errno = 0, !::readdir(folder) && errno != 0) error = errno;
        if (folder) ::closedir(folder);
        else ::close(fd);
        return error;
    }
    char byte;
    if (error == 0 && ::read(fd, &byte, 1) < 0) error = errno;
    ::close(fd);
    return error;
}

// A held client connection; fd is -1 while it waits for its next attempt.
struct Connection {
    int fd = -1;
    Clock::time_point lastHeartbeat;
    Clock::time_point lastAttempt;
};

// The stranger's whole life, in the forked child.
int strangerMain(int commands, int replies) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(StrangerProcess::kUid) != 0 ||
        ::setuid(StrangerProcess::kUid) != 0 || ::getuid() != StrangerProcess::kUid) {
        reply(replies, "failed");
        return 1;
    }
    reply(replies, "ready");

    std::vector<Connection> held;
    int heldPort = 0;
    int listener = -1;
    std::vector<int> accepted;
    long connections = 0;
    long bytes = 0;
    std::string pending;

    // lastAttempt is set whether or not the connect succeeds, so attempts stay 250 ms apart. Every
    // successful connect counts, even when the greeting cannot be sent and the socket is closed.
    auto attempt = [&](Connection& c) {
        c.lastAttempt = Clock::now();
        c.fd = connectTo(heldPort);
        if (c.fd < 0) return;
        ++connections;
        c.lastHeartbeat = c.lastAttempt;
        if (!sendNow(c.fd, kHello)) {
            ::close(c.fd);
            c.fd = -1;
        }
    };
    // Reads what arrived; false once the connection is gone.
    auto drain = [&](int fd) {
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) bytes += n;
        // EAGAIN or EINTR means nothing to read yet; 0, meaning the peer closed, and any other
        // error mean the connection is gone.
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    };

    for (;;) {
        // Index 0 is the command socket and index 1 the listener, which is -1 before listen; poll
        // ignores negative fds, including held slots with fd -1. Held sockets come next, then
        // accepted ones.
        std::vector<pollfd> fds{{commands, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const Connection& c : held) fds.push_back({c.fd, POLLIN, 0});
        for (int fd : accepted) fds.push_back({fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 50);

        if (fds[0].revents) {
            char buffer[256];
            const ssize_t n = ::read(commands, buffer, sizeof(buffer));
            // A read of 0 means the parent closed its end, so the child ends.
            if (n <= 0) return 0;  // the test is gone
            pending.append(buffer, static_cast<size_t>(n));
            // Commands may arrive split or joined together: each full line is handled, and an
            // unfinished tail waits in pending.
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::istringstream words(pending.substr(0, end));
                pending.erase(0, end + 1);
                std::string verb;
                words >> verb;
                if (verb == "read") {
                    std::string path;
                    // Everything after the verb and its spaces, inner spaces included, is the
                    // path.
                    std::getline(words >> std::ws, path);
                    reply(replies, "read " + std::to_string(readError(path)));
                    continue;
                }
                int port = 0, count = 0;
                words >> port >> count;
                if (verb == "hold") {
                    heldPort = port;
                    // Resizes held to `count` slots, and every slot makes a fresh attempt at the
                    // new port. The reply is "ok" however many of them connected.
                    held.resize(static_cast<size_t>(count));
                    for (Connection& c : held) attempt(c);
                    reply(replies, "ok");
                } else if (verb == "listen") {
                    // The reply is "failed" when socket, bind or listen fails.
                    listener = listenOn(port);
                    reply(replies, listener >= 0 ? "ok" : "failed");
                } else if (verb == "tally") {
                    // Totals since the child started: connections counts held connects and
                    // accepts, and bytes counts all bytes received on both kinds.
                    reply(replies, "tally " + std::to_string(connections) + " " + std::to_string(bytes));
                }
            }
        }
        // Takes one client per round; others still waiting are taken in later rounds while poll
        // keeps reporting the listener.
        if (fds[1].revents && listener >= 0) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                accepted.push_back(fd);
                ++connections;
            }
        }
        // A command above may have added connections after the poll set was
        // made: only what was polled has an answer.
        auto readable = [&](int fd) {
            for (size_t i = 2; i < fds.size(); ++i)
                if (fds[i].fd == fd) return fds[i].revents != 0;
            return false;
        };
        // A held connection that closed keeps its slot with fd -1, and the timer below reconnects
        // it.
        for (Connection& c : held) {
            if (c.fd >= 0 && readable(c.fd) && !drain(c.fd)) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
        // Accepted sockets that close are removed and not replaced.
        for (auto it = accepted.begin(); it != accepted.end();) {
            if (readable(*it) && !drain(*it)) {
                ::close(*it);
                it = accepted.erase(it);
            } else {
                ++it;
            }
        }
        const Clock::time_point now = Clock::now();
        for (Connection& c : held) {
            if (c.fd < 0) {
                if (now - c.lastAttempt >= kReconnectEvery) attempt(c);
            } else if (now - c.lastHeartbeat >= kHeartbeatEvery) {
                c.lastHeartbeat = now;
                if (!sendNow(c.fd, kHeartbeat)) {
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
        }
    }
}

}  // namespace

StrangerProcess::StrangerProcess() {
    // Without root the child could not change users, so nothing is started and _available is not
    // set true here.
    if (::geteuid() != 0) return;
    // Commands travel over a socket so that a stranger that died is an
    // error to the writer, not a SIGPIPE.
    int commands[2], replies[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) return;
    if (::pipe2(replies, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return;
    }
    // Each side closes the ends it does not use: the child keeps commands[0] and replies[1], the
    // parent keeps commands[1] and replies[0]. That way the child's read returns 0 once the parent
    // closes its end.
    _child = ChildProcess::fork([&] {
        ::close(commands[1]);
        ::close(replies[0]);
        return strangerMain(commands[0], replies[1]);
    });
    ::close(commands[0]);
    ::close(replies[1]);
    _commands = commands[1];
    _replies = replies[0];
    // An empty command sends nothing and only reads the child's first line. A "failed" line or a
    // timeout leaves the stranger unavailable.
    _available = ask("").value_or("") == "ready";
}

StrangerProcess::~StrangerProcess() {
    if (_commands >= 0) ::close(_commands);  // the stranger ends when its pipe closes
    if (_replies >= 0) ::close(_replies);
    // Gives the child 2 s to exit after it sees the closed socket, then stops it.
    if (_child.pid() > 0 && !_child.waitExit(std::chrono::seconds(2))) _child.stop();
}

// Reads the reply one byte at a time, so nothing past the newline is taken. Returns nullopt when
// the send fails, 10 s pass without a full line, or the pipe closes. Example: "tally" might come
// back as "tally 3 96".
std::optional<std::string> StrangerProcess::ask(const std::string& command) {
    if (!command.empty()) {
        const std::string line = command + "\n";
        // With MSG_NOSIGNAL, a dead child makes send fail instead of raising SIGPIPE in the test.
        if (::send(_commands, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
    }
    std::string answer;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd fd{_replies, POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0) return std::nullopt;
        char c;
        if (::read(_replies, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return answer;
        answer += c;
    }
}

bool StrangerProcess::hold(int port, int count) {
    return _available && ask("hold " + std::to_string(port) + " " + std::to_string(count)) == "ok";
}

bool StrangerProcess::listen(int port) {
    return _available && ask("listen " + std::to_string(port)) == "ok";
}

std::optional<int> StrangerProcess::readError(const std::string& path) {
    // A path containing a newline would reach the child as two commands, so it is refused here.
    if (!_available || path.find('\n') != std::string::npos) return std::nullopt;
    const std::optional<std::string> answer = ask("read " + path);
    if (!answer || answer->compare(0, 5, "read ") != 0) return std::nullopt;
    // The errno follows "read ": "read 13" gives 13, and "read 0" means the child could read the
    // path.
    return std::atoi(answer->c_str() + 5);
}

std::optional<StrangerProcess::Tally> StrangerProcess::tally() {
    if (!_available) return std::nullopt;
    const std::optional<std::string> answer = ask("tally");
    if (!answer) return std::nullopt;
    std::istringstream words(*answer);
    std::string verb;
    Tally t;
    // The reply must be the word tally followed by two numbers; anything else gives nullopt.
    if (!(words >> verb >> t.connections >> t.bytes) || verb != "tally") return std::nullopt;
    return t;
}

}  // namespace testing_support
