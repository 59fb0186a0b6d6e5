/*
 * Shared socket helpers and the two-thread transport base behind both ends. The free functions
 * wrap POSIX calls: a monotonic millisecond tick, 31-bit connection ids, whole reads and writes
 * that wait for readiness with a stall limit and a cancel descriptor, socket options, a bounded
 * connect, and a loopback-checked listening socket. NetworkBase owns the send, receive and event
 * queues and two threads: one loops on receiveStep, the other on sendStep then heartbeatTick,
 * until a stop is requested. The stop event both ends those loops and cancels any blocking wait.
 * Frames reach the socket either through sendAtOnce on the caller's thread or through sendStep's
 * gathered write, and _writeMutex keeps the two from interleaving bytes.
 */
#include "src/multi-window/transport/NetworkBase.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/base/Log.h"

namespace {

// The kernel's id of the calling thread, as printed in the thread log lines.
int currentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

/// Waits until `fd` reports one of `events` (or an error or hang-up), for at
/// most timeoutMs, or until `cancelFd` (when not -1) becomes readable. 0 when
/// `fd` did; -1 on timeout, cancellation or failure.
int waitFor(int fd, short events, int timeoutMs, int cancelFd) {
    const uint32_t start = getTickCount();
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        // The time left is worked out again on every pass, so retries after EINTR do not stretch
        // the whole wait: with timeoutMs 50 and 30 already spent, the poll gets 20; once past the
        // deadline it polls with 0. The unsigned subtraction stays right across the tick's wrap.
        const uint32_t spent = getTickCount() - start;
        const int left = spent >= static_cast<uint32_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(spent);
        // With cancelFd -1 only the first entry is polled.
        const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, left);
        if (n < 0 && errno == EINTR) continue;
        // Cancellation wins even when `fd` became ready in the same poll.
        if (n <= 0 || (cancelFd >= 0 && fds[1].revents)) return -1;
        // revents also carries POLLERR and POLLHUP, which poll reports unasked, so a failed socket
        // returns 0 here and the caller's next recv or send meets the error itself.
        return fds[0].revents ? 0 : -1;
    }
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

uint32_t getTickCount() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds of the monotonic clock, cut to 32 bits, so the value wraps about every 49.7
    // days; only differences taken by unsigned subtraction are meaningful.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

int nextConnectionId() {
    static std::atomic<uint32_t> counter{0};
    uint32_t id;
    do {
        // Ids are positive 31-bit values. When the masked count lands on 0 (for example fetch_add
        // returning 0x7FFFFFFF gives 0x80000000, masked to 0), the loop takes the next value, 1.
        // The atomic counter keeps ids distinct across threads until it wraps.
        id = (counter.fetch_add(1) + 1) & 0x7FFFFFFFu;
    } while (id == 0);
    return static_cast<int>(id);
}

int startupSockets() {
    // Always reports 1; its only work is to make sure descriptors 0 to 2 are open.
    keepStandardDescriptors();
    return 1;
}

int cleanupSockets() { return 1; }

void keepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only a descriptor that is really closed (F_GETFD failing with EBADF) is filled with
        // /dev/null, so a socket opened later cannot take number 0, 1 or 2, where writes meant for
        // standard output or error would reach it.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free number, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        // If another thread took the number first, the opened descriptor is moved onto it with
        // dup2 and the extra one is closed.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Returns -1 only for null outputs. If getpeername fails or the peer is not IPv4, it still returns
// 0 and leaves *ip and *port as they were.
int getPeerAddress(int socket, std::string* ip, int* port) {
    if (!ip || !port) return -1;
    sockaddr_in address;
    socklen_t size = sizeof(address);
    std::memset(&address, 0, sizeof(address));
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 && address.sin_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
        *ip = text;
        *port = ntohs(address.sin_port);
    }
    return 0;
}

