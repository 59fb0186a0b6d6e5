#include "src/multi-window/transport/NetWorkServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "src/multi-window/transport/FrameCutter.h"

namespace {

/// Longest a worker sleeps with nothing to do; wake-ups end it sooner.
constexpr uint32_t kIdleWaitMs = 1000;

int pollTimeout(uint32_t ms) { return static_cast<int>(std::min<uint32_t>(ms, kIdleWaitMs)); }

/// Milliseconds until `elapsed` passes `limit` (0 once it has).
uint32_t msLeft(uint32_t elapsed, uint32_t limit) { return elapsed > limit ? 0 : limit - elapsed + 1; }

std::string tooMuchBeforeLogin() {
    return "sent more than " + std::to_string(CNetWorkServer::kBeforeLoginLimit) + " bytes before its login";
}

void logGrowFailure(GrowResult result, int need, int64_t attempted) {
    if (result == GrowResult::AllocFailed)
        engine::log("resize vector<char>(size:%d) exception.", static_cast<int>(attempted));
    engine::log("can not malloc more buff(need size: %d)", need);
}

}  // namespace

tagNetWorkClientInfo::tagNetWorkClientInfo(int socket, int id, CNetWorkServer* server)
    : socket(socket),
      id(id),
      server(server),
      lastReceive(getTickCount()),
      acceptedAt(lastReceive.load()),
      receiveBuffer(kConnectionBufferStep),
      sendCapacity(kConnectionBufferStep),
      receiveCapacity(kConnectionBufferStep),
      pendingBytes(std::make_shared<std::atomic<int64_t>>(0)) {}

tagNetWorkClientInfo::~tagNetWorkClientInfo() {
    if (socket >= 0) closeSocket(socket);
    std::free(largeFrame);
}

CNetWorkServer::CNetWorkServer() = default;

CNetWorkServer::~CNetWorkServer() {
    stopThreads();
    const int listening = _descriptor.exchange(-1);
    if (listening >= 0) closeSocket(listening);
    std::lock_guard<std::mutex> lock(_mapMutex);
    _connections.clear();  // each record closes its descriptor
}

