// The worker threads under load and under repeated start and stop; this file
// is what the ThreadSanitizer build is mostly for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"

using namespace transport_test;

namespace {

/// A server and a client connected to it, both with their threads running.
struct Pair {
    CNetWorkServer server;
    CNetWorkClient client;
    int connection = 0;  // the client's id on the server
    Pair() {
        TransportTimings timings = fastTimings();
        timings.silenceLimitMs = 60000;
        server.setTimings(timings);
        client.setTimings(timings);
        server.open("127.0.0.1", 0);
        server.startThreads();
        client.open("127.0.0.1", server.localPort());
        client.startThreads();
        tagENVC_NETWORK_MSG event;
        popEvent(server, event);  // listening
        if (popEvent(server, event)) connection = event.socket;
    }
    ~Pair() {
        client.stopThreads();
        client.close();
        server.stopThreads();
        server.close();
    }
};

RawDataPtr message(int32_t uId, const std::string& body) {
    const std::string bytes = frameBytes(uId, CMD_MESSAGE, body);
    return tagNetWorkRawData::create(0, bytes.data(), static_cast<int>(bytes.size()));
}

/// The next frame that is not a heartbeat.
RawDataPtr nextMessage(NetworkBase& transport) {
    for (;;) {
        RawDataPtr frame = popFrame(transport);
        if (!frame || frame->header()->nCommand != CMD_HEARTBEAT) return frame;
    }
}

}  // namespace

TEST(TransportThreads, StopRightAfterStartEndsBothLoops) {
    testing_support::LogCapture log;
    Pair pair;
    ASSERT_GT(pair.connection, 0);
    // A stop is woken at once, never by a timeout: each cycle takes about a
    // millisecond of thread starts and joins (many more in a sanitized
    // build, which makes fewer of them), and a stop that waited out a poll
    // would take the loop past its bound many times over.
    const int cycles = testing_support::sanitizedBuild() ? 200 : 1000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < cycles; ++i) {
        pair.server.startThreads();
        pair.server.stopThreads();
        pair.client.startThreads();
        pair.client.stopThreads();
    }
    EXPECT_LT(elapsedMs(start), testing_support::scaledMs(60 * cycles));
    // Both still work after the cycles.
    pair.server.startThreads();
    pair.client.startThreads();
    ASSERT_EQ(0, pair.client.sendPacket(message(5, "after the cycles")));
    RawDataPtr frame = nextMessage(pair.server);
    ASSERT_TRUE(frame);
    EXPECT_EQ(5, frame->header()->uId);
    EXPECT_TRUE(log.has(" runing NetworkBase::ReceiveNetWorkPacketThread,ptid:\n"));
    EXPECT_TRUE(log.contains(" stop NetworkBase::SendNetWorkPacketThread ,ptid:"));
}

TEST(TransportThreads, MessagesBothWaysUnderConcurrentSendersArriveInOrder) {
    testing_support::LogCapture log;
    Pair pair;
    ASSERT_GT(pair.connection, 0);
    constexpr int kCount = 2000;
    // The client's messages go out from two threads, the server answers each
    // from a third, and the client drains the answers on a fourth.
    std::atomic<int> answered{0};
    std::thread responder([&] {
        for (int i = 0; i < 2 * kCount; ++i) {
            RawDataPtr frame = nextMessage(pair.server);
            if (!frame) return;
            RawDataPtr reply = tagNetWorkRawData::create(frame->socket, frame->data, frame->length);
            while (pair.server.sendPacket(reply) != 0) std::this_thread::yield();
            ++answered;
        }
    });
    std::vector<int> lastSeen(2, -1);
    bool ordered = true;
    std::thread collector([&] {
        for (int i = 0; i < 2 * kCount; ++i) {
            RawDataPtr frame = nextMessage(pair.client);
            if (!frame) return;
            const int sender = frame->header()->uId;
            const int sequence = std::stoi(std::string(frame->data + kPacketHeaderSize, frame->length - kPacketHeaderSize));
            if (sequence <= lastSeen[sender]) ordered = false;
            lastSeen[sender] = sequence;
        }
    });
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 2; ++sender)
        senders.emplace_back([&, sender] {
            for (int i = 0; i < kCount; ++i) pair.client.sendPacket(message(sender, std::to_string(i)));
        });
    for (auto& t : senders) t.join();
    responder.join();
    collector.join();
    EXPECT_EQ(2 * kCount, answered.load());
    EXPECT_TRUE(ordered);
    EXPECT_EQ(kCount - 1, lastSeen[0]);
    EXPECT_EQ(kCount - 1, lastSeen[1]);
}
