// However the stream is cut into writes, both transports queue the same frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/LogCapture.h"

using namespace transport_test;

namespace {

/// Short timings, but no silence drop while the peer dribbles its bytes.
TransportTimings patientTimings() {
    TransportTimings t = fastTimings();
    t.silenceLimitMs = 10000;
    return t;
}

/// A transport with one raw peer connected to it.
struct Target {
    virtual ~Target() = default;
    virtual NetworkBase& transport() = 0;
    int peer = -1;
};

struct ClientTarget : Target {
    RawListener listener;
    CNetWorkClient client;
    ClientTarget() {
        client.setTimings(patientTimings());
        client.open("127.0.0.1", listener.port());
        peer = listener.accept();
        client.startThreads();
    }
    ~ClientTarget() override {
        client.stopThreads();
        client.close();
        ::close(peer);
    }
    NetworkBase& transport() override { return client; }
};

struct ServerTarget : Target {
    CNetWorkServer server;
    ServerTarget() {
        server.setTimings(patientTimings());
        server.open("127.0.0.1", 0);
        server.startThreads();
        peer = rawConnect(server.localPort());
    }
    ~ServerTarget() override {
        server.stopThreads();
        server.close();
        ::close(peer);
    }
    NetworkBase& transport() override { return server; }
};

/// Splits the stream at the given offsets.
std::vector<std::string> cut(const std::string& stream, const std::vector<size_t>& offsets) {
    std::vector<std::string> chunks;
    size_t from = 0;
    for (size_t at : offsets) {
        chunks.push_back(stream.substr(from, at - from));
        from = at;
    }
    chunks.push_back(stream.substr(from));
    return chunks;
}

}  // namespace

TEST(TransportChunking, AnyCuttingOfTheStreamGivesTheSameFrames) {
    const std::string a = frameBytes(7, CMD_MESSAGE, "alpha");
    const std::string b = frameBytes(0, CMD_LOGIN, std::string(300, 'L'));
    const std::string stream = a + b;
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);

    struct Plan {
        const char* what;
        std::vector<size_t> offsets;
    };
    const Plan plans[] = {
        {"two frames in one write", {}},
        {"first frame over three writes", {10, 33}},
        {"cut inside the second header", {a.size() + 5}},
        {"byte by byte", everyByte},
    };
    testing_support::LogCapture log;
    for (bool server : {false, true}) {
        for (const Plan& plan : plans) {
            std::unique_ptr<Target> target;
            if (server)
                target.reset(new ServerTarget());
            else
                target.reset(new ClientTarget());
            const char* side = server ? "server" : "client";
            for (const std::string& chunk : cut(stream, plan.offsets)) {
                ASSERT_TRUE(writeAll(target->peer, chunk));
                // Lets each write arrive as a read of its own.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            RawDataPtr first = popFrame(target->transport());
            RawDataPtr second = popFrame(target->transport());
            EXPECT_EQ(a, bytesOf(first)) << side << ": " << plan.what;
            EXPECT_EQ(b, bytesOf(second)) << side << ": " << plan.what;
            RawDataPtr extra;
            EXPECT_EQ(1, target->transport().popReceived(extra)) << side << ": " << plan.what;
        }
    }
}

// Large frames are read into blocks of their own once their header is in:
// however the stream is cut, they come whole and in order with the small
// frames around them, an echo among them still comes back, and a frame
// outlives the server that received it.
TEST(TransportChunking, LargeFramesComeWholeAndInOrderBetweenSmallOnes) {
    std::string body(0x100000, 0);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + i / 977);
    const std::string small = frameBytes(7, CMD_LOGIN, "{}");
    const std::string large = frameBytes(7, CMD_MESSAGE, body.substr(0, 0x30000));
    const std::string largest = frameBytes(7, CMD_MESSAGE, body);
    const std::string echo = headerBytes(0, CMD_ECHO, 0);
    const std::string last = frameBytes(7, CMD_MESSAGE, "last");
    const std::string stream = small + large + echo + largest + large + last;
    const std::vector<std::string> expected = {small, large, largest, large, last};

    std::vector<RawDataPtr> kept;
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ServerTarget target;
        // Writes of 1 byte to 200 KiB, so that headers and bodies are cut
        // everywhere, one read at a time.
        uint32_t state = seed;
        for (size_t at = 0; at < stream.size();) {
            state = state * 1103515245u + 12345u;
            const size_t chunk = std::min<size_t>(stream.size() - at, 1 + (state >> 8) % (seed == 1 ? 40 : 200000));
            ASSERT_TRUE(writeAll(target.peer, stream.substr(at, chunk)));
            at += chunk;
        }
        for (const std::string& frame : expected) {
            RawDataPtr received = popFrame(target.transport(), 5000);
            ASSERT_TRUE(received);
            EXPECT_EQ(frame.size(), bytesOf(received).size());
            EXPECT_TRUE(frame == bytesOf(received));
            kept.push_back(received);
        }
        EXPECT_EQ(echo, readExactly(target.peer, echo.size()));
        RawDataPtr extra;
        EXPECT_EQ(1, target.transport().popReceived(extra));
    }
    // The servers are gone; their frames are still whole, and let go of.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(expected[i % expected.size()] == bytesOf(kept[i]));
    kept.clear();
}
