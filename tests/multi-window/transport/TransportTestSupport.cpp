/*
 * Support code for the transport tests: preset timings, polling waits with deadlines, raw loopback
 * sockets that speak the framing directly, and readers of process and kernel state. Most waits go
 * through testing_support::scaledMs, so sanitized builds get longer deadlines. waitUntil polls a
 * condition every millisecond, and popFrame and popEvent use it to drain a NetworkBase's queues.
 * The socket readers use poll with the time left recomputed each round, so a deadline covers the
 * whole read rather than each recv.
 */
#include "TransportTestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/Deadline.h"

namespace transport_test {

TransportTimings fastTimings() {
    TransportTimings t;
    // Most tests are about something else than silence: a limit no test
    // meets unless it asks for one (silenceTimings) keeps a slow step of a
    // loaded machine from closing their connections under them.
    t.silenceLimitMs = 120000;
    t.heartbeatIntervalMs = testing_support::scaledMs(100);
    // The connect budget and step are not scaled, so a connect gets about ten steps (100 / 10) in
    // every build.
    t.connectBudgetMs = 100;
    t.connectStepMs = 10;
    t.stallMs = testing_support::scaledMs(500);
    // The tests' raw peers and clients mostly never log in; the tests of the
    // login deadline set their own.
    t.loginDeadlineMs = 120000;
    return t;
}

TransportTimings silenceTimings() {
    // Starting from fastTimings keeps every other value the same, so the silence limit is the only
    // difference.
    TransportTimings t = fastTimings();
    t.silenceLimitMs = testing_support::scaledMs(400);
    return t;
}

// The condition is checked before the deadline on each round, so after the last 1 ms sleep it
// still gets one more look; a timeout of 0 still checks it once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::scaledMs(timeoutMs));
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string headerBytes(int32_t uId, int32_t command, uint32_t bodyLength) {
    const PacketHeader header = makePacketHeader(uId, command, bodyLength);
    // These are the header's in-memory bytes exactly as makePacketHeader laid them out, with no
    // reordering here.
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

std::string frameBytes(int32_t uId, int32_t command, const std::string& body) {
    return headerBytes(uId, command, static_cast<uint32_t>(body.size())) + body;
}

// sin_port stays zero from the memset, so the kernel picks an ephemeral port, which getsockname
// then reads back into _port.
RawListener::RawListener(int backlog) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(_fd, backlog);
    socklen_t size = sizeof(address);
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
}

RawListener::~RawListener() { ::close(_fd); }

int RawListener::accept(int timeoutMs) {
    pollfd fds = {_fd, POLLIN, 0};
    // Polling first keeps accept from blocking past the timeout; a timeout or a poll error both
    // give -1.
    if (::poll(&fds, 1, testing_support::scaledMs(timeoutMs)) <= 0) return -1;
    return ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

int rawConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(fd);
        // close may overwrite errno, so connect's error is put back for the caller.
        errno = error;
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string readExactly(int fd, size_t n, int timeoutMs) {
    timeoutMs = testing_support::scaledMs(timeoutMs);
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    while (out.size() < n) {
        // For example, with a 3000 ms timeout and 2900 ms already spent, poll waits only 100 ms.
        const int left = timeoutMs - static_cast<int>(elapsedMs(start));
        if (left <= 0) break;
        pollfd fds = {fd, POLLIN, 0};
        if (::poll(&fds, 1, left) <= 0) break;
        char buffer[65536];
        // The read is capped at the bytes still wanted, so it never takes bytes of the frame after
        // this one.
        const ssize_t got = ::recv(fd, buffer, std::min(sizeof(buffer), n - out.size()), 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

std::string readFrame(int fd, int timeoutMs) {
    std::string header = readExactly(fd, kPacketHeaderSize, timeoutMs);
    if (header.size() != kPacketHeaderSize) return std::string();
    PacketHeader parsed;
    std::memcpy(&parsed, header.data(), sizeof(parsed));
    // If the body arrives short, the header comes back with the partial body; only a short header
    // gives an empty string.
    return header + readExactly(fd, parsed.bodyLength, timeoutMs);
}

bool waitPeerClosed(int fd, int timeoutMs) {
    timeoutMs = testing_support::scaledMs(timeoutMs);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int left = timeoutMs - static_cast<int>(elapsedMs(start));
        if (left <= 0) return false;
        pollfd fds = {fd, POLLIN, 0};
        if (::poll(&fds, 1, left) <= 0) return false;
        char buffer[65536];
        // Data that arrives is read and dropped; only end of stream or an error counts as closed.
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return true;  // end of stream or reset
    }
}

bool staysQuiet(int fd, int ms) {
    pollfd fds = {fd, POLLIN, 0};
    // A poll error also returns false, since only a result of exactly 0 counts as quiet.
    return ::poll(&fds, 1, ms) == 0;
}

RawDataPtr popFrame(NetworkBase& transport, int timeoutMs) {
    RawDataPtr frame;
    waitUntil([&] { return transport.popReceived(frame) == 0; }, timeoutMs);
    return frame;
}

bool popEvent(NetworkBase& transport, tagENVC_NETWORK_MSG& event, int timeoutMs) {
    return waitUntil([&] { return transport.popEvent(event) == 0; }, timeoutMs);
}

std::string bytesOf(const RawDataPtr& frame) {
    if (!frame) return std::string();
    return std::string(frame->data, static_cast<size_t>(frame->length));
}

int64_t elapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int openDescriptorCount() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    // Names starting with '.' skip "." and "..". The descriptor opendir holds is listed while the
    // directory is open, so it is subtracted.
    return count - 1;  // the directory stream itself
}

int peerPortOf(int fd) {
    sockaddr_in address;
    socklen_t size = sizeof(address);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

int64_t tcpQueuedBytes(int localPort, bool receive) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // column titles
    char wanted[8];
    // The table lists ports as four uppercase hex digits after the address, so port 8080 becomes
    // ":1F90".
    std::snprintf(wanted, sizeof(wanted), ":%04X", static_cast<unsigned>(localPort));
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
        if (local.size() < 5 || local.compare(local.size() - 5, 5, wanted) != 0) continue;
        const size_t colon = queues.find(':');
        if (colon == std::string::npos) continue;
        // The queues field is "tx:rx" in hex: the part after the colon is the receive queue and
        // the part before it is the send queue. The first listed socket with that local port wins.
        return std::stoll(receive ? queues.substr(colon + 1) : queues.substr(0, colon), nullptr, 16);
    }
    return -1;
}

double processCpuSeconds() {
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    // User and system time are added together, each as seconds plus microseconds divided by a
    // million.
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

}  // namespace transport_test
