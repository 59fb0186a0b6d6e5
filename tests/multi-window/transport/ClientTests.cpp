// The sub-process's transport against a raw main process on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"

using namespace transport_test;

namespace {

class TransportClient : public testing::Test {
protected:
    void SetUp() override { client.setTimings(fastTimings()); }
    void TearDown() override {
        client.stopThreads();
        client.close();
        if (peer >= 0) ::close(peer);
    }

    /// Opens the client on the listener and accepts its connection.
    void connect() {
        ASSERT_EQ(kNetResultSuccess, client.open("127.0.0.1", listener.port()));
        peer = listener.accept();
        ASSERT_GE(peer, 0);
        tagENVC_NETWORK_MSG event;
        ASSERT_TRUE(popEvent(client, event));
        EXPECT_EQ(kNetEventConnected, event.kind);
        EXPECT_EQ(0, event.listening);
        EXPECT_EQ(client.getSocket(), event.socket);
        EXPECT_EQ("", event.peerIp);
    }

    /// Reads the peer's next frame that is not a heartbeat.
    std::string nextNonHeartbeat(int timeoutMs = 3000) {
        for (;;) {
            std::string frame = readFrame(peer, timeoutMs);
            if (frame.size() < kPacketHeaderSize) return frame;
            PacketHeader header;
            std::memcpy(&header, frame.data(), sizeof(header));
            if (header.nCommand != CMD_HEARTBEAT) return frame;
        }
    }

    testing_support::LogCapture log;
    RawListener listener;
    CNetWorkClient client;
    int peer = -1;
};

bool isHeartbeat(const std::string& frame) { return frame == headerBytes(0, CMD_HEARTBEAT, 0); }

}  // namespace

TEST_F(TransportClient, ExchangesFramesAndReportsItsConnection) {
    connect();
    const int id = client.getSocket();
    EXPECT_GT(id, 0);
    client.startThreads();
    EXPECT_TRUE(isHeartbeat(readFrame(peer)));  // the first send pass heartbeats

    const std::string outgoing = frameBytes(7, CMD_MESSAGE, std::string("with\0zero", 9));
    EXPECT_EQ(0, client.sendPacket(tagNetWorkRawData::create(0, outgoing.data(), static_cast<int>(outgoing.size()))));
    EXPECT_EQ(outgoing, nextNonHeartbeat());

    const std::string incoming = frameBytes(0, CMD_FLASH_WINDOW, "");
    ASSERT_TRUE(writeAll(peer, incoming));
    RawDataPtr frame = popFrame(client);
    ASSERT_TRUE(frame);
    EXPECT_EQ(incoming, bytesOf(frame));
    EXPECT_EQ(id, frame->socket);
    EXPECT_EQ("127.0.0.1", frame->peerIp);
    EXPECT_EQ(listener.port(), frame->peerPort);

    client.stopThreads();
    EXPECT_EQ(0, client.close());
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(id, event.socket);
    EXPECT_EQ("127.0.0.1", event.peerIp);
    EXPECT_EQ(listener.port(), event.peerPort);
    EXPECT_TRUE(waitPeerClosed(peer));
    EXPECT_EQ(0, client.getSocket());
    EXPECT_EQ(1, client.sendPacket(nullptr));
}

TEST_F(TransportClient, FailedOpensQueueNoEvent) {
    int closedPort;
    {
        RawListener gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* ip;
        int port;
    };
    // A refusal ends at once, without the connect's waits: were they
    // waited out, the open would take ten seconds.
    TransportTimings timings = fastTimings();
    timings.connectBudgetMs = 10000;
    client.setTimings(timings);
    for (const Case& c : {Case{"127.0.0.1", closedPort}, Case{"not-an-address", listener.port()},
                          Case{nullptr, listener.port()}}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kNetResultOpenFailed, client.open(c.ip, c.port)) << (c.ip ? c.ip : "null");
        EXPECT_LT(elapsedMs(start), 5000);
        EXPECT_EQ(0, client.getSocket());
        tagENVC_NETWORK_MSG event;
        EXPECT_EQ(1, client.popEvent(event));
    }
}