int CNetWorkServer::localPort() const {
    const int listening = _descriptor.load();
    if (listening < 0) return 0;
    sockaddr_in address;
    socklen_t size = sizeof(address);
    if (::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

int CNetWorkServer::open(const char* ip, int port) {
    engine::log("start open a networkserver, ip:%s, port:%d. ", ip ? ip : "", port);
    if (_descriptor.load() >= 0) {
        engine::log("ERROR:make tcp server failed, the server is listening already. ");
        return kNetResultOpenFailed;
    }
    if (!isLoopbackAddress(ip)) {
        engine::log("ERROR:make tcp server failed, %s is not a loopback address. ", ip ? ip : "");
        return kNetResultOpenFailed;
    }
    const int listening = createListenSocket(ip, port);
    if (listening < 1) {
        engine::log("ERROR:make tcp server failed ,errortype=ERROR_TYPE_SYSTEM,errcode:%d. ", errno);
        return kNetResultOpenFailed;
    }
    setLinger(listening);
    setNonBlocking(listening);
    setNoDelay(listening);
    setKeepAlive(listening, kKeepAliveIdle, kKeepAliveInterval);
    const int id = nextConnectionId();
    _descriptor.store(listening);
    _socket.store(id);
    {
        std::lock_guard<std::mutex> lock(_mapMutex);
        addToSocketSet(id);
    }
    pushEvent(id, kNetEventConnected, 1, "", 0);
    return kNetResultSuccess;
}

int CNetWorkServer::close() {
    engine::log("close a networkserver");
    // Descriptors are closed only once no worker can still use them.
    stopThreads();
    const int listening = _descriptor.exchange(-1);
    const int id = _socket.exchange(0);
    if (listening > 0) {
        closeSocket(listening);
        pushEvent(id, kNetEventClosed, 1, "", 0);
    }
    engine::log("start close all client socket");
    {
        std::lock_guard<std::mutex> lock(_mapMutex);
        removeFromSocketSet(id);
        for (auto& entry : _connections) entry.second->closed.store(1);
    }
    engine::log("end close all client socket");
    sweep();
    return kNetResultSuccess;
}

void CNetWorkServer::addToSocketSet(int id) {
    for (int i = 0; i < _socketSetCount; ++i)
        if (_socketSet[i] == id) return;
    if (_socketSetCount < kSocketSetSize) _socketSet[_socketSetCount++] = id;
}

void CNetWorkServer::removeFromSocketSet(int id) {
    for (int i = 0; i < _socketSetCount; ++i) {
        if (_socketSet[i] != id) continue;
        std::memmove(&_socketSet[i], &_socketSet[i + 1], sizeof(int) * static_cast<size_t>(_socketSetCount - i - 1));
        --_socketSetCount;
        return;
    }
}

std::vector<CNetWorkServer::ConnectionPtr> CNetWorkServer::copySocketSet(uint32_t* nextDeadlineMs,
                                                                          bool* listeningInSet) {
    std::vector<ConnectionPtr> set;
    set.reserve(kSocketSetSize);
    std::lock_guard<std::mutex> lock(_mapMutex);
    const int listeningId = _socket.load();
    if (listeningInSet) *listeningInSet = false;
    for (int i = 0; i < _socketSetCount; ++i) {
        if (_socketSet[i] == listeningId && listeningInSet) *listeningInSet = true;
        auto found = _connections.find(_socketSet[i]);
        if (found != _connections.end()) set.push_back(found->second);
    }
    if (nextDeadlineMs) {
        // The sweep must run when the first connection, in the set or not,
        // passes the silence limit.
        const uint32_t now = getTickCount();
        uint32_t next = kIdleWaitMs;
        for (const auto& entry : _connections) {
            const tagNetWorkClientInfo& connection = *entry.second;
            if (connection.closed.load()) {
                next = 0;
                break;
            }
            next = std::min(next, msLeft(now - connection.lastReceive.load(), _timings.silenceLimitMs));
            if (!connection.loggedIn)
                next = std::min(next, msLeft(now - connection.acceptedAt, _timings.loginDeadlineMs));
        }
        *nextDeadlineMs = next;
    }
    return set;
}

int CNetWorkServer::receiveStep() {
    uint32_t wait = 0;
    bool listeningInSet = false;
    const std::vector<ConnectionPtr> set = copySocketSet(&wait, &listeningInSet);
    const int listening = _descriptor.load();

    const bool watchListening = listeningInSet && listening > 0 && !acceptResting(&wait);

    std::vector<pollfd> fds;
    fds.reserve(set.size() + 3);
    fds.push_back({stopFd(), POLLIN, 0});
    fds.push_back({receiveWakeFd(), POLLIN, 0});
    fds.push_back({watchListening ? listening : -1, POLLIN, 0});
    for (const auto& connection : set) fds.push_back({connection->socket, POLLIN, 0});

    int result = kNetResultFailure;
    const int ready = ::poll(fds.data(), fds.size(), pollTimeout(wait));
    if (ready > 0 && !fds[0].revents) {
        if (fds[1].revents) drainReceiveWake();
        if (fds[2].revents) {
            acceptConnection();
            result = kNetResultSuccess;
        }
        for (size_t i = 0; i < set.size(); ++i) {
            if (!fds[i + 3].revents) continue;
            readConnection(set[i]);
            result = kNetResultSuccess;
        }
    }
    sweep();
    return result;
}

bool CNetWorkServer::acceptResting(uint32_t* waitMs) {
    if (!_acceptFailing) return false;
    const uint32_t rested = getTickCount() - _acceptRestStart;
    if (rested >= kAcceptRestMs) return false;
    *waitMs = std::min(*waitMs, kAcceptRestMs - rested);
    return true;
}

void CNetWorkServer::acceptConnection() {
    std::string peerIp = "0.0.0.0";
    int peerPort = 0;
    keepStandardDescriptors();
    const int socket = acceptSocket(_descriptor.load(), &peerIp, &peerPort);
    if (socket < 0) {
        const int error = errno;
        // A connection that went away before it was taken is no reason to rest.
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED || error == EPROTO)
            return;
        // Out of descriptors or memory: the waiting connection keeps the
        // listening socket readable, and polling it again at once would spin.
        if (!_acceptFailing)
            engine::log("CNetWorkServer: accept failed (%s); retrying every %u ms", std::strerror(error),
                        kAcceptRestMs);
        _acceptFailing = true;
        _acceptRestStart = getTickCount();
        return;
    }
    if (_acceptFailing) {
        engine::log("CNetWorkServer: accepting connections again");
        _acceptFailing = false;
    }
    if (socket == 0) return;  // never: descriptors 0 to 2 are kept open
    if (!admitPeer(socket)) return;
    setLinger(socket);
    setNonBlocking(socket);
    setNoDelay(socket);
    setSendBufferSize(socket, kSocketBufferSize);
    setReceiveBufferSize(socket, kSocketBufferSize);
    setKeepAlive(socket, kKeepAliveIdle, kKeepAliveInterval);

    ConnectionPtr connection;
    try {
        connection = std::make_shared<tagNetWorkClientInfo>(socket, nextConnectionId(), this);
    } catch (const std::exception&) {
        closeSocket(socket);
        return;
    }
    connection->peerIp = peerIp;
    connection->peerPort = peerPort;
    try {
        {
            std::lock_guard<std::mutex> lock(_mapMutex);
            _connections.emplace(connection->id, connection);
            // A connection beyond the set is held but never read; the sweep
            // drops it once it has been silent for the limit.
            addToSocketSet(connection->id);
        }
        pushEvent(connection->id, kNetEventConnected, 0, "", 0);
    } catch (const std::exception&) {
        connection->closed.store(1);  // the sweep removes it; the record closes the socket
    }
}

bool CNetWorkServer::admitPeer(int socket) {
    // Any local user can reach the port. A stranger gets no slot of the
    // poll set, no answer to its heartbeats and no event: its connection is
    // reset before a byte of it is read.
    const PeerIdentity peer = identifyPeer(socket, _peerOwnerLookup);
    if (peer.ours()) return true;
    setLinger(socket);
    closeSocket(socket);
    // One line a second at most: a stranger that keeps reconnecting must not
    // fill the log.
    ++_refusedSinceLog;
    const uint32_t now = getTickCount();
    if (_refusalLogged && now - _lastRefusalLog < kRefusalLogIntervalMs) return false;
    const std::string more =
        _refusedSinceLog > 1 ? " (and " + std::to_string(_refusedSinceLog - 1) + " more before it)" : "";
    engine::log("CNetWorkServer: connection from %s:%d refused: not a process of this user (uid %ld)%s",
                peer.ip.c_str(), peer.port, peer.uid, more.c_str());
    _refusalLogged = true;
    _lastRefusalLog = now;
    _refusedSinceLog = 0;
    return false;
}

void CNetWorkServer::readConnection(const ConnectionPtr& connection) {
    tagNetWorkClientInfo& c = *connection;
    if (c.largeFrame) {
        readLargeFrame(c);
        return;
    }
    int64_t attempted = 0;
    const GrowResult grown = growBuffer(c.receiveBuffer, c.receiveCapacity, c.receiveFill, 1, &attempted);
    if (grown != GrowResult::Ok) {
        logGrowFailure(grown, 1, attempted);
        c.closed.store(1);
        return;
    }
    // A read takes no more than a large frame's threshold, so that a large
    // frame arriving behind it comes mostly into its own block, not through
    // the buffer and a copy.
    const size_t room = std::min<size_t>(static_cast<size_t>(c.receiveCapacity - c.receiveFill), kOwnBlockFrame);
    const size_t n = receiveSome(c, c.receiveBuffer.data() + c.receiveFill, room);
    if (n == 0) return;
    c.receiveFill += static_cast<int>(n);
    cutConnectionFrames(connection);
}

size_t CNetWorkServer::receiveSome(tagNetWorkClientInfo& c, char* at, size_t room) {
    const ssize_t n = ::recv(c.socket, at, room, 0);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.closed.store(1);
        return 0;
    }
    if (n == 0) {  // orderly close by the peer
        c.closed.store(1);
        return 0;
    }
    c.lastReceive.store(getTickCount());
    return static_cast<size_t>(n);
}