// Reads exactly n bytes, waiting for readability whenever a non-blocking socket has none. stallMs
// bounds each wait, not the whole read. The result is -1 when the peer closes, on an error, after
// a stall or on cancellation; n of 0 returns 0 at once.
int recvAll(int socket, void* buffer, int n, int stallMs, int cancelFd) {
    if (n < 0 || (n > 0 && !buffer)) return -1;
    char* out = static_cast<char*>(buffer);
    int got = 0;
    while (got < n) {
        const ssize_t r = ::recv(socket, out + got, static_cast<size_t>(n - got), 0);
        if (r > 0) {
            got += static_cast<int>(r);
            continue;
        }
        if (r == 0) return -1;  // the peer closed in the middle
        if (errno == EINTR) continue;
        if (!wouldBlock(errno)) return -1;
        if (waitFor(socket, POLLIN, stallMs, cancelFd) != 0) return -1;
    }
    return n;
}

int sendAll(int socket, const void* bytes, int n, int stallMs, int cancelFd) {
    if (n < 0 || (n > 0 && !bytes)) return -1;
    const char* in = static_cast<const char*>(bytes);
    int sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL: a peer that went away must not end this process.
        const ssize_t r = ::send(socket, in + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (r > 0) {
            sent += static_cast<int>(r);
            // A short write filled the socket's buffer: wait for room rather
            // than ask again only to hear that there is none.
            if (sent == n) continue;
        } else {
            if (r < 0 && errno == EINTR) continue;
            if (r < 0 && !wouldBlock(errno)) return -1;
        }
        if (waitFor(socket, POLLOUT, stallMs, cancelFd) != 0) return -1;
    }
    return n;
}

// Writes every slice with sendmsg, moving iov_base and iov_len forward in the caller's array as
// bytes go out, so the array is used up. Example: slices of 10 and 20 bytes with 15 written leave
// the first empty and the second at 15 bytes from offset 5. Returns 0, or -1 on an error, stall or
// cancellation.
int sendAllSlices(int socket, iovec* slices, int count, int stallMs, int cancelFd) {
    while (count > 0) {
        // Empty slices are stepped over before each write, so a write is never asked for zero
        // bytes.
        if (slices->iov_len == 0) {
            ++slices;
            --count;
            continue;
        }
        msghdr message;
        std::memset(&message, 0, sizeof(message));
        message.msg_iov = slices;
        message.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL: a peer that went away must not end this process.
        ssize_t r = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (r > 0) {
            // Hands the written count to the slices in order; a slice only partly covered keeps
            // its rest.
            while (r > 0) {
                const size_t used = std::min(static_cast<size_t>(r), slices->iov_len);
                slices->iov_base = static_cast<char*>(slices->iov_base) + used;
                slices->iov_len -= used;
                r -= static_cast<ssize_t>(used);
                if (slices->iov_len == 0) {
                    ++slices;
                    --count;
                }
            }
            if (count == 0) break;
        } else {
            if (r < 0 && errno == EINTR) continue;
            if (r < 0 && !wouldBlock(errno)) return -1;
        }
        // A short write filled the socket's buffer: wait for room.
        if (waitFor(socket, POLLOUT, stallMs, cancelFd) != 0) return -1;
    }
    return 0;
}

namespace AvcNetWork {

int GetHeader(int socket, void* buffer, int stallMs, int cancelFd) {
    if (!buffer) return -1;
    // A header is exactly kPacketHeaderSize bytes, read whole or reported as failed.
    if (recvAll(socket, buffer, static_cast<int>(kPacketHeaderSize), stallMs, cancelFd) !=
        static_cast<int>(kPacketHeaderSize)) {
        engine::log("%s ---> GetHeaderread error,socket: %d\n", "AvcNetWork::GetHeader", socket);
        return -1;
    }
    return 0;
}

int GetBody(int socket, int n, void* buffer, int stallMs, int cancelFd) {
    // A zero-length body is refused here, so callers skip the call when there is no body.
    if (n <= 0 || !buffer) return -1;
    if (recvAll(socket, buffer, n, stallMs, cancelFd) != n) {
        engine::log("%s ---> GetBody error,socket: %d\n", "AvcNetWork::GetBody", socket);
        return -1;
    }
    return 0;
}

}  // namespace AvcNetWork