// Once the main process is gone any local user can listen on its port. The
// lookup here names another user as the owner of the accepting socket (real
// users meet in the manager and launch tests).
TEST_F(TransportClient, AMainOfAnotherUserGetsNothingAndTheOpenFails) {
    const long stranger = static_cast<long>(::geteuid()) + 1;
    client.setPeerOwnerLookup([stranger](const std::string&, int, int) { return stranger; });
    EXPECT_EQ(kNetResultOpenFailed, client.open("127.0.0.1", listener.port()));
    EXPECT_EQ(0, client.getSocket());
    tagENVC_NETWORK_MSG event;
    EXPECT_EQ(1, client.popEvent(event));
    client.startThreads();  // nothing to heartbeat on
    peer = listener.accept();
    ASSERT_GE(peer, 0);
    EXPECT_EQ("", readExactly(peer, 1, 3000));  // not a byte came,
    EXPECT_TRUE(waitPeerClosed(peer, 100));      // and the connection is gone
    EXPECT_TRUE(log.contains("127.0.0.1:" + std::to_string(listener.port()) +
                             " is held by a process of another user (uid " + std::to_string(stranger) + ")"));
    client.stopThreads();

    // Our own user on the port again: the next attempt connects.
    client.setPeerOwnerLookup(PeerOwnerLookup());
    ::close(peer);
    connect();
}

TEST_F(TransportClient, RealTimingConnectToASilentHostGivesUpAfterTenWaits) {
    client.setTimings(TransportTimings());
    // A listener whose queue is full drops further connection requests.
    RawListener full(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(full.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kNetResultOpenFailed, client.open("127.0.0.1", full.port()));
    const int64_t took = elapsedMs(start);
    EXPECT_GE(took, 90);
    EXPECT_LT(took, 600);
    tagENVC_NETWORK_MSG event;
    EXPECT_EQ(1, client.popEvent(event));
    for (int fd : fillers) ::close(fd);
}

TEST_F(TransportClient, SilenceClosesTheConnectionAfterTheLimit) {
    client.setTimings(silenceTimings());
    const auto start = std::chrono::steady_clock::now();
    connect();
    const int id = client.getSocket();
    client.startThreads();
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event, 3000));
    EXPECT_GE(elapsedMs(start), silenceTimings().silenceLimitMs);
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(id, event.socket);
    EXPECT_EQ("127.0.0.1", event.peerIp);
    EXPECT_EQ(listener.port(), event.peerPort);
    EXPECT_EQ(kNetResultLost, client.takeLastError());
    EXPECT_EQ(0, client.takeLastError());
    EXPECT_TRUE(waitPeerClosed(peer));
    // The receive thread only shut the socket down: its number stays taken
    // until the owner, with the threads joined, closes it. The owner's close
    // reports nothing more.
    const int held = openDescriptorCount();
    client.stopThreads();
    client.close();
    EXPECT_EQ(held - 1, openDescriptorCount());
    EXPECT_EQ(1, client.popEvent(event));
}

TEST_F(TransportClient, APeerThatAnswersHeartbeatsKeepsTheConnection) {
    const TransportTimings timings = silenceTimings();
    client.setTimings(timings);
    connect();
    client.startThreads();
    std::atomic<bool> answering{true};
    std::thread answerer([&] {
        while (answering.load()) {
            const std::string frame = readFrame(peer, 50);
            if (isHeartbeat(frame)) writeAll(peer, frame);
        }
    });
    // Three silence limits pass without a loss (popEvent stretches its
    // time in sanitized builds like the limit, so it is given unstretched).
    tagENVC_NETWORK_MSG event;
    EXPECT_FALSE(popEvent(client, event, 3 * 400 + 100));
    answering.store(false);
    answerer.join();
    ASSERT_TRUE(popEvent(client, event, 3000));
    EXPECT_EQ(kNetEventClosed, event.kind);
}

TEST_F(TransportClient, ABodyOverTheLimitClosesAtOnce) {
    // Neither silence nor a stall could close it within a minute.
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    timings.stallMs = 60000;
    client.setTimings(timings);
    connect();
    client.startThreads();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeAll(peer, headerBytes(0, CMD_MESSAGE, kClientMaxBody + 1)));
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event, 10000));
    EXPECT_LT(elapsedMs(start), 30000);
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(kNetResultLost, client.takeLastError());
    RawDataPtr frame;
    EXPECT_EQ(1, client.popReceived(frame));
}

// A heartbeat goes out whenever the last one is an interval old (the first
// goes out at once: FramesOfNoOrAnEarlierConnectionAreDropped). Arrivals
// jitter on a busy machine, but every heartbeat was sent between the start
// and the last arrival, so eight of them need seven intervals at least,
// less a millisecond each for the ticks the client counts in.
TEST_F(TransportClient, HeartbeatsGoOutAtMostOncePerInterval) {
    const int64_t interval = fastTimings().heartbeatIntervalMs;
    const auto start = std::chrono::steady_clock::now();
    connect();
    client.startThreads();
    int64_t lastAt = 0;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(isHeartbeat(readFrame(peer))) << i;
        lastAt = elapsedMs(start);
    }
    EXPECT_GE(lastAt, 7 * (interval - 1));
}

