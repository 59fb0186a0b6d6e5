// The base transport: reading one frame, the socket helpers, the queues'
// clearing and the worker threads' start and stop.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "src/multi-window/transport/NetworkBase.h"
#include "support/LogCapture.h"

using namespace transport_test;

namespace {

/// The base alone: the reading and queue operations without a subclass's
/// connection handling.
class BareTransport : public NetworkBase {
public:
    // Both overrides return 0 without touching a socket, so the transport is used only for
    // ReceiveNetWorkPacket and its queues on descriptors the test supplies.
    int open(const char*, int) override { return 0; }
    int close() override { return 0; }
};

/// A connected loopback pair: `ours` is non-blocking like a transport's.
struct LoopbackPair {
    // Declared before theirs and ours so it is built first: the constructor body connects to its
    // port and then accepts, which needs the listener to exist.
    RawListener listener;
    int theirs = -1;
    int ours = -1;
    LoopbackPair() {
        theirs = rawConnect(listener.port());
        ours = listener.accept();
        // Only the accepted end is made non-blocking, as a transport's own socket is; the writing
        // end stays blocking for the helper writes.
        setNonBlocking(ours);
    }
    // The test that closes theirs early sets it to -1 first, so this destructor does not close
    // that descriptor a second time.
    ~LoopbackPair() {
        ::close(theirs);
        ::close(ours);
    }
};

}  // namespace

TEST(TransportBase, ReceivesOneFrameOrRefusesItsHeader) {
    struct Case {
        const char* what;
        std::string stream;
        bool peerCloses;
        int result;
        // Any nonzero value only selects the branch that pops and compares a frame; the frame is
        // compared against the whole stream, not against this length.
        size_t frameLength;  // 0: nothing queued
    };
    const std::string fullBody(kClientMaxBody, 'b');
    const Case cases[] = {
        {"empty body", frameBytes(3, CMD_HEARTBEAT, ""), false, kNetResultSuccess, 32},
        {"largest body", frameBytes(3, CMD_MESSAGE, fullBody), false, kNetResultSuccess, 32 + kClientMaxBody},
        {"body one above the limit", headerBytes(3, CMD_MESSAGE, kClientMaxBody + 1) + "xx", false, kNetResultHeader, 0},
        {"negative as a signed word", headerBytes(3, CMD_MESSAGE, 0x80000000u), false, kNetResultHeader, 0},
        {"short header", headerBytes(3, CMD_MESSAGE, 0).substr(0, 10), true, kNetResultHeader, 0},
        {"short body", headerBytes(3, CMD_MESSAGE, 100) + "only part", true, kNetResultBody, 0},
    };
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        LoopbackPair pair;
        BareTransport transport;
        transport.setTimings(fastTimings());
        // Writing from another thread lets the largest body go out while the transport reads; one
        // blocking write could fill the socket buffer and never finish.
        std::thread writer([&] {
            writeAll(pair.theirs, c.stream);
            if (c.peerCloses) ::shutdown(pair.theirs, SHUT_WR);
        });
        pollfd fds = {pair.ours, POLLIN, 0};
        ASSERT_EQ(1, ::poll(&fds, 1, 3000)) << c.what;
        // 77 is the connection id stamped on the queued frame, checked below as frame->socket.
        EXPECT_EQ(c.result, transport.ReceiveNetWorkPacket(pair.ours, 77)) << c.what;
        writer.join();
        RawDataPtr frame;
        if (c.frameLength == 0) {
            // popReceived returns 1 on an empty queue: a refused frame must leave nothing behind.
            EXPECT_EQ(1, transport.popReceived(frame)) << c.what;
            continue;
        }
        ASSERT_EQ(0, transport.popReceived(frame)) << c.what;
        EXPECT_EQ(c.stream, bytesOf(frame)) << c.what;
        EXPECT_EQ(77, frame->socket);
        EXPECT_EQ("127.0.0.1", frame->peerIp);
        EXPECT_GT(frame->peerPort, 0);
    }
    EXPECT_TRUE(log.contains("AvcNetWork::GetHeader ---> GetHeaderread error,socket:"));
    EXPECT_TRUE(log.contains("AvcNetWork::GetBody ---> GetBody error,socket:"));
}

TEST(TransportBase, ARefusedHeaderLeavesItsBodyUnread) {
    LoopbackPair pair;
    BareTransport transport;
    writeAll(pair.theirs, headerBytes(0, CMD_MESSAGE, 0x100000) + "BODY");
    pollfd fds = {pair.ours, POLLIN, 0};
    ASSERT_EQ(1, ::poll(&fds, 1, 3000));
    // Waits until all 36 bytes (32 header, 4 body) are readable, so the refusal is tested with the
    // body already present in the socket.
    ASSERT_TRUE(waitUntil([&] {
        char probe[40];
        return ::recv(pair.ours, probe, sizeof(probe), MSG_PEEK) == 36;
    }));
    EXPECT_EQ(kNetResultHeader, transport.ReceiveNetWorkPacket(pair.ours, 1));
    EXPECT_EQ("BODY", readExactly(pair.ours, 4, 500));
}

