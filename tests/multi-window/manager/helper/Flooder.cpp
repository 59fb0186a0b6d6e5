// A local process that floods a main process: it connects to the port, never
// logs in, and writes message frames of the given body size as fast as the
// connection takes them. When the main process cuts it off it appends
// "C <ms>" to the report file, waits 10 ms and connects again, until the
// given number of seconds has passed; then it exits 0 (2 when it could never
// connect).
//   mw_manager_flood_helper <port> <body bytes> <seconds> <report file>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "src/multi-window/transport/NetworkBase.h"

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(int port) {
    const int fd = connectWithTimeout(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(port)), 1000, nullptr);
    if (fd < 0) return -1;
    // Writes give up after a while, so the deadline is kept even when the
    // main process stops reading without cutting the connection.
    timeval wait{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    return fd;
}

/// False once the connection is gone; true when time ran out.
bool flood(int fd, const std::string& frame, Clock::time_point end) {
    size_t offset = 0;
    while (Clock::now() < end) {
        const ssize_t n = ::send(fd, frame.data() + offset, frame.size() - offset, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return false;
        offset = (offset + static_cast<size_t>(n)) % frame.size();
    }
    return true;
}

void report(const char* path) {
    if (FILE* f = std::fopen(path, "a")) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::fprintf(f, "C %lld\n", static_cast<long long>(ms));
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 64;
    const int port = std::atoi(argv[1]);
    const uint32_t body = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(std::atof(argv[3]) * 1000));
    const PacketHeader header = makePacketHeader(0, CMD_MESSAGE, body);
    std::string frame(reinterpret_cast<const char*>(&header), sizeof(header));
    frame.append(body, 'f');

    bool connected = false;
    while (Clock::now() < end) {
        const int fd = connectTo(port);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        connected = true;
        if (!flood(fd, frame, end)) report(argv[4]);
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return connected ? 0 : 2;
}
