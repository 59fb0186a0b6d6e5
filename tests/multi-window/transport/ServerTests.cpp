// The main process's transport against raw sub-processes on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "support/Deadline.h"
#include "TransportTestSupport.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/LogCapture.h"

using namespace transport_test;

TEST(TransportServerOpen, ListensOnLoopbackOnly) {
    testing_support::LogCapture log;
    for (const char* ip : {"0.0.0.0", "192.168.1.10", "255.255.255.255", "localhost", "", static_cast<const char*>(nullptr)}) {
        CNetWorkServer server;
        EXPECT_EQ(kNetResultOpenFailed, server.open(ip, 0)) << (ip ? ip : "null");
        tagENVC_NETWORK_MSG event;
        EXPECT_EQ(1, server.popEvent(event));
    }
    CNetWorkServer server;
    EXPECT_EQ(kNetResultSuccess, server.open("127.0.0.1", 0));
    EXPECT_TRUE(log.has("start open a networkserver, ip:127.0.0.1, port:0. "));
}

TEST(TransportServerOpen, APortInUseFails) {
    testing_support::LogCapture log;
    CNetWorkServer first;
    ASSERT_EQ(kNetResultSuccess, first.open("127.0.0.1", 0));
    CNetWorkServer second;
    EXPECT_EQ(kNetResultOpenFailed, second.open("127.0.0.1", first.localPort()));
    EXPECT_TRUE(log.has("ERROR:make tcp server failed ,errortype=ERROR_TYPE_SYSTEM,errcode:98. "));
}

TEST_F(TransportServer, ReportsConnectionsAndReleasesEverySocket) {
    server.stopThreads();
    server.close();
    tagENVC_NETWORK_MSG event;
    while (server.popEvent(event) == 0) {
    }
    const int baseline = openDescriptorCount();
    {
        CNetWorkServer other;
        other.setTimings(fastTimings());
        ASSERT_EQ(0, other.open("127.0.0.1", 0));
        other.startThreads();
        ASSERT_TRUE(popEvent(other, event));
        const int listening = event.socket;
        int a = rawConnect(other.localPort());
        int b = rawConnect(other.localPort());
        ASSERT_TRUE(popEvent(other, event));
        const int idA = event.socket;
        ASSERT_TRUE(popEvent(other, event));
        const int idB = event.socket;
        EXPECT_NE(idA, idB);

        // A peer's orderly close is reported with its address.
        sockaddr_in local;
        socklen_t size = sizeof(local);
        ::getsockname(a, reinterpret_cast<sockaddr*>(&local), &size);
        ::close(a);
        ASSERT_TRUE(popEvent(other, event));
        EXPECT_EQ(kNetEventClosed, event.kind);
        EXPECT_EQ(idA, event.socket);
        EXPECT_EQ("127.0.0.1", event.peerIp);
        EXPECT_EQ(ntohs(local.sin_port), event.peerPort);

        other.stopThreads();
        EXPECT_EQ(0, other.close());
        ASSERT_TRUE(popEvent(other, event));
        EXPECT_EQ(1, event.listening);
        EXPECT_EQ(kNetEventClosed, event.kind);
        EXPECT_EQ(listening, event.socket);
        ASSERT_TRUE(popEvent(other, event));
        EXPECT_EQ(0, event.listening);
        EXPECT_EQ(kNetEventClosed, event.kind);
        EXPECT_EQ(idB, event.socket);
        EXPECT_TRUE(waitPeerClosed(b));
        ::close(b);
    }
    EXPECT_EQ(baseline, openDescriptorCount());
    EXPECT_TRUE(log.has("close a networkserver"));
    EXPECT_TRUE(log.has("start close all client socket"));
    EXPECT_TRUE(log.has("end close all client socket"));
}