TEST(TransportBase, RealTimingReadStallsForFiveSecondsBeforeGivingUp) {
    LoopbackPair pair;
    // Without setTimings the default stall applies; the header below promises 10 body bytes, only
    // 4 come, and the peer stays open.
    BareTransport transport;  // the real stall of 5000 ms
    testing_support::LogCapture log;
    writeAll(pair.theirs, headerBytes(0, CMD_MESSAGE, 10) + "half");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kNetResultBody, transport.ReceiveNetWorkPacket(pair.ours, 1));
    const int64_t took = elapsedMs(start);
    EXPECT_GE(took, 4900);
    EXPECT_LT(took, 7000);
}

TEST(TransportBase, ClearQueuesPicksTheQueue) {
    struct Case {
        int which;
        int socket;
        size_t sendLeft;
        size_t receiveLeft;
    };
    // Each queue holds frames of connections 1 and 2.
    for (const Case& c : {Case{2, 1, 1, 2}, Case{1, 1, 2, 1}, Case{0, 1, 1, 1}, Case{0, 0, 0, 0}, Case{7, 2, 1, 1}}) {
        BareTransport transport;
        for (int s : {1, 2}) {
            RawDataPtr out = tagNetWorkRawData::create(s, "x", 1);
            RawDataPtr in = tagNetWorkRawData::create(s, "x", 1);
            transport.sendPacket(out);
            transport.pushReceived(in);
        }
        // Traced from the cases: which 2 empties the send queue, 1 the receive queue, 0 and 7
        // both; socket 0 clears frames of every connection.
        transport.clearQueues(c.socket, c.which);
        size_t sendLeft = 0, receiveLeft = 0;
        RawDataPtr frame;
        while (transport.popSend(frame) == 0) ++sendLeft;
        while (transport.popReceived(frame) == 0) ++receiveLeft;
        EXPECT_EQ(c.sendLeft, sendLeft) << "which " << c.which << " socket " << c.socket;
        EXPECT_EQ(c.receiveLeft, receiveLeft) << "which " << c.which << " socket " << c.socket;
    }
}

TEST(TransportBase, WritingToAVanishedPeerFailsWithoutASignal) {
    LoopbackPair pair;
    ::close(pair.theirs);
    // Marked closed so the pair's destructor does not close it again.
    pair.theirs = -1;
    const std::string chunk(1 << 20, 'x');
    int result = 0;
    // The first writes may still be accepted; a reset follows. SIGPIPE would end the test program.
    for (int i = 0; i < 50 && result >= 0; ++i) result = sendAll(pair.ours, chunk.data(), static_cast<int>(chunk.size()), 500);
    // Reaching this check at all shows no SIGPIPE ended the process.
    EXPECT_EQ(-1, result);
}

TEST(TransportBase, StandardDescriptorsStayOpenSoNoSocketIsZero) {
    // Runs in a child process, so closing descriptor 0 there leaves the test program's standard
    // input alone.
    EXPECT_EXIT(
        {
            ::close(0);
            const int listening = createListenSocket("127.0.0.1", 0);
            const bool zeroHeld = ::fcntl(0, F_GETFD) != -1;
            std::_Exit(listening > 2 && zeroHeld ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TransportBase, SocketsAreCloseOnExec) {
    CNetWorkServer server;
    ASSERT_EQ(0, server.open("127.0.0.1", 0));
    server.setTimings(fastTimings());
    server.startThreads();
    CNetWorkClient client;
    ASSERT_EQ(0, client.open("127.0.0.1", server.localPort()));
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));  // listening
    ASSERT_TRUE(popEvent(server, event));  // accepted
    // Every descriptor this process holds now was made by the transport or
    // the test: none may survive an exec.
    bool allCloseOnExec = true;
    // Starts at 3 to skip the standard descriptors.
    for (int fd = 3; fd < 1024; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags != -1 && !(flags & FD_CLOEXEC)) {
            char path[64], target[256] = {0};
            std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
            // Only descriptors whose /proc link starts with "socket:" count, so files held by the
            // test runner itself are ignored.
            if (::readlink(path, target, sizeof(target) - 1) > 0 && std::string(target).rfind("socket:", 0) == 0)
                allCloseOnExec = false;
        }
    }
    EXPECT_TRUE(allCloseOnExec);
    client.close();
    server.close();
}
