// The main process's transport under load: heartbeats answered without the
// engine thread, the bounds on what one connection may leave waiting for the
// engine, and no busy loop when the process runs out of descriptors.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "TransportTestSupport.h"
#include "support/Deadline.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"

using namespace transport_test;

namespace {

/// Writes `frame` over and over until `total` bytes went out or the server
/// cut the connection; the bytes written.
size_t writeUntilCut(int fd, const std::string& frame, size_t total) {
    size_t sent = 0;
    while (sent < total && writeAll(fd, frame)) sent += frame.size();
    return sent;
}

/// Frames the engine thread would get now, counted by connection.
size_t drainFramesOf(NetworkBase& transport, int id, size_t* others = nullptr) {
    size_t mine = 0;
    RawDataPtr frame;
    while (transport.popReceived(frame) == 0) {
        if (frame->socket == id) {
            ++mine;
        } else if (others) {
            ++*others;
        }
    }
    return mine;
}

}  // namespace

// A table's heartbeat is answered on the connection it came from, by the
// transport itself: nothing waits for the engine thread.
TEST_F(TransportServer, HeartbeatsAreAnsweredWithoutTheEngineThread) {
    int peer;
    connectPeer(&peer);
    for (int uId : {7, 0}) {
        ASSERT_TRUE(writeAll(peer, headerBytes(uId, CMD_HEARTBEAT, 0)));
        EXPECT_EQ(headerBytes(0, CMD_HEARTBEAT, 0), readFrame(peer)) << uId;
    }
    RawDataPtr frame;
    EXPECT_EQ(1, server.popReceived(frame));
}

// A main process whose engine thread takes no frame at all (a long script, a
// backlog) keeps its tables: their heartbeats are still answered.
TEST(TransportPair, ATableStaysConnectedWhileTheMainTakesNoFrames) {
    testing_support::LogCapture log;
    // Short timings, but a silence limit ten heartbeats long: a loaded
    // machine may hold a thread back for a few hundred milliseconds.
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = testing_support::scaledMs(1000);
    CNetWorkServer server;
    CNetWorkClient client;
    server.setTimings(timings);
    client.setTimings(timings);
    ASSERT_EQ(0, server.open("127.0.0.1", 0));
    server.startThreads();
    ASSERT_EQ(0, client.open("127.0.0.1", server.localPort()));
    client.startThreads();
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(client, event));
    ASSERT_EQ(kNetEventConnected, event.kind);
    // Two and a half of the client's silence limits pass without a loss
    // (popEvent stretches its time in sanitized builds like the limit).
    EXPECT_FALSE(popEvent(client, event, 2500));
    client.stopThreads();
    client.close();
    server.stopThreads();
    server.close();
}

// Before its login a connection may hand the engine thread only a little:
// a peer that floods without logging in is cut off, whatever its frame size;
// after a login the same stream is taken.
TEST_F(TransportServer, APeerIsCutOffWhenItSendsTooMuchBeforeItsLogin) {
    struct Case {
        const char* name;
        uint32_t body;
        bool login;
    };
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;  // only the bound may close a connection here
    restartWith(timings);
    const size_t limit = CNetWorkServer::kBeforeLoginLimit;
    for (const Case& c : {Case{"1 MiB frames", 1u << 20, false}, Case{"4 KiB frames", 4096, false},
                          Case{"4 KiB frames after a login", 4096, true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        int peer;
        const int id = connectPeer(&peer);
        if (c.login) {
            ASSERT_TRUE(writeAll(peer, frameBytes(5, CMD_LOGIN, R"({"uId":"5"})")));
        }
        const std::string frame = frameBytes(5, CMD_MESSAGE, std::string(c.body, 'f'));
        const size_t sent = writeUntilCut(peer, frame, 2 * limit);
        tagENVC_NETWORK_MSG event;
        if (c.login) {
            EXPECT_GE(sent, 2 * limit);
            EXPECT_FALSE(popEvent(server, event, 200));
            EXPECT_TRUE(waitUntil([&] { return drainFramesOf(server, id) > 0; }));
            continue;
        }
        ASSERT_TRUE(popEvent(server, event));
        EXPECT_EQ(kNetEventClosed, event.kind);
        EXPECT_EQ(id, event.socket);
        EXPECT_TRUE(waitPeerClosed(peer));
        EXPECT_TRUE(log.contains("sent more than " + std::to_string(limit) + " bytes before its login: closed"));
        // What it had queued went with it.
        EXPECT_EQ(0u, drainFramesOf(server, id));
    }
}

// After its login a connection may leave a generous amount waiting for the
// engine thread; past it the connection is cut and what it queued is
// dropped, while the other connections go on.
TEST_F(TransportServer, ALoggedInPeerIsCutOffWhenTheEngineFallsTooFarBehind) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    restartWith(timings);
    int flooder, table;
    const int flooderId = connectPeer(&flooder);
    const int tableId = connectPeer(&table);
    for (int fd : {flooder, table}) ASSERT_TRUE(writeAll(fd, frameBytes(5, CMD_LOGIN, R"({"uId":"5"})")));
    const std::string frame = frameBytes(5, CMD_MESSAGE, std::string(1u << 20, 'f'));
    const size_t sent = writeUntilCut(flooder, frame, 2 * CNetWorkServer::kPendingLimit);
    EXPECT_LT(sent, 2 * CNetWorkServer::kPendingLimit);
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(flooderId, event.socket);
    EXPECT_TRUE(log.contains("bytes waiting for the engine, more than " +
                             std::to_string(CNetWorkServer::kPendingLimit) + ": closed"));
    size_t others = 0;
    EXPECT_EQ(0u, drainFramesOf(server, flooderId, &others));
    EXPECT_EQ(1u, others);  // the table's login

    const std::string message = frameBytes(5, CMD_MESSAGE, "still here");
    ASSERT_TRUE(writeAll(table, message));
    RawDataPtr received = popFrame(server);
    ASSERT_TRUE(received);
    EXPECT_EQ(tableId, received->socket);
    EXPECT_EQ(0, server.sendPacket(frameFor(tableId, message)));
    EXPECT_EQ(message, readFrame(table));
}

// When accept fails because the process has no descriptor left, the waiting
// connection stays readable on the listening socket: the receive thread
// rests instead of spinning, and takes the connection once descriptors are
// free again.
TEST_F(TransportServer, NoBusyLoopWhenDescriptorsRunOut) {
    rlimit original;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &original));
    rlimit lowered = original;
    lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, static_cast<rlim_t>(openDescriptorCount() + 64));
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &lowered));
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(0)) >= 0;) fillers.push_back(fd);
    ::close(fillers.back());  // one left, for the peer's own socket
    fillers.pop_back();
    const int peer = rawConnect(server.localPort());
    ASSERT_GE(peer, 0);
    peers.push_back(peer);

    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the measured stretch
    const double share = (processCpuSeconds() - cpuBefore) / (elapsedMs(start) / 1000.0);
    EXPECT_LT(share, 0.10);

    for (int fd : fillers) ::close(fd);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &original));
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    EXPECT_EQ(kNetEventConnected, event.kind);
    size_t reports = 0;
    for (const std::string& line : log.lines()) reports += line.find("accept failed") != std::string::npos;
    EXPECT_EQ(1u, reports);
}
