/*
 * Serves a line-based command console over TCP on the loopback interface, without threads.
 * listenOnTCP opens a nonblocking socket and schedules poll under a fixed key, so it runs on every
 * scheduler update. poll accepts clients, buffers their bytes per client, and hands each complete
 * line to serveLine. serveLine answers "help" itself and otherwise dispatches on the first word
 * through runCommand. _listenFd being non-negative marks the listening state, and stop clears it.
 * Callbacks can therefore stop the console mid-poll, and poll re-checks that after each line.
 */
#include "engine/scene/Console.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// stop unschedules by this key together with this object as target, matching the schedule call in
// listenOnTCP.
const char* const kPollKey = "Console::poll";
// Upper bound on buffered bytes per client. For example, 65000 pending bytes plus a 4096-byte read
// exceeds 65536, so the client is dropped.
const size_t kLongestLine = 64 * 1024;

void sendText(int fd, const std::string& text) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. MSG_DONTWAIT returns at once when the
    // socket buffer is full, so the engine thread never blocks. The result is not checked, and
    // partial sends are not resent.
    ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent;
}
}  // namespace

Console* Console::create() {
    auto* console = new Console();
    console->autorelease();
    return console;
}

Console::~Console() { stop(); }

void Console::addCommand(const Command& cmd) {
    // A replaced command keeps its original position, so the help listing order is unchanged.
    for (Command& existing : _commands) {
        if (existing.name == cmd.name) {
            existing = cmd;
            return;
        }
    }
    _commands.push_back(cmd);
}

bool Console::runCommand(int fd, const std::string& line) {
    // Only spaces separate words. For "  spawn  a b": start is 2, end is 7, name is "spawn",
    // argsStart is 9, and args is "a b".
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    size_t end = line.find(' ', start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string args;
    if (end != std::string::npos) {
        size_t argsStart = line.find_first_not_of(' ', end);
        if (argsStart != std::string::npos) args = line.substr(argsStart);
    }
    for (const Command& command : _commands) {
        if (command.name != name) continue;
        // A matching command with an empty callback still counts as found, so no "unknown command"
        // reply is sent.
        if (command.callback) command.callback(fd, args);
        return true;
    }
    return false;
}

bool Console::listenOnTCP(int port) {
    // Listening again first closes the previous socket and all of its clients.
    stop();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        log("Console::listenOnTCP() - cannot listen on port %d", port);
        ::close(fd);
        return false;
    }
    _listenFd = fd;
    _port = ntohs(address.sin_port);
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    // An interval of 0 makes poll run on every scheduler update. The lambda captures this, and the
    // destructor's call to stop unschedules it.
    _scheduler->schedule([this](float) { poll(); }, this, 0.0f, false, kPollKey);
    return true;
}

void Console::stop() {
    // Returns at once when not listening, so repeated calls and the destructor's call do nothing
    // further.
    if (_listenFd < 0) return;
    _scheduler->unschedule(kPollKey, this);
    _scheduler->release();
    _scheduler = nullptr;
    for (Client& client : _clients) ::close(client.fd);
    _clients.clear();
    ::close(_listenFd);
    _listenFd = -1;
    _port = 0;
}

void Console::serveLine(int fd, const std::string& line) {
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
    if (trimmed.find_first_not_of(' ') == std::string::npos) return;
    // "help" is answered here before runCommand, so a registered command named exactly "help" is
    // not reached by that line.
    if (trimmed == "help") {
        std::string text;
        for (const Command& command : _commands) text += command.name + "\t" + command.help + "\n";
        sendText(fd, text);
        return;
    }
    if (!runCommand(fd, trimmed)) sendText(fd, "unknown command: " + trimmed + "\n");
}

void Console::poll() {
    for (;;) {
        // The socket is nonblocking, so accept4 fails as soon as no connection is waiting.
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        _clients.push_back(Client{fd, std::string()});
    }
    // A command may stop the console (closing every client): stop reading when it did.
    for (size_t i = 0; i < _clients.size() && _listenFd >= 0;) {
        char buffer[4096];
        ssize_t n = ::recv(_clients[i].fd, buffer, sizeof(buffer), 0);
        // A return of 0 means the peer closed. Other errors except EAGAIN, EWOULDBLOCK and EINTR
        // drop the client. continue skips ++i because erase moved the next client into slot i.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(_clients[i].fd);
            _clients.erase(_clients.begin() + static_cast<long>(i));
            continue;
        }
        if (n > 0 && _clients[i].pending.size() + static_cast<size_t>(n) > kLongestLine) {
            // A line that never ends: the client is dropped.
            ::close(_clients[i].fd);
            _clients.erase(_clients.begin() + static_cast<long>(i));
            continue;
        }
        if (n > 0) {
            _clients[i].pending.append(buffer, static_cast<size_t>(n));
            // The fd is copied because a command may stop the console and clear _clients. The loop
            // condition therefore re-checks _listenFd and i before each line.
            int fd = _clients[i].fd;
            size_t newline;
            while (_listenFd >= 0 && i < _clients.size() &&
                   (newline = _clients[i].pending.find('\n')) != std::string::npos) {
                std::string line = _clients[i].pending.substr(0, newline);
                // The line and its newline are removed before serving, so no line is run twice.
                _clients[i].pending.erase(0, newline + 1);
                serveLine(fd, line);
            }
        }
        ++i;
    }
}

}  // namespace engine