TEST_F(TransportServer, EchoesTheEchoFrameAndQueuesEverythingElse) {
    int peer;
    const int id = connectPeer(&peer);
    // Reserved words with content: the echo is the same 32 bytes.
    PacketHeader echo = makePacketHeader(9, CMD_ECHO, 0);
    for (int i = 0; i < 5; ++i) echo.reserved[i] = 100 + i;
    const std::string echoBytes(reinterpret_cast<const char*>(&echo), sizeof(echo));
    const std::string zeroWithBody = frameBytes(9, CMD_ECHO, "b");
    ASSERT_TRUE(writeAll(peer, echoBytes + zeroWithBody));
    EXPECT_EQ(echoBytes, readExactly(peer, 32));
    RawDataPtr frame = popFrame(server);
    ASSERT_TRUE(frame);
    EXPECT_EQ(zeroWithBody, bytesOf(frame));
    EXPECT_EQ(id, frame->socket);
    EXPECT_EQ("127.0.0.1", frame->peerIp);
    EXPECT_EQ(1, server.popReceived(frame));
    EXPECT_TRUE(staysQuiet(peer, 100));
}

TEST_F(TransportServer, AFrameOverTheCapClosesOnlyItsConnection) {
    int bad, good;
    const int badId = connectPeer(&bad);
    const int goodId = connectPeer(&good);
    ASSERT_TRUE(writeAll(bad, headerBytes(0, CMD_MESSAGE, kServerMaxFrame - kPacketHeaderSize + 1)));
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(badId, event.socket);
    EXPECT_TRUE(waitPeerClosed(bad));

    const std::string message = frameBytes(4, CMD_MESSAGE, "still here");
    ASSERT_TRUE(writeAll(good, message));
    EXPECT_EQ(message, bytesOf(popFrame(server)));
    EXPECT_EQ(0, server.sendPacket(frameFor(goodId, message)));
    EXPECT_EQ(message, readFrame(good));
}

TEST_F(TransportServer, TheLargestAnnouncedFrameWaitsButNeverFits) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    server.stopThreads();
    server.setTimings(timings);
    server.startThreads();
    int peer;
    const int id = connectPeer(&peer);
    ASSERT_TRUE(writeAll(peer, frameBytes(5, CMD_LOGIN, "{}")));
    ASSERT_TRUE(popFrame(server));
    ASSERT_TRUE(writeAll(peer, headerBytes(0, CMD_MESSAGE, kServerMaxFrame - kPacketHeaderSize)));
    EXPECT_TRUE(staysQuiet(peer, 200));  // waited for, not refused
    // The buffer reaches its largest size before the frame is complete.
    const std::string chunk(1 << 20, 'z');
    for (int i = 0; i < 0x26 && writeAll(peer, chunk); ++i) {
    }
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event, 10000));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(id, event.socket);
    EXPECT_TRUE(log.has("can not malloc more buff(need size: 1)"));
}

// The largest frame a table may send (what ManagerSub checks against) is
// taken in whole; one byte more costs the connection.
TEST_F(TransportServer, TheLargestFrameATableMaySendArrivesWhole) {
    // The peers say nothing after their frame, and fastTimings() has no
    // silence limit that a slow pass over the large frames could reach.
    struct Case {
        uint32_t frame;
        bool arrives;
    };
    for (const Case& c : {Case{kServerLargestFrame, true}, Case{kServerLargestFrame + 1, false}}) {
        int peer;
        const int id = connectPeer(&peer);
        ASSERT_TRUE(writeAll(peer, frameBytes(1, CMD_LOGIN, "{}")));
        ASSERT_TRUE(popFrame(server));
        std::string frame = headerBytes(1, CMD_MESSAGE, c.frame - kPacketHeaderSize);
        frame.resize(c.frame, 'm');
        writeAll(peer, frame);  // the refused one may meet the reset
        if (c.arrives) {
            RawDataPtr received = popFrame(server, 30000);
            ASSERT_TRUE(received);
            EXPECT_EQ(static_cast<int>(c.frame), received->length);
            EXPECT_EQ(frame, bytesOf(received));
        } else {
            tagENVC_NETWORK_MSG event;
            ASSERT_TRUE(popEvent(server, event, 30000));
            EXPECT_EQ(kNetEventClosed, event.kind);
            std::string lines;
            for (const std::string& line : log.lines()) lines += line + "\n";
            EXPECT_EQ(id, event.socket) << "the transport's log:\n" << lines;
            RawDataPtr none;
            EXPECT_EQ(1, server.popReceived(none));
        }
    }
}

