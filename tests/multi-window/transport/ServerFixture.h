#pragma once
// A listening server transport with its threads running, and raw peers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/LogCapture.h"

namespace transport_test {

class TransportServer : public testing::Test {
protected:
    void SetUp() override {
        server.setTimings(fastTimings());
        ASSERT_EQ(kNetResultSuccess, server.open("127.0.0.1", 0));
        tagENVC_NETWORK_MSG event;
        ASSERT_EQ(0, server.popEvent(event));
        EXPECT_EQ(1, event.listening);
        EXPECT_EQ(kNetEventConnected, event.kind);
        EXPECT_EQ(server.getSocket(), event.socket);
        server.startThreads();
    }
    void TearDown() override {
        server.stopThreads();
        server.close();
        for (int fd : peers) ::close(fd);
    }

    /// Connects a raw peer and returns its connection id from the accept event.
    int connectPeer(int* fd) {
        *fd = rawConnect(server.localPort());
        peers.push_back(*fd);
        tagENVC_NETWORK_MSG event;
        if (!popEvent(server, event)) return 0;
        EXPECT_EQ(kNetEventConnected, event.kind);
        EXPECT_EQ(0, event.listening);
        return event.socket;
    }

    /// Restarts the threads with other timings.
    void restartWith(const TransportTimings& timings) {
        server.stopThreads();
        server.setTimings(timings);
        server.startThreads();
    }

    RawDataPtr frameFor(int id, const std::string& bytes) {
        return tagNetWorkRawData::create(id, bytes.data(), static_cast<int>(bytes.size()));
    }

    testing_support::LogCapture log;
    CNetWorkServer server;
    std::vector<int> peers;
};

}  // namespace transport_test