int closeSocket(int socket) {
    ::close(socket);
    return 0;
}

int acceptSocket(int listeningSocket, std::string* peerIp, int* peerPort) {
    sockaddr_in address;
    socklen_t size = sizeof(address);
    std::memset(&address, 0, sizeof(address));
    // Close-on-exec: sub-processes must not inherit connections.
    const int socket = ::accept4(listeningSocket, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
    if (socket < 0) return -1;
    // The peer address is filled in only when both outputs are given and the peer is IPv4.
    if (peerIp && peerPort && address.sin_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
        *peerIp = text;
        *peerPort = ntohs(address.sin_port);
    }
    return socket;
}

int setLinger(int socket) {
    linger value;
    value.l_onoff = 1;
    // Linger on with a zero time makes close reset the connection and discard unsent bytes,
    // instead of the usual orderly shutdown.
    value.l_linger = 0;
    return ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0 ? 0 : -1;
}

int setNonBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -1;
}

int setBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}

int setNoDelay(int socket) {
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0 ? 0 : -1;
}

int setSendBufferSize(int socket, int n) {
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &n, sizeof(n)) == 0 ? 0 : -1;
}

int setReceiveBufferSize(int socket, int n) {
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &n, sizeof(n)) == 0 ? 0 : -1;
}

// Keep-alive probes after `idle` seconds of silence, every `interval` seconds. The first option
// refused ends the call with -1, and the ones already set stay set.
int setKeepAlive(int socket, int idle, int interval) {
    const int on = 1;
    if (::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) return -1;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle)) != 0) return -1;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval)) != 0) return -1;
    return 0;
}

// `address` and `port` go into sockaddr_in untranslated, so they must already be in network byte
// order. Returns a blocking connected socket, or -1.
int connectWithTimeout(uint32_t address, uint16_t port, int budgetMs, const std::atomic<bool>* cancel, int stepMs) {
    keepStandardDescriptors();
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) return -1;
    // The socket is non-blocking only while it connects, so the wait can be bounded and cancelled.
    setNonBlocking(socket);
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof(peer));
    peer.sin_family = AF_INET;
    peer.sin_port = port;
    peer.sin_addr.s_addr = address;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0) {
        setBlocking(socket);
        return socket;
    }
    if (errno == EINPROGRESS) {
        if (stepMs < 1) stepMs = 1;
        // The budget is spent in steps of stepMs: a budget of 1000 with steps of 100 allows at
        // most 10 polls, and `cancel` is checked before each one. A poll that reports the socket
        // ready ends the loop, with SO_ERROR deciding success.
        while ((budgetMs -= stepMs) >= 0 && !(cancel && cancel->load())) {
            pollfd fds = {socket, POLLIN | POLLOUT, 0};
            if (::poll(&fds, 1, stepMs) <= 0) continue;
            int error = 0;
            socklen_t size = sizeof(error);
            if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                setBlocking(socket);
                return socket;
            }
            break;
        }
    }
    ::close(socket);
    return -1;
}