void CNetWorkServer::readLargeFrame(tagNetWorkClientInfo& c) {
    c.largeFill += static_cast<uint32_t>(receiveSome(c, c.largeFrame + c.largeFill, c.largeLength - c.largeFill));
    if (c.largeFill < c.largeLength) return;
    char* block = c.largeFrame;
    c.largeFrame = nullptr;
    handOnFrame(c, block, c.largeLength, block, c.largeBlockSize);
}

bool CNetWorkServer::startLargeFrame(tagNetWorkClientInfo& c, const char* held, size_t heldBytes) {
    PacketHeader header;
    std::memcpy(&header, held, sizeof(header));
    const uint64_t length = static_cast<uint64_t>(kPacketHeaderSize) + header.bodyLength;
    // A frame larger than the largest buffer stays on the buffer's road,
    // which closes the connection when the buffer cannot grow for it.
    if (length < kOwnBlockFrame || length > static_cast<uint64_t>(kConnectionBufferLimit - kConnectionBufferStep))
        return false;
    uint32_t size = 0;
    char* block = _blockPool->take(static_cast<uint32_t>(length), &size);
    if (!block) return false;
    std::memcpy(block, held, heldBytes);
    c.largeFrame = block;
    c.largeBlockSize = size;
    c.largeFill = static_cast<uint32_t>(heldBytes);
    c.largeLength = static_cast<uint32_t>(length);
    return true;
}

