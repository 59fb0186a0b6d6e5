#pragma once
// Raw loopback peers and waits with deadlines for the transport tests.
// Every wait's time is stretched in sanitized builds (support/Deadline.h),
// except staysQuiet's, which a slow machine can only make easier to pass.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "src/multi-window/transport/NetworkBase.h"

namespace transport_test {

/// Short timings so that heartbeats and stalls take a fraction of a second
/// (stretched in sanitized builds), and a silence limit and a login deadline
/// that no test meets unless it sets one. Tests that keep the protocol's
/// real values say so.
TransportTimings fastTimings();
/// fastTimings() with a silence limit of a fraction of a second, for the
/// tests of silence.
TransportTimings silenceTimings();

/// Polls `condition` until it holds or `timeoutMs` (stretched in sanitized
/// builds) pass; true when it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

/// The bytes of one frame.
std::string frameBytes(int32_t uId, int32_t command, const std::string& body);
/// A bare header announcing `bodyLength` bytes.
std::string headerBytes(int32_t uId, int32_t command, uint32_t bodyLength);

/// A raw listening socket on 127.0.0.1 with an ephemeral port.
class RawListener {
public:
    explicit RawListener(int backlog = 16);
    ~RawListener();
    int port() const { return _port; }
    int fd() const { return _fd; }
    /// The next accepted connection (blocking descriptor), or -1 after timeoutMs.
    int accept(int timeoutMs = 3000);

private:
    int _fd = -1;
    int _port = 0;
};

/// A blocking connection to 127.0.0.1:port, or -1 with errno set.
int rawConnect(int port);
/// Writes every byte; false on failure.
bool writeAll(int fd, const std::string& bytes);
/// Reads exactly n bytes within timeoutMs; shorter when the peer closed or time ran out.
std::string readExactly(int fd, size_t n, int timeoutMs = 3000);
/// Reads one frame within timeoutMs (empty when none arrived).
std::string readFrame(int fd, int timeoutMs = 3000);
/// True when the peer closed the connection (or reset it) within timeoutMs.
bool waitPeerClosed(int fd, int timeoutMs = 3000);
/// True when nothing arrives on fd during ms.
bool staysQuiet(int fd, int ms);

/// The next received frame of the transport within timeoutMs, or null.
RawDataPtr popFrame(NetworkBase& transport, int timeoutMs = 3000);
/// The next connection event within timeoutMs; false when none came.
bool popEvent(NetworkBase& transport, tagENVC_NETWORK_MSG& event, int timeoutMs = 3000);
/// The frame's bytes as a string.
std::string bytesOf(const RawDataPtr& frame);

/// Milliseconds since `start`.
int64_t elapsedMs(std::chrono::steady_clock::time_point start);

/// Number of open descriptors of this process.
int openDescriptorCount();

/// The port of the socket's peer (host order), or 0.
int peerPortOf(int fd);
/// Bytes waiting in the kernel on the loopback TCP socket bound to
/// localPort: unread ones (receive) or unacknowledged ones (send); -1 when
/// no such socket is listed.
int64_t tcpQueuedBytes(int localPort, bool receive);

/// CPU seconds this process has used so far, all threads together.
double processCpuSeconds();

}  // namespace transport_test