TEST_F(TransportServer, SilenceClosesAConnectionAfterTheLimit) {
    restartWith(silenceTimings());
    int peer;
    const auto start = std::chrono::steady_clock::now();
    const int id = connectPeer(&peer);
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    EXPECT_GE(elapsedMs(start), silenceTimings().silenceLimitMs);
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(id, event.socket);
    EXPECT_EQ("127.0.0.1", event.peerIp);
    EXPECT_TRUE(waitPeerClosed(peer));
}

TEST_F(TransportServer, RealTimingSilenceClosesAfterFiveSeconds) {
    server.stopThreads();
    server.setTimings(TransportTimings());
    server.startThreads();
    int peer;
    const auto start = std::chrono::steady_clock::now();
    connectPeer(&peer);
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event, 9000));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_GE(elapsedMs(start), 5000);
    EXPECT_LT(elapsedMs(start), 6500);
}

TEST_F(TransportServer, TheSixtyFourthConnectionIsAcceptedButNeverRead) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = testing_support::scaledMs(1000);
    restartWith(timings);
    const std::string alive = frameBytes(0, CMD_MESSAGE, "alive");
    // The listening socket and 63 connections fill the set; the ones made
    // first are kept alive while the others connect.
    std::vector<int> fds(64);
    std::vector<int> ids(64);
    for (int i = 0; i < 64; ++i) {
        ids[i] = connectPeer(&fds[i]);
        ASSERT_GT(ids[i], 0) << i;
        for (int j = 0; j < std::min(i, 63); ++j) ASSERT_TRUE(writeAll(fds[j], alive));
    }
    ASSERT_TRUE(writeAll(fds[63], frameBytes(0, CMD_MESSAGE, "unread")));
    // Keeps the 63 alive while the last one stays unread until the sweep drops it.
    tagENVC_NETWORK_MSG event;
    bool dropped = false;
    const auto start = std::chrono::steady_clock::now();
    while (!dropped && elapsedMs(start) < 5 * timings.silenceLimitMs) {
        for (int i = 0; i < 63; ++i) ASSERT_TRUE(writeAll(fds[i], alive));
        if (popEvent(server, event, 100)) {
            EXPECT_EQ(kNetEventClosed, event.kind);
            EXPECT_EQ(ids[63], event.socket);
            dropped = true;
        }
    }
    ASSERT_TRUE(dropped);
    RawDataPtr frame;
    size_t kept = 0;
    while (server.popReceived(frame) == 0) {
        EXPECT_EQ(alive, bytesOf(frame));  // nothing of the 64th arrived
        ++kept;
    }
    EXPECT_GE(kept, 63u);
    EXPECT_EQ(1, server.popEvent(event));  // the 63 stayed
}