void CNetWorkServer::cutConnectionFrames(const ConnectionPtr& connection) {
    struct Sink : FrameSink {
        CNetWorkServer* server;
        tagNetWorkClientInfo* connection;
        bool refused = false;  // the connection is cut off: the rest is dropped
        void onFrame(const char* bytes, uint32_t length) override {
            if (refused) return;
            refused = server->handOnFrame(*connection, bytes, length, nullptr, 0) == FrameFate::Refused;
        }
        void onEcho(const char* header) override {
            if (!refused) server->queueReply(*connection, header);
        }
    } sink;
    sink.server = this;
    sink.connection = connection.get();

    tagNetWorkClientInfo& c = *connection;
    const CutResult cut = cutFrames(c.receiveBuffer.data(), static_cast<size_t>(c.receiveFill), sink);
    if (cut.tooLarge) c.closed.store(1);
    const size_t rest = static_cast<size_t>(c.receiveFill) - cut.consumed;
    const char* restBytes = c.receiveBuffer.data() + cut.consumed;
    if (!sink.refused && rest >= kPacketHeaderSize) checkIncompleteFrame(c, restBytes);
    if (!sink.refused && !c.closed.load() && rest >= kPacketHeaderSize && startLargeFrame(c, restBytes, rest)) {
        c.receiveFill = 0;
    } else if (cut.consumed > 0) {
        std::memmove(c.receiveBuffer.data(), restBytes, rest);
        c.receiveFill = static_cast<int>(rest);
    }
}

CNetWorkServer::FrameFate CNetWorkServer::handOnFrame(tagNetWorkClientInfo& c, const char* bytes, uint32_t length,
                                                      char* ownBlock, uint32_t blockSize) {
    PacketHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    FrameFate fate = FrameFate::Dropped;
    if (header.nCommand == CMD_HEARTBEAT) {
        // Answered here: a heartbeat carries nothing for the scripts, and its
        // answer must not wait behind their backlog.
        const PacketHeader answer = makePacketHeader(0, CMD_HEARTBEAT, 0);
        if (queueReply(c, &answer) != SendOutcome::Refused) fate = FrameFate::Answered;
    } else if (!admitFrame(c, header.nCommand, length)) {
        fate = FrameFate::Refused;
    } else {
        RawDataPtr frame =
            ownBlock ? tagNetWorkRawData::adoptCounted(c.id, ownBlock, static_cast<int>(length), c.pendingBytes,
                                                       _blockPool, blockSize)
                     : tagNetWorkRawData::createCounted(c.id, bytes, static_cast<int>(length), c.pendingBytes);
        ownBlock = nullptr;  // taken over by the record, or freed with it
        if (frame) {
            frame->peerIp = c.peerIp;
            frame->peerPort = c.peerPort;
            pushReceived(std::move(frame));
            fate = FrameFate::Queued;
        }
    }
    _blockPool->giveBack(ownBlock, blockSize);
    return fate;
}