bool isLoopbackAddress(const char* ip) {
    in_addr address;
    if (!ip || ::inet_pton(AF_INET, ip, &address) != 1) return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

int createListenSocket(const char* ip, int port) {
    in_addr address;
    // Bad input sets errno to EINVAL, so the caller reads one errno for every failure. Port 0 lets
    // the kernel choose.
    if (!ip || ::inet_pton(AF_INET, ip, &address) != 1 || port < 0 || port > 65535) {
        errno = EINVAL;
        return -1;
    }
    keepStandardDescriptors();
    // Linux refuses a second bind of a port in use by default, which is the
    // exclusive use the port scan of the main process relies on.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) return -1;
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr = address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || ::listen(socket, 128) != 0) {
        // errno is saved across close, so the caller still sees why bind or listen failed.
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

WakeEvent::WakeEvent() : _fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Without an eventfd no wait could be woken or cancelled, so the constructor throws.
    if (_fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeEvent::~WakeEvent() { ::close(_fd); }

// Adds 1 to the eventfd counter, which leaves it readable. Several signals before a drain merge
// into one wakeup.
void WakeEvent::signal() {
    const uint64_t one = 1;
    ssize_t r;
    do {
        r = ::write(_fd, &one, sizeof(one));
    } while (r < 0 && errno == EINTR);
}

// One read resets the counter to zero. On an empty event the non-blocking read fails with EAGAIN
// and returns.
void WakeEvent::drain() {
    uint64_t value;
    ssize_t r;
    do {
        r = ::read(_fd, &value, sizeof(value));
    } while (r < 0 && errno == EINTR);
}

NetworkBase::NetworkBase() = default;

NetworkBase::~NetworkBase() {
    _sendQueue.clear();
    _receiveQueue.clear();
    _eventQueue.clear();
}

// A null packet counts as sent. The sender is woken only when the queue's push reports so.
int NetworkBase::sendPacket(RawDataPtr packet) {
    if (!packet) return kNetResultSuccess;  // nothing to send
    if (_sendQueue.push(std::move(packet))) wakeSender();
    return kNetResultSuccess;
}

int NetworkBase::popReceived(RawDataPtr& out) { return _receiveQueue.pop(out); }

int NetworkBase::popEvent(tagENVC_NETWORK_MSG& out) { return _eventQueue.pop(out); }

// Reading and clearing happen in one atomic step, so each error code is taken once.
int NetworkBase::takeLastError() { return _lastError.exchange(0); }

void NetworkBase::setLastError(int code) { _lastError.store(code); }

void NetworkBase::startThreads() {
    // Threads that stopped by themselves after a loss have _stop set but are not joined yet; they
    // are joined before new ones start.
    if (_threadsStarted) {
        if (!_stop.load()) return;  // already running
        stopThreads();              // ended by themselves after a loss: join first
    }
    _stop.store(false);
    // A stop signal left over from the last run is drained, or the new threads' first waits would
    // end at once.
    _stopEvent.drain();
    // Creation is retried with a yield for as long as it fails, so the call returns only with both
    // threads running.
    while (::pthread_create(&_receiveThread, nullptr, &NetworkBase::ReceiveNetWorkPacketThread, this) != 0)
        ::sched_yield();
    while (::pthread_create(&_sendThread, nullptr, &NetworkBase::SendNetWorkPacketThread, this) != 0)
        ::sched_yield();
    _threadsStarted = true;
}

void NetworkBase::stopThreads() {
    if (!_threadsStarted) return;
    // The stop flag and event are set before the joins, so both loops and any blocking wait inside
    // them end.
    requestStop();
    ::pthread_join(_receiveThread, nullptr);
    ::pthread_join(_sendThread, nullptr);
    _threadsStarted = false;
}

void NetworkBase::requestStop() {
    _stop.store(true);
    _stopEvent.signal();
}

int NetworkBase::waitReadable(int descriptor) {
    pollfd fds = {descriptor, POLLIN, 0};
    // The timespec is 0 s and 100000 ns, a poll of 0.1 ms.
    const timespec wait = {0, 100000};
    return ::ppoll(&fds, 1, &wait, nullptr) > 0 && fds.revents ? kNetResultSuccess : kNetResultNotReady;
}

int NetworkBase::waitWritable(int descriptor) {
    pollfd fds = {descriptor, POLLOUT, 0};
    const timespec wait = {0, 100000};
    return ::ppoll(&fds, 1, &wait, nullptr) > 0 && fds.revents ? kNetResultSuccess : kNetResultNotReady;
}

int NetworkBase::waitForDescriptor(int descriptor, short events, uint32_t timeoutMs) {
    // The stop event sits in slot 0. With a negative descriptor only it is polled, which makes a
    // sleep that a stop can cut short.
    pollfd fds[2] = {{stopFd(), POLLIN, 0}, {descriptor, events, 0}};
    // Clamped so a large uint32 never becomes a negative int, which poll would take as waiting
    // forever: 0xFFFFFFFF becomes 0x7FFFFFFF.
    const int timeout = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
    const int n = ::poll(fds, descriptor >= 0 ? 2 : 1, timeout);
    if (n <= 0 || fds[0].revents) return kNetResultNotReady;
    return fds[1].revents ? kNetResultSuccess : kNetResultNotReady;
}

// With the base's false, sendAtOnce, finishPartialFrame and sendStep pass over every frame, so a
// subclass must own its sockets to send anything.
bool NetworkBase::ownsSocket(int socket) { return false; }

void NetworkBase::heartbeatTick() {}

int NetworkBase::popSend(RawDataPtr& out) { return _sendQueue.pop(out); }

void NetworkBase::pushReceived(RawDataPtr packet) { _receiveQueue.push(std::move(packet)); }

void NetworkBase::pushEvent(int socket, int kind, int listening, const std::string& peerIp, int peerPort,
                            int reserved) {
    tagENVC_NETWORK_MSG event;
    event.listening = listening;
    event.reserved = reserved;
    event.kind = kind;
    event.socket = socket;
    event.time = static_cast<int64_t>(std::time(nullptr));
    event.peerIp = peerIp;
    event.peerPort = peerPort;
    _eventQueue.push(std::move(event));
}

RawDataPtr NetworkBase::makeFrame(int socket, int32_t uId, int32_t command, const char* body, uint32_t bodyLength) {
    // Frames whose whole length reaches kOwnBlockFrame take their block from the send pool. The
    // sum is done in 64 bits so a body length near 4 GiB cannot wrap.
    const bool large = static_cast<uint64_t>(kPacketHeaderSize) + bodyLength >= kOwnBlockFrame;
    return tagNetWorkRawData::makeFrame(socket, uId, command, body, bodyLength, large ? _sendBlockPool : nullptr);
}

// True when the frame is taken care of: written whole, or written in part with the rest left to
// the send thread. False means none of it was written. Only try_lock is used, so the caller never
// waits on the send thread's pass.
bool NetworkBase::sendAtOnce(const RawDataPtr& packet) {
    if (!packet || packet->length > kSendAtOnceFrame) return false;
    std::unique_lock<std::mutex> writing(_writeMutex, std::try_to_lock);
    if (!writing.owns_lock()) return false;
    // Whatever waits goes first: a queued frame (the send thread may not
    // have woken for it yet) or the rest of one that went out in part.
    if (_partialFrame || !_sendQueue.empty()) return false;
    const int descriptor = _descriptor.load();
    if (descriptor < 0 || !packet->data || packet->length <= 0 || !ownsSocket(packet->socket)) return false;
    ssize_t n = ::send(descriptor, packet->data, static_cast<size_t>(packet->length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == packet->length) return true;
    // EINTR and a full socket count as 0 bytes written, and the whole frame then waits for the
    // send thread; any other error returns false.
    if (n < 0) {
        // A failed connection is the send thread's to meet, as it would be.
        if (errno != EINTR && !wouldBlock(errno)) return false;
        n = 0;
    }
    // Example: a 300-byte frame of which send took 120 leaves _partialWritten at 120, and the send
    // thread writes the other 180 before anything queued. The lock is let go before the wake.
    _partialFrame = packet;
    _partialWritten = static_cast<size_t>(n);
    writing.unlock();
    wakeSender();
    return true;
}

// Runs with _writeMutex held, from sendStep. The partial state is cleared before writing, so a
// failed write is not tried again. True when nothing was pending; otherwise true only if the rest
// went out whole, with the stall limit and stop event.
bool NetworkBase::finishPartialFrame() {
    if (!_partialFrame) return true;
    RawDataPtr frame = std::move(_partialFrame);
    const size_t written = _partialWritten;
    _partialFrame.reset();
    _partialWritten = 0;
    const int descriptor = _descriptor.load();
    if (descriptor < 0 || !ownsSocket(frame->socket)) return false;
    const int rest = frame->length - static_cast<int>(written);
    return sendAll(descriptor, frame->data + written, rest, _timings.stallMs, stopFd()) == rest;
}

void NetworkBase::dropPartialFrame() {
    std::lock_guard<std::mutex> writing(_writeMutex);
    _partialFrame.reset();
    _partialWritten = 0;
}

int NetworkBase::sendStep() {
    // Held for the whole pass, so that sendAtOnce cannot slip a frame in
    // between the ones taken here; it never waits for it.
    std::unique_lock<std::mutex> writing(_writeMutex);
    // Taken before finishPartialFrame clears the state; it decides the result when the queue turns
    // out empty.
    const bool hadPartial = static_cast<bool>(_partialFrame);
    const bool partialWritten = finishPartialFrame();
    RawDataPtr frame;
    if (popSend(frame) != 0) {
        // The lock is let go before sleeping, so sendAtOnce can write while this thread waits.
        writing.unlock();
        if (hadPartial) return partialWritten ? kNetResultSuccess : kNetResultFailure;
        // Nothing to write: sleep until a frame is queued, a stop is asked
        // for, or the subclass has timed work (the client's heartbeat).
        pollfd fds[2] = {{stopFd(), POLLIN, 0}, {sendWakeFd(), POLLIN, 0}};
        const uint32_t wait = sendIdleWaitMs();
        // Only the wake event is drained. A pending stop stays readable for the thread loop to
        // see.
        if (::poll(fds, 2, wait > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(wait)) > 0 && fds[1].revents)
            _sendWake.drain();
        return kNetResultQueueEmpty;
    }
    const int descriptor = _descriptor.load();
    // The frames queued behind this one go out with it in one write, each
    // from its own block: a burst of messages costs a few writes, not one
    // each, and no copy. A frame for another connection is dropped, as it
    // would be on its own.
    std::vector<RawDataPtr> frames;
    frames.reserve(kSendSlices);
    iovec slices[kSendSlices];
    int count = 0;
    // Up to kSendSlices frames are gathered. `frames` keeps each one alive while its slice points
    // into its block. A frame that fails the check is released and never sent.
    do {
        if (frame && frame->data && frame->length > 0 && ownsSocket(frame->socket)) {
            slices[count].iov_base = frame->data;
            slices[count].iov_len = static_cast<size_t>(frame->length);
            ++count;
            frames.push_back(std::move(frame));
        }
        frame.reset();
    } while (count < kSendSlices && popSend(frame) == 0);
    // When every frame was passed over, or there is no descriptor, the taken frames are dropped
    // and the pass fails.
    if (count == 0 || descriptor < 0) return kNetResultFailure;
    // A stop ends a write at once, even when the peer has stopped reading.
    const bool written = sendAllSlices(descriptor, slices, count, _timings.stallMs, stopFd()) == 0;
    // Success needs both the earlier partial frame and this write to finish.
    return written && partialWritten ? kNetResultSuccess : kNetResultFailure;
}

// Reads one frame, blocking, from `descriptor` and queues it tagged with `socket`. A body longer
// than kClientMaxBody is refused before anything is allocated, so a bad header cannot force a huge
// block. Results: kNetResultHeader for a failed or oversized header, kNetResultFailure for lack of
// memory, and kNetResultBody for a failed body read, with the block given back.
int NetworkBase::ReceiveNetWorkPacket(int descriptor, int socket) {
    PacketHeader header;
    if (AvcNetWork::GetHeader(descriptor, &header, _timings.stallMs, stopFd()) != 0) {
        engine::log(" NetworkBase::ReceiveNetWorkPacket get header failed,sockdet:%d\n", descriptor);
        return kNetResultHeader;
    }
    if (header.bodyLength > kClientMaxBody) return kNetResultHeader;
    const uint32_t length = kPacketHeaderSize + header.bodyLength;
    // A large frame's block comes from the pool, where one just given back
    // is still mapped and warm.
    const bool pooled = length >= kOwnBlockFrame;
    uint32_t blockSize = 0;
    char* block = pooled ? _blockPool->take(length, &blockSize) : static_cast<char*>(std::malloc(length));
    if (!block) return kNetResultFailure;
    std::memcpy(block, &header, sizeof(header));
    if (header.bodyLength != 0 &&
        AvcNetWork::GetBody(descriptor, static_cast<int>(header.bodyLength), block + kPacketHeaderSize,
                            _timings.stallMs, stopFd()) != 0) {
        if (pooled) _blockPool->giveBack(block, blockSize);
        else std::free(block);
        return kNetResultBody;
    }
    // The block read from the socket becomes the frame's own: one copy.
    RawDataPtr frame = pooled ? tagNetWorkRawData::adoptCounted(socket, block, static_cast<int>(length), nullptr,
                                                                _blockPool, blockSize)
                              : tagNetWorkRawData::adopt(socket, block, static_cast<int>(length));
    if (!frame) {
        engine::log(" NetworkBase::ReceiveNetWorkPacket catch error nHeadLen=%d\n", static_cast<int>(kPacketHeaderSize));
        return kNetResultFailure;
    }
    // A known connected peer is copied onto the frame; otherwise getpeername is asked on every
    // frame.
    if (_connectedPeerPort != 0) {
        frame->peerIp = _connectedPeerIp;
        frame->peerPort = _connectedPeerPort;
    } else {
        getPeerAddress(descriptor, &frame->peerIp, &frame->peerPort);
    }
    pushReceived(std::move(frame));
    return kNetResultSuccess;
}

int NetworkBase::receiveStep() { return kNetResultFailure; }

// `which` 2 clears only the send queue, 1 only the receive queue, and any other value clears both.
void NetworkBase::clearQueues(int socket, int which) {
    if (which == 2) {
        _sendQueue.removeBySocket(socket);
    } else if (which == 1) {
        _receiveQueue.removeBySocket(socket);
    } else {
        _sendQueue.removeBySocket(socket);
        _receiveQueue.removeBySocket(socket);
    }
}

void* NetworkBase::ReceiveNetWorkPacketThread(void* self) {
    auto* transport = static_cast<NetworkBase*>(self);
    engine::log(" runing NetworkBase::ReceiveNetWorkPacketThread,ptid:\n");
    while (!transport->stopRequested()) transport->receiveStep();
    engine::log(" stop NetworkBase::ReceiveNetWorkPacketThread,ptid:%d\n", currentThreadId());
    return nullptr;
}

void* NetworkBase::SendNetWorkPacketThread(void* self) {
    auto* transport = static_cast<NetworkBase*>(self);
    engine::log(" runing NetworkBase::SendNetWorkPacketThread ,ptid:%d\n", currentThreadId());
    // An idle sendStep sleeps at most sendIdleWaitMs, which bounds how late heartbeatTick runs
    // after it.
    while (!transport->stopRequested()) {
        transport->sendStep();
        transport->heartbeatTick();
    }
    engine::log(" stop NetworkBase::SendNetWorkPacketThread ,ptid:%d \n", currentThreadId());
    return nullptr;
}