// Processes of another user on the main's port, played by a lookup that
// names another owner for their sockets while `strangers` is set (real users
// meet in the manager and launch tests). More of them than the poll set has
// slots, each heartbeating and logging in: none gets an answer, an event or
// a slot, and one of our own connects and is served afterwards.
TEST_F(TransportServer, StrangersAreResetBeforeAnythingOfThemIsRead) {
    std::atomic<bool> strangers{true};
    const long stranger = static_cast<long>(::geteuid()) + 1;
    server.stopThreads();
    server.setPeerOwnerLookup([&strangers, stranger](const std::string& ip, int port, int localPort) {
        return strangers.load() ? stranger : loopbackPeerUid(ip, port, localPort);
    });
    server.startThreads();
    const std::string hello = headerBytes(5, CMD_HEARTBEAT, 0) + frameBytes(5, CMD_LOGIN, R"({"uId":"5"})") +
                              frameBytes(5, CMD_MESSAGE, "hi");
    const auto start = std::chrono::steady_clock::now();
    constexpr int kStrangers = CNetWorkServer::kSocketSetSize + 6;
    for (int i = 0; i < kStrangers; ++i) {
        const int fd = rawConnect(server.localPort());
        // On a busy machine the server can accept and reset the connection
        // before connect() returns here: then connect() reports the reset.
        if (fd < 0 && errno == ECONNRESET) continue;
        ASSERT_GE(fd, 0) << i << ": " << std::strerror(errno);
        writeAll(fd, hello);  // may already meet the reset
        EXPECT_EQ("", readExactly(fd, 1, 3000)) << i;
        EXPECT_TRUE(waitPeerClosed(fd, 100)) << i;
        ::close(fd);
    }
    const int64_t seconds = elapsedMs(start) / 1000;
    tagENVC_NETWORK_MSG event;
    EXPECT_EQ(1, server.popEvent(event));
    RawDataPtr frame;
    EXPECT_EQ(1, server.popReceived(frame));
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("not a process of this user") != std::string::npos;
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, seconds + 2);  // at most about one a second
    EXPECT_TRUE(log.contains("refused: not a process of this user (uid " + std::to_string(stranger) + ")"));

    strangers = false;
    int own;
    const int id = connectPeer(&own);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(writeAll(own, hello));
    EXPECT_EQ(headerBytes(0, CMD_HEARTBEAT, 0), readFrame(own));
    frame = popFrame(server);
    ASSERT_TRUE(frame);
    EXPECT_EQ(CMD_LOGIN, frame->header()->nCommand);
}

// Heartbeats keep a connection from the silence limit, but not from the
// login deadline; a connection that logged in stays.
TEST_F(TransportServer, AConnectionWithoutALoginIsClosedAfterTheDeadline) {
    TransportTimings timings = silenceTimings();
    timings.loginDeadlineMs = testing_support::scaledMs(800);
    restartWith(timings);
    int idle, table;
    const auto start = std::chrono::steady_clock::now();
    const int idleId = connectPeer(&idle);
    const int tableId = connectPeer(&table);
    ASSERT_TRUE(writeAll(table, frameBytes(7, CMD_LOGIN, "{}")));
    tagENVC_NETWORK_MSG event;
    bool closed = false;
    while (!closed && elapsedMs(start) < testing_support::scaledMs(10000)) {
        for (int fd : {idle, table}) ASSERT_TRUE(writeAll(fd, headerBytes(0, CMD_HEARTBEAT, 0)) || fd == idle);
        closed = popEvent(server, event, 100);
    }
    ASSERT_TRUE(closed);
    EXPECT_GE(elapsedMs(start), timings.loginDeadlineMs);
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(idleId, event.socket);
    EXPECT_TRUE(waitPeerClosed(idle));
    EXPECT_TRUE(log.contains("connection " + std::to_string(idleId) + " (127.0.0.1:"));
    EXPECT_TRUE(log.contains("did not log in within " + std::to_string(timings.loginDeadlineMs) + " ms: closed"));

    // The table is still served.
    ASSERT_TRUE(writeAll(table, frameBytes(7, CMD_MESSAGE, "still here")));
    bool served = false;
    for (RawDataPtr frame; !served && (frame = popFrame(server));)
        served = frame->socket == tableId && bytesOf(frame) == frameBytes(7, CMD_MESSAGE, "still here");
    EXPECT_TRUE(served);
    EXPECT_EQ(1, server.popEvent(event));
}

TEST_F(TransportServer, ConnectionIdsAreNeverReused) {
    int first;
    const int firstId = connectPeer(&first);
    ::close(first);
    peers.clear();
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    ASSERT_EQ(firstId, event.socket);
    // The next connection very likely gets the same descriptor number.
    int second;
    const int secondId = connectPeer(&second);
    EXPECT_NE(firstId, secondId);
    const std::string message = frameBytes(0, CMD_MESSAGE, "for the departed one");
    EXPECT_EQ(kNetResultFailure, server.sendPacket(frameFor(firstId, message)));
    EXPECT_TRUE(staysQuiet(second, 150));
    EXPECT_EQ(kNetResultSuccess, server.sendPacket(frameFor(secondId, message)));
    EXPECT_EQ(message, readFrame(second));
    EXPECT_EQ(kNetResultFailure, server.sendPacket(nullptr));
}

