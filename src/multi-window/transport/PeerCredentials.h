#pragma once
// Who is at the other end of a loopback TCP connection. Every local user can
// reach the main process's port, and any local user can listen on it once
// the main process is gone, so both ends make sure the other one is a
// process of their own user before they trust it. TCP has no SO_PEERCRED:
// the owner of the peer's socket is read from the kernel's socket table
// (/proc/net/tcp), where the peer's address and port are that socket's local
// end and our port is its remote end.
#include <sys/types.h>

#include <functional>
#include <string>

/// The uid that owns the TCP socket whose local end is ip:port and whose
/// remote port is remotePort, in a socket table of /proc/net/tcp's format;
/// -1 when there is no such socket.
long findTcpSocketOwner(const std::string& table, const std::string& ip, int port, int remotePort);

/// The uid of the process at the other end of our loopback connection from
/// our port `localPort` to peerIp:peerPort; -1 when unknown.
long loopbackPeerUid(const std::string& peerIp, int peerPort, int localPort);

/// How the owner of a peer's socket is found: loopbackPeerUid unless a test
/// plays another user.
using PeerOwnerLookup = std::function<long(const std::string& peerIp, int peerPort, int localPort)>;

/// Who is at the other end of a connected descriptor.
struct PeerIdentity {
    std::string ip = "0.0.0.0";
    int port = 0;
    long uid = -1;  // -1 when unknown
    /// True when the peer is a process of this process's user.
    bool ours() const;
};

/// The peer of `descriptor` and the owner of its socket, found with `lookup`.
PeerIdentity identifyPeer(int descriptor, const PeerOwnerLookup& lookup);