bool CNetWorkServer::admitFrame(tagNetWorkClientInfo& c, int32_t command, uint32_t length) {
    if (!c.loggedIn) {
        c.bytesBeforeLogin += length;
        if (c.bytesBeforeLogin > kBeforeLoginLimit) {
            cutOff(c, tooMuchBeforeLogin());
            return false;
        }
        if (command == CMD_LOGIN) c.loggedIn = true;
        return true;
    }
    const int64_t pending = c.pendingBytes->load() + static_cast<int64_t>(length);
    if (pending > static_cast<int64_t>(kPendingLimit)) {
        cutOff(c, "would have " + std::to_string(pending) + " bytes waiting for the engine, more than " +
                      std::to_string(kPendingLimit));
        return false;
    }
    return true;
}

void CNetWorkServer::checkIncompleteFrame(tagNetWorkClientInfo& c, const char* header) {
    if (c.loggedIn) return;
    PacketHeader parsed;
    std::memcpy(&parsed, header, sizeof(parsed));
    const uint64_t announced = static_cast<uint64_t>(kPacketHeaderSize) + parsed.bodyLength;
    if (c.bytesBeforeLogin + announced > kBeforeLoginLimit) cutOff(c, tooMuchBeforeLogin());
}

void CNetWorkServer::cutOff(tagNetWorkClientInfo& c, const std::string& why) {
    engine::log("CNetWorkServer: connection %d (%s:%d) %s: closed", c.id, c.peerIp.c_str(), c.peerPort, why.c_str());
    c.closed.store(1);
}

CNetWorkServer::SendOutcome CNetWorkServer::queueReply(tagNetWorkClientInfo& c, const void* header) {
    std::lock_guard<std::mutex> lock(c.mutex);
    return sendOrQueue(c, static_cast<const char*>(header), static_cast<int>(kPacketHeaderSize), nullptr);
}