// The second heartbeat was sent a second after the first, which was sent
// after the start; its arrival may come late on a busy machine, so the
// upper bound leaves half a second for that.
TEST_F(TransportClient, RealTimingHeartbeatsAreASecondApart) {
    client.setTimings(TransportTimings());
    const auto start = std::chrono::steady_clock::now();
    connect();
    client.startThreads();
    ASSERT_TRUE(isHeartbeat(readFrame(peer, 3000)));
    const int64_t first = elapsedMs(start);
    ASSERT_TRUE(isHeartbeat(readFrame(peer, 3000)));
    const int64_t second = elapsedMs(start);
    EXPECT_GE(second, 999);
    EXPECT_LT(second - first, 1500);
}

TEST_F(TransportClient, FramesOfNoOrAnEarlierConnectionAreDropped) {
    TransportTimings timings = fastTimings();
    timings.heartbeatIntervalMs = 60000;  // one heartbeat per connection
    client.setTimings(timings);
    const std::string stale = frameBytes(1, CMD_MESSAGE, "stale");
    // Queued while no connection exists: it carries connection 0.
    client.sendPacket(tagNetWorkRawData::create(0, stale.data(), static_cast<int>(stale.size())));
    connect();
    const int first = client.getSocket();
    client.startThreads();
    EXPECT_TRUE(isHeartbeat(readFrame(peer)));
    EXPECT_TRUE(staysQuiet(peer, 200));

    // Queued for the first connection, still waiting after a reconnection.
    client.stopThreads();
    client.sendPacket(tagNetWorkRawData::create(0, stale.data(), static_cast<int>(stale.size())));
    client.close();
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event));
    EXPECT_EQ(kNetEventClosed, event.kind);
    ::close(peer);
    peer = -1;
    connect();
    EXPECT_NE(first, client.getSocket());  // ids are never reused
    client.startThreads();
    EXPECT_TRUE(isHeartbeat(readFrame(peer)));
    EXPECT_TRUE(staysQuiet(peer, 200));
}

// Frames queued together go out gathered into few writes: the peer reads the
// same frames in the same order, large ones included, and a frame queued for
// another connection is still dropped.
TEST_F(TransportClient, QueuedFramesGoOutWholeAndInOrderWhateverTheirSizes) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    client.setTimings(timings);
    connect();
    std::string expected;
    auto queue = [&](const std::string& frame) {
        client.sendPacket(tagNetWorkRawData::create(0, frame.data(), static_cast<int>(frame.size())));
        expected += frame;
    };
    queue(frameBytes(1, CMD_MESSAGE, "first"));
    const std::string stale = frameBytes(1, CMD_MESSAGE, "stale");
    client.NetworkBase::sendPacket(tagNetWorkRawData::create(client.getSocket() + 1, stale.data(),
                                                             static_cast<int>(stale.size())));
    queue(frameBytes(1, CMD_MESSAGE, "second"));
    queue(frameBytes(1, CMD_MESSAGE, std::string(0x12000, 'L')));  // larger than one write
    for (int i = 0; i < 300; ++i) queue(frameBytes(1, CMD_MESSAGE, std::string(600, static_cast<char>('a' + i % 26))));
    queue(frameBytes(1, CMD_MESSAGE, std::string(0xFFFF, 'M')));
    client.startThreads();

    std::string received;
    while (received.size() < expected.size()) {
        const std::string frame = nextNonHeartbeat();
        if (frame.empty()) break;
        received += frame;
    }
    EXPECT_EQ(expected.size(), received.size());
    EXPECT_TRUE(expected == received);
    EXPECT_TRUE(staysQuiet(peer, 100) || isHeartbeat(readFrame(peer)));
}

