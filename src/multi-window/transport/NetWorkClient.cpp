#include "src/multi-window/transport/NetWorkClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/Log.h"

CNetWorkClient::CNetWorkClient() { _lastReceive.store(getTickCount()); }

CNetWorkClient::~CNetWorkClient() {
    stopThreads();
    releaseConnection(false);
}

int CNetWorkClient::sendPacket(RawDataPtr packet) {
    if (!packet) return kNetResultFailure;
    packet->socket = _socket.load();
    // When nothing waits before it, the frame goes out from this thread at
    // once: a round trip needs no hand-over to the send thread.
    if (packet->socket != 0 && sendAtOnce(packet)) return kNetResultSuccess;
    // The send thread sleeps only after finding the queue empty: a queue
    // that held frames already needs no wake-up.
    if (_sendQueue.push(std::move(packet))) wakeSender();
    return kNetResultSuccess;
}

int CNetWorkClient::open(const char* ip, int port) {
    if (!ip) {
        engine::log("CNetWorkClient::open: no address given");
        return kNetResultOpenFailed;
    }
    stopThreads();
    releaseConnection(true);

    int result = kNetResultOpenFailed;
    in_addr address;
    if (::inet_pton(AF_INET, ip, &address) == 1 && port >= 0 && port <= 65535) {
        const std::atomic<bool> neverCancel{false};
        const int descriptor = connectWithTimeout(address.s_addr, htons(static_cast<uint16_t>(port)),
                                                  _timings.connectBudgetMs, &neverCancel, _timings.connectStepMs);
        if (descriptor >= 1 && !isMainOfOurUser(descriptor, ip, port)) {
            setLinger(descriptor);  // reset: not even an orderly close goes to it
            closeSocket(descriptor);
        } else if (descriptor >= 1) {
            setLinger(descriptor);
            setNonBlocking(descriptor);
            setNoDelay(descriptor);
            setSendBufferSize(descriptor, kSocketBufferSize);
            setReceiveBufferSize(descriptor, kSocketBufferSize);
            setKeepAlive(descriptor, kKeepAliveIdle, kKeepAliveInterval);
            const int id = nextConnectionId();
            _connectedPeerIp = "0.0.0.0";
            _connectedPeerPort = 0;
            getPeerAddress(descriptor, &_connectedPeerIp, &_connectedPeerPort);
            _descriptor.store(descriptor);
            _socket.store(id);
            pushEvent(id, kNetEventConnected, 0, "", 0);
            result = kNetResultSuccess;
        }
    }
    _ip = ip;
    _port = port;
    _errorFlag.store(false);
    _lastHeartbeat.store(0);
    _lastReceive.store(getTickCount());
    return result;
}

bool CNetWorkClient::isMainOfOurUser(int descriptor, const char* ip, int port) {
    // Once the main process is gone any local user can listen on its port:
    // the login carries every start-up parameter and the messages reach our
    // scripts as the main's, so nothing is sent to a stranger.
    const PeerIdentity peer = identifyPeer(descriptor, _peerOwnerLookup);
    if (peer.ours()) return true;
    if (peer.uid >= 0) {
        engine::log("CNetWorkClient::open - %s:%d is held by a process of another user (uid %ld): closed, nothing sent",
                    ip, port, peer.uid);
    } else {
        engine::log("CNetWorkClient::open - the owner of %s:%d is unknown: closed, nothing sent", ip, port);
    }
    return false;
}

int CNetWorkClient::close() {
    stopThreads();
    releaseConnection(true);
    return kNetResultSuccess;
}

bool CNetWorkClient::ownsSocket(int socket) { return socket != 0 && socket == _socket.load(); }

void CNetWorkClient::heartbeatTick() {
    if (_socket.load() == 0) return;
    const uint32_t now = getTickCount();
    const uint32_t last = _lastHeartbeat.load();
    if (last != 0 && now - last <= _timings.heartbeatIntervalMs) return;
    // Whoever writes holds the write mutex, so the heartbeat never lands
    // inside a frame; one that went out in part is finished first.
    std::lock_guard<std::mutex> writing(_writeMutex);
    finishPartialFrame();
    const PacketHeader heartbeat = makePacketHeader(0, CMD_HEARTBEAT, 0);
    sendAll(_descriptor.load(), &heartbeat, sizeof(heartbeat), _timings.stallMs, stopFd());
    _lastHeartbeat.store(now != 0 ? now : 1);
}

uint32_t CNetWorkClient::sendIdleWaitMs() {
    if (_socket.load() == 0) return 1000;
    const uint32_t last = _lastHeartbeat.load();
    if (last == 0) return 0;
    const uint32_t since = getTickCount() - last;
    return since > _timings.heartbeatIntervalMs ? 0 : _timings.heartbeatIntervalMs - since + 1;
}

int CNetWorkClient::receiveStep() {
    const int descriptor = _descriptor.load();
    const int id = _socket.load();
    const uint32_t silence = getTickCount() - _lastReceive.load();
    const uint32_t wait = silence > _timings.silenceLimitMs ? 0 : _timings.silenceLimitMs - silence + 1;

    int result = kNetResultFailure;
    if (waitForDescriptor(id != 0 ? descriptor : -1, POLLIN, wait) == kNetResultSuccess) {
        result = ReceiveNetWorkPacket(descriptor, id);
        if (result != kNetResultSuccess) {
            // A read cut short by the owner's stop is no fault of the
            // connection: the owner's close reports it.
            if (stopRequested()) return result;
            _errorFlag.store(true);
        } else {
            _lastReceive.store(getTickCount());
        }
    }
    if (stopRequested() && !_errorFlag.load()) return result;  // the owner is joining us
    if (getTickCount() - _lastReceive.load() > _timings.silenceLimitMs || _errorFlag.load()) {
        // The error is in place before the event tells anyone to look.
        requestStop();
        setLastError(kNetResultLost);
        markLost();
        return kNetResultFailure;
    }
    return result;
}

void CNetWorkClient::markLost() {
    const int id = _socket.exchange(0);  // frames still queued for it are dropped from now on
    const int descriptor = _descriptor.load();
    if (id != 0 && descriptor >= 0) {
        std::string peerIp;
        int peerPort = 0;
        getPeerAddress(descriptor, &peerIp, &peerPort);
        pushEvent(id, kNetEventClosed, 0, peerIp, peerPort);
        // Wakes a send thread stuck in a write; the number stays ours.
        ::shutdown(descriptor, SHUT_RDWR);
    }
    _errorFlag.store(false);
    _lastHeartbeat.store(0);
}

void CNetWorkClient::releaseConnection(bool report) {
    dropPartialFrame();
    _connectedPeerPort = 0;
    const int descriptor = _descriptor.exchange(-1);
    const int id = _socket.exchange(0);
    if (descriptor >= 0) {
        if (report && id != 0) {
            std::string peerIp;
            int peerPort = 0;
            getPeerAddress(descriptor, &peerIp, &peerPort);
            pushEvent(id, kNetEventClosed, 0, peerIp, peerPort);
        }
        closeSocket(descriptor);
    }
    _errorFlag.store(false);
    _lastHeartbeat.store(0);
}