CNetWorkServer::SendOutcome CNetWorkServer::sendOrQueue(tagNetWorkClientInfo& c, const char* bytes, int length,
                                                        const RawDataPtr& frame) {
    // What may wait grows by the rule of a buffer, so a connection refuses
    // what it always refused, though only queued bytes take memory.
    int64_t attempted = 0;
    const int fill = static_cast<int>(c.outgoing.waiting());
    const GrowResult grown = growCapacity(c.sendCapacity, fill, length, &attempted);
    if (grown != GrowResult::Ok) {
        logGrowFailure(grown, length, attempted);
        return SendOutcome::Refused;
    }
    // Nothing waits before these bytes, and the connection's mutex keeps the
    // send thread out: they may go at once, from the caller's thread, as far
    // as the socket takes them without waiting. A round trip then needs no
    // hand-over to the send thread.
    size_t written = 0;
    if (fill == 0 && length <= kSendAtOnceFrame && !c.closed.load()) {
        const ssize_t n = ::send(c.socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            written = static_cast<size_t>(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            c.closed.store(1);
            wakeReceiver();  // the sweep runs on the receive thread
            return SendOutcome::Written;  // gone with its connection, as a queued frame would be
        }
        if (written == static_cast<size_t>(length)) return SendOutcome::Written;
    }
    if (frame) {
        c.outgoing.pushFrame(frame, written);
    } else {
        c.outgoing.pushBytes(bytes + written, static_cast<size_t>(length) - written);
    }
    if (fill == 0) wakeSender();
    return SendOutcome::Queued;
}

int CNetWorkServer::sendPacket(RawDataPtr packet) {
    if (!packet || !packet->data || packet->length <= 0) return kNetResultFailure;
    ConnectionPtr connection;
    {
        std::lock_guard<std::mutex> lock(_mapMutex);
        auto found = _connections.find(packet->socket);
        if (found == _connections.end()) return kNetResultFailure;
        connection = found->second;
    }
    std::lock_guard<std::mutex> lock(connection->mutex);
    // The frame's own block waits, if anything does: no copy of its body.
    const SendOutcome outcome = sendOrQueue(*connection, packet->data, packet->length, packet);
    return outcome == SendOutcome::Refused ? kNetResultFailure : kNetResultSuccess;
}

int CNetWorkServer::sendStep() {
    const std::vector<ConnectionPtr> set = copySocketSet(nullptr, nullptr);
    std::vector<pollfd> fds;
    std::vector<tagNetWorkClientInfo*> polled;
    fds.reserve(set.size() + 2);
    fds.push_back({stopFd(), POLLIN, 0});
    fds.push_back({sendWakeFd(), POLLIN, 0});
    for (const auto& connection : set) {
        if (connection->closed.load()) continue;
        std::lock_guard<std::mutex> lock(connection->mutex);
        if (connection->outgoing.empty()) continue;
        fds.push_back({connection->socket, POLLOUT, 0});
        polled.push_back(connection.get());
    }
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(kIdleWaitMs));
    if (ready <= 0 || fds[0].revents) return kNetResultFailure;
    if (fds[1].revents) drainSendWake();

    bool wrote = false;
    bool dropped = false;
    for (size_t i = 0; i < polled.size(); ++i) {
        if (!fds[i + 2].revents) continue;
        tagNetWorkClientInfo& c = *polled[i];
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.outgoing.empty()) continue;
        // One write of up to kMaxWrite bytes, gathered from the waiting
        // frames' own blocks.
        iovec slices[kWriteSlices];
        msghdr message;
        std::memset(&message, 0, sizeof(message));
        message.msg_iov = slices;
        message.msg_iovlen = static_cast<size_t>(c.outgoing.gather(slices, kWriteSlices, kMaxWrite));
        const ssize_t n = ::sendmsg(c.socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        wrote = true;
        if (n > 0) {
            c.outgoing.consume(static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            c.closed.store(1);
            dropped = true;
        }
    }
    if (dropped) wakeReceiver();  // the sweep runs on the receive thread
    return wrote ? kNetResultSuccess : kNetResultFailure;
}

void CNetWorkServer::sweep() {
    std::lock_guard<std::mutex> lock(_mapMutex);
    const uint32_t now = getTickCount();
    for (auto it = _connections.begin(); it != _connections.end();) {
        const ConnectionPtr& connection = it->second;
        const bool closed = connection->socket > 0 && connection->closed.load();
        const bool silent = now - connection->lastReceive.load() > _timings.silenceLimitMs;
        const bool noLogin = !connection->loggedIn && now - connection->acceptedAt > _timings.loginDeadlineMs;
        if (!closed && !silent && !noLogin) {
            ++it;
            continue;
        }
        if (!closed && !silent)
            engine::log("CNetWorkServer: connection %d (%s:%d) did not log in within %u ms: closed", connection->id,
                        connection->peerIp.c_str(), connection->peerPort, _timings.loginDeadlineMs);
        std::string peerIp;
        int peerPort = 0;
        getPeerAddress(connection->socket, &peerIp, &peerPort);
        // Shut down, not closed: a worker may still hold the record; the
        // descriptor is closed when the last holder lets go of it.
        ::shutdown(connection->socket, SHUT_RDWR);
        connection->closed.store(1);
        const int id = connection->id;
        // Its frames go first: once the closed event is out, nothing of the
        // connection is left for the engine thread.
        clearQueues(id, 0);
        pushEvent(id, kNetEventClosed, 0, peerIp, peerPort);
        it = _connections.erase(it);
        removeFromSocketSet(id);
    }
}
