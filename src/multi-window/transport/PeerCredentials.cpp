/*
 * Finds which local user owns the peer socket of an IPv4 loopback connection. identifyPeer reads
 * both ends of the descriptor, then asks the lookup, or loopbackPeerUid, which reads /proc/net/tcp
 * whole, for the owner. The roles are swapped there: the peer's address and port are the sought
 * socket's local end, and our port is its remote port. findTcpSocketOwner scans the table text
 * line by line and returns the uid column of the first match.
 */
#include "src/multi-window/transport/PeerCredentials.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The table's form of an IPv4 end: the address word as stored in memory and
// the host-order port, both in upper-case hex ("0100007F:D431").
bool formatEnd(const std::string& ip, int port, std::string* out) {
    in_addr address;
    // Only dotted IPv4 text and ports 0 to 65535 can be formatted; anything else makes the lookup
    // give -1.
    if (::inet_pton(AF_INET, ip.c_str(), &address) != 1 || port < 0 || port > 65535) return false;
    char text[32];
    std::snprintf(text, sizeof(text), "%08X:%04X", static_cast<unsigned>(address.s_addr), static_cast<unsigned>(port));
    *out = text;
    return true;
}

/// The IPv4 address and host-order port of a socket's end; false when it has none.
bool socketEnd(int descriptor, bool peer, std::string* ip, int* port) {
    sockaddr_in address;
    socklen_t size = sizeof(address);
    std::memset(&address, 0, sizeof(address));
    const int rc = peer ? ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &size)
                        : ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
    // An IPv6 or Unix-domain socket has no place in this IPv4 table, so it counts as having no
    // end.
    if (rc != 0 || address.sin_family != AF_INET) return false;
    char text[INET_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    *ip = text;
    *port = ntohs(address.sin_port);
    return true;
}

}  // namespace

long findTcpSocketOwner(const std::string& table, const std::string& ip, int port, int remotePort) {
    std::string local;
    if (!formatEnd(ip, port, &local)) return -1;
    char remoteSuffix[8];
    std::snprintf(remoteSuffix, sizeof(remoteSuffix), ":%04X", static_cast<unsigned>(remotePort));

    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, localEnd, remoteEnd, state, queues, timer, retransmits;
        long uid = -1;
        // The uid is the eighth whitespace-separated field; a line with fewer fields is skipped.
        if (!(fields >> slot >> localEnd >> remoteEnd >> state >> queues >> timer >> retransmits >> uid)) continue;
        if (localEnd != local) continue;
        // Only the remote port is compared, by the field's last five characters: for port 8080 the
        // field must end in ":1F90". The remote address is not checked.
        if (remoteEnd.size() < 5 || remoteEnd.compare(remoteEnd.size() - 5, 5, remoteSuffix) != 0) continue;
        return uid;
    }
    return -1;
}

long loopbackPeerUid(const std::string& peerIp, int peerPort, int localPort) {
    std::ifstream in("/proc/net/tcp");
    if (!in) return -1;
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return findTcpSocketOwner(table, peerIp, peerPort, localPort);
}

bool PeerIdentity::ours() const { return uid >= 0 && static_cast<uid_t>(uid) == ::geteuid(); }

PeerIdentity identifyPeer(int descriptor, const PeerOwnerLookup& lookup) {
    PeerIdentity peer;
    std::string localIp;
    int localPort = 0;
    // If either end is missing the uid stays -1; the ip may already hold the peer's address when
    // only our own end failed.
    if (!socketEnd(descriptor, true, &peer.ip, &peer.port) || !socketEnd(descriptor, false, &localIp, &localPort))
        return peer;
    peer.uid = lookup ? lookup(peer.ip, peer.port, localPort) : loopbackPeerUid(peer.ip, peer.port, localPort);
    return peer;
}