TEST_F(TransportServer, LargeSendBuffersDrainInOrder) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    server.stopThreads();
    server.setTimings(timings);
    int peer;
    server.startThreads();
    const int id = connectPeer(&peer);
    // Queued while the send thread is stopped: 3 MiB and more wait in the buffer.
    server.stopThreads();
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        std::string body(0xC0000 + i, static_cast<char>('a' + i));
        const std::string frame = frameBytes(i, CMD_MESSAGE, body);
        ASSERT_EQ(kNetResultSuccess, server.sendPacket(frameFor(id, frame)));
        expected += frame;
    }
    const std::string tooBig(0x2600000 + 1, 'x');
    EXPECT_EQ(kNetResultFailure, server.sendPacket(frameFor(id, tooBig)));
    server.startThreads();
    EXPECT_EQ(expected, readExactly(peer, expected.size(), 5000));
}

// Frames to a table go out at once when nothing waits before them (in part
// when its socket is nearly full), else behind what waits, from their own
// blocks; the receive thread's echo answers go the same way. With the peer
// reading nothing until all is sent, every frame comes whole and in order,
// and each echo answer comes whole between two frames.
TEST_F(TransportServer, FramesToALateReaderKeepTheirOrderAndEchoesStayWhole) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    restartWith(timings);
    int peer;
    const int id = connectPeer(&peer);
    const std::string echo = headerBytes(0, CMD_ECHO, 0);
    const uint32_t sizes[] = {1, 0xFFE0, 0xFFE1, 0xFFFFF, 700, 0};
    std::vector<std::string> sent;
    int echoes = 0;
    for (int i = 0; i < 60; ++i) {
        std::string body(sizes[i % 6], 0);
        for (size_t j = 0; j < body.size(); ++j) body[j] = static_cast<char>(i * 31 + j * 7 + j / 251);
        sent.push_back(frameBytes(0, CMD_MESSAGE, body));
        ASSERT_EQ(kNetResultSuccess, server.sendPacket(frameFor(id, sent.back())));
        if (i % 5 == 0) {
            ASSERT_TRUE(writeAll(peer, echo));
            ++echoes;
        }
    }
    int answered = 0;
    for (size_t i = 0; i < sent.size();) {
        const std::string frame = readFrame(peer, 5000);
        ASSERT_FALSE(frame.empty()) << "frame " << i;
        if (frame == echo) {
            ++answered;
            continue;
        }
        ASSERT_EQ(sent[i].size(), frame.size()) << "frame " << i;
        ASSERT_TRUE(sent[i] == frame) << "frame " << i;
        ++i;
    }
    while (answered < echoes) {
        ASSERT_EQ(echo, readFrame(peer, 5000));
        ++answered;
    }
    EXPECT_TRUE(staysQuiet(peer, 100));
}

TEST_F(TransportServer, APeerKilledMidStreamDoesNotKillTheWriter) {
    TransportTimings timings = fastTimings();
    timings.silenceLimitMs = 60000;
    server.stopThreads();
    server.setTimings(timings);
    server.startThreads();
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const int port = server.localPort();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Raw sub-process: connects, reads a little, then waits to be killed.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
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
    tagENVC_NETWORK_MSG event;
    ASSERT_TRUE(popEvent(server, event));
    const int id = event.socket;
    const std::string big = frameBytes(0, CMD_MESSAGE, std::string(0x400000, 'm'));
    for (int i = 0; i < 8; ++i) server.sendPacket(frameFor(id, big));
    char byte;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ASSERT_TRUE(popEvent(server, event, 5000));
    EXPECT_EQ(kNetEventClosed, event.kind);
    EXPECT_EQ(id, event.socket);
    // The server goes on serving.
    int peer;
    connectPeer(&peer);
    const std::string message = frameBytes(0, CMD_MESSAGE, "after");
    ASSERT_TRUE(writeAll(peer, message));
    EXPECT_EQ(message, bytesOf(popFrame(server)));
}
