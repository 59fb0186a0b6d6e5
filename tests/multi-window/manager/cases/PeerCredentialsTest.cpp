/*
 * Tests the lookup of which user owns the far end of a loopback TCP connection. It runs first on
 * fixed table text given to findTcpSocketOwner, so no live sockets are needed. It then runs on a
 * real connection made in this process, through loopbackPeerUid and isPeerOfSameUser.
 */
#include "src/multi-window/manager/PeerCredentials.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Rows in the header layout of /proc/net/tcp: one socket per row, with local and remote ends,
// state and uid columns; the parser reads this text in place of the live table.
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
    // Only the first case yields a uid: it comes from the row whose local end is ip:port and whose
    // remote port is remotePort. Another remote port, an absent socket, another address or an
    // unparsable ip all give -1.
    const Case cases[] = {
        {"127.0.0.1", 0xA001, 0xD975, 1000},  // the peer's end, not ours (uid 0)
        {"127.0.0.1", 0xA002, 0xD975, -1},    // connected to another port
        {"127.0.0.1", 0xA003, 0xD975, -1},    // no such socket
        {"127.0.0.2", 0xA001, 0xD975, -1},
        {"not an ip", 0xA001, 0xD975, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.uid, findTcpSocketOwner(kTable, c.ip, c.port, c.remotePort)) << c.port;
}

TEST(PeerCredentials, ARealLoopbackPeerIsOfThisUser) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Port 0 lets the kernel pick a free port; getsockname reads it back into address, which the
    // client then connects to.
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(listener, 1));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
    const int serverPort = ntohs(address.sin_port);

    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    sockaddr_in local{};
    length = sizeof(local);
    // The kernel chose the client's port at connect, and that end is the one the lookup searches
    // for.
    ASSERT_EQ(0, ::getsockname(client, reinterpret_cast<sockaddr*>(&local), &length));

    EXPECT_EQ(static_cast<long>(::geteuid()), loopbackPeerUid("127.0.0.1", ntohs(local.sin_port), serverPort));
    EXPECT_TRUE(isPeerOfSameUser("127.0.0.1", ntohs(local.sin_port), serverPort));
    // With the server port off by one no row matches, so the peer is not reported as this user's.
    EXPECT_FALSE(isPeerOfSameUser("127.0.0.1", ntohs(local.sin_port), serverPort + 1));
    ::close(client);
    ::close(listener);
}

}  // namespace
