/*
 * Tests the lookup of which user owns the peer end of a loopback TCP connection.
 * findTcpSocketOwner gets a fixed socket table as text and must return the uid column of the
 * matching row, or -1 when no row matches or the ip does not parse. identifyPeer takes a socket
 * descriptor, reads the peer's address and port, and asks a lookup function for the owner, passing
 * the peer's ip and port and the local port. ours() holds for this process's effective uid, and
 * fails for another uid, for -1 and for a socket without a peer.
 */
#include "src/multi-window/transport/PeerCredentials.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A row matches on its local address and port and on its remote port. The first case picks the
// uid-1000 row, not the uid-0 row that has the same two ports swapped.
const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:D975 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1 0\n"
    "   1: 0100007F:A001 0100007F:D975 01 00000000:00000000 00:00000000 00000000  1000        0 2 1 0\n"
    "   2: 0100007F:D975 0100007F:A001 01 00000000:00000000 00:00000000 00000000     0        0 3 1 0\n"
    "   3: 0100007F:A002 0100007F:1234 01 00000000:00000000 00:00000000 00000000  1001        0 4 1 0\n";

TEST(PeerCredentials, FindsTheOwnerOfThePeersSocket) {
    struct Case {
        const char* ip;
        int port;
        int remotePort;
        long uid;
    };
    const Case cases[] = {
        {"127.0.0.1", 0xA001, 0xD975, 1000},  // the peer's end, not ours (uid 0)
        {"127.0.0.1", 0xA002, 0xD975, -1},    // connected to another port
        {"127.0.0.1", 0xA003, 0xD975, -1},    // no such socket
        {"127.0.0.2", 0xA001, 0xD975, -1},
        {"not an ip", 0xA001, 0xD975, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.uid, findTcpSocketOwner(kTable, c.ip, c.port, c.remotePort)) << c.port;
}

TEST(PeerCredentials, BothEndsOfARealLoopbackConnectionAreOfThisUser) {
    // Binding to loopback with port 0 lets the system choose a port. getsockname then reads that
    // port back into address, so the later connect targets it.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(listener, 1));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
    const int serverPort = ntohs(address.sin_port);

    // The client asks before the server has accepted: the server's end is
    // listed (owned by the listener's user) from the moment connect returns.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    const PeerIdentity server = identifyPeer(client, PeerOwnerLookup());
    EXPECT_EQ("127.0.0.1", server.ip);
    EXPECT_EQ(serverPort, server.port);
    EXPECT_EQ(static_cast<long>(::geteuid()), server.uid);
    EXPECT_TRUE(server.ours());

    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    // Seen from the accepted socket, the peer is the client, so its port must equal the client's
    // local port.
    const PeerIdentity peer = identifyPeer(accepted, PeerOwnerLookup());
    EXPECT_TRUE(peer.ours());
    sockaddr_in local{};
    length = sizeof(local);
    ASSERT_EQ(0, ::getsockname(client, reinterpret_cast<sockaddr*>(&local), &length));
    EXPECT_EQ(ntohs(local.sin_port), peer.port);

    // A lookup that names another owner, or none, is not ours; the lookup
    // gets the peer's end and our port.
    int askedPort = 0, askedLocal = 0;
    // The lookup receives the peer's ip and port, plus the server's own port as localPort.
    // Returning a uid other than ours makes ours() false.
    const PeerIdentity stranger = identifyPeer(accepted, [&](const std::string&, int port, int localPort) {
        askedPort = port;
        askedLocal = localPort;
        return 65534L;
    });
    EXPECT_FALSE(stranger.ours());
    EXPECT_EQ(peer.port, askedPort);
    EXPECT_EQ(serverPort, askedLocal);
    EXPECT_FALSE(identifyPeer(accepted, [](const std::string&, int, int) { return -1L; }).ours());
    EXPECT_FALSE(identifyPeer(listener, PeerOwnerLookup()).ours());  // no peer at all
    ::close(accepted);
    ::close(client);
    ::close(listener);
}

}  // namespace