// A frame goes out at once from the sending thread when nothing waits before
// it, in part when the socket is nearly full (the send thread writes the
// rest), or behind the frames that wait. Sent while the peer reads nothing,
// with heartbeats due meanwhile, every frame still comes whole and in order,
// and no heartbeat lands inside one.
TEST_F(TransportClient, FramesSentAtOnceOrLeftToTheSendThreadKeepTheirOrder) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    timings.stallMs = testing_support::scaledMs(5000);  // the peer reads only once all is sent
    client.setTimings(timings);
    connect();
    client.startThreads();
    // Bodies around the size that still goes out at once (a frame of 0x10000 bytes).
    const uint32_t sizes[] = {1, 0xFFE0, 0xFFE1, 0x30000, 700, 0};
    std::vector<std::string> sent;
    for (int i = 0; i < 60; ++i) {
        std::string body(sizes[i % 6], 0);
        for (size_t j = 0; j < body.size(); ++j) body[j] = static_cast<char>(i * 31 + j * 7 + j / 251);
        sent.push_back(frameBytes(i, CMD_MESSAGE, body));
        ASSERT_EQ(kNetResultSuccess, client.sendPacket(tagNetWorkRawData::create(0, sent.back().data(),
                                                                                 static_cast<int>(sent.back().size()))));
    }
    for (size_t i = 0; i < sent.size(); ++i) {
        const std::string frame = nextNonHeartbeat();
        ASSERT_EQ(sent[i].size(), frame.size()) << "frame " << i;
        ASSERT_TRUE(sent[i] == frame) << "frame " << i;
    }
}

TEST_F(TransportClient, ReconnectsAfterALoss) {
    connect();
    const int first = client.getSocket();
    client.startThreads();
    ::close(peer);
    peer = -1;
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(first, event.socket);
    // As the sub-process's manager does: join the ended threads, open again.
    client.stopThreads();
    connect();
    EXPECT_NE(first, client.getSocket());
    client.startThreads();
    const std::string message = frameBytes(0, CMD_MESSAGE, "again");
    ASSERT_TRUE(writeAll(peer, message));
    EXPECT_EQ(message, bytesOf(popFrame(client)));
}

TEST_F(TransportClient, APeerKilledMidStreamDoesNotKillTheWriter) {
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Raw main process: accepts, reads a little, then waits to be killed.
        const int fd = ::accept(listener.fd(), nullptr, nullptr);
        char buffer[65536];
        size_t got = 0;
        while (got < 200000) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    ASSERT_EQ(kNetResultSuccess, client.open("127.0.0.1", listener.port()));
    client.startThreads();
    const std::string big = frameBytes(3, CMD_MESSAGE, std::string(kClientMaxBody, 'm'));
    for (int i = 0; i < 40; ++i)
        client.sendPacket(tagNetWorkRawData::create(0, big.data(), static_cast<int>(big.size())));
    char byte;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);

    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event));  // connected
    ASSERT_TRUE(popEvent(client, event, 5000));
    EXPECT_EQ(kNetEventClosed, event.kind);
}

// A main process that is alive but reads nothing (or stopped in the middle of
// a frame) must not hold up a table's stop: with the protocol's real waits of
// five seconds per write or read, stopping still ends within 100 ms.
TEST_F(TransportClient, RealTimingStopEndsWithinAHundredMillisecondsWhileTheMainStalls) {
    struct Case {
        const char* name;
        bool stallWrites;  // else: the main stops in the middle of a frame to the table
    };
    for (const Case& c : {Case{"writes", true}, Case{"reads", false}}) {
        SCOPED_TRACE(c.name);
        client.setTimings(TransportTimings());
        connect();
        const int localPort = peerPortOf(peer);
        client.startThreads();
        if (c.stallWrites) {
            const std::string big = frameBytes(3, CMD_MESSAGE, std::string(kClientMaxBody, 'm'));
            for (int i = 0; i < 8; ++i)
                client.sendPacket(tagNetWorkRawData::create(0, big.data(), static_cast<int>(big.size())));
            // The socket is full: the send thread waits for room that never comes.
            ASSERT_TRUE(waitUntil([&] { return tcpQueuedBytes(localPort, false) > 0; }));
        } else {
            ASSERT_TRUE(writeAll(peer, headerBytes(0, CMD_MESSAGE, 100) + "ten bytes."));
            // The receive thread has taken the header and waits for the body.
            ASSERT_TRUE(waitUntil([&] { return tcpQueuedBytes(localPort, true) == 0; }));
        }
        const auto start = std::chrono::steady_clock::now();
        client.stopThreads();
        client.close();
        // At once, not after the stalled peer (which never moves): 100 ms,
        // and the slack of a busy machine.
        EXPECT_LT(elapsedMs(start), 100 + testing_support::scaledMs(1000));
        ::close(peer);
        peer = -1;
        tagENVC_NETWORK_MSG event;
        while (client.popEvent(event) == 0) {
        }
    }
}
