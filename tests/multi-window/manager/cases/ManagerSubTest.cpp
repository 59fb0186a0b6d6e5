// A sub-process manager in this process against a server transport of the
// test: login, messages, unknown commands and the reconnection tick.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/LuaTestHost.h"

using namespace manager_test;
using namespace std::chrono_literals;

namespace {

/// A main process of raw sockets: it accepts one table and reads its frames
/// (skipping the table transport's own heartbeats, uId 0) while the
/// director's frames run.
class RawMain {
public:
    // Binding to port 0 lets the kernel choose a free loopback port, which getsockname then
    // reports for the sub to connect to.
    RawMain() {
        _listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(_listening, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_listening, 4);
        ::getsockname(_listening, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~RawMain() {
        if (_table >= 0) ::close(_table);
        ::close(_listening);
    }
    int port() const { return _port; }
    bool accept() {
        // The table socket is non-blocking, so takeFrame's recv loop ends once the bytes already
        // received are read instead of holding up the test thread.
        _table = ::accept4(_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return _table >= 0;
    }
    /// The next frame other than a uId-0 heartbeat; "" after 5 s.
    std::string nextFrame() {
        std::string frame;
        // stepUntil runs director frames while it polls, so the sub's scheduled updates keep
        // sending; after 5 s without a frame the result stays "".
        stepUntil([&] { return takeFrame(&frame); }, 5s);
        return frame;
    }

private:
    // Reassembles frames from the byte stream: a frame is a 32-byte header plus bodyLength bytes.
    // With bodyLength 10 a frame needs 42 bytes; if only 40 are buffered it returns false and
    // keeps them for the next call. Heartbeats of uId 0 are dropped and the loop moves on to the
    // next buffered frame.
    bool takeFrame(std::string* frame) {
        char chunk[4096];
        for (ssize_t n; (n = ::recv(_table, chunk, sizeof(chunk), 0)) > 0;) _bytes.append(chunk, n);
        while (_bytes.size() >= 32) {
            PacketHeader header;
            // memcpy reads the header from the string's bytes, which need not be aligned for a
            // PacketHeader.
            std::memcpy(&header, _bytes.data(), sizeof(header));
            if (_bytes.size() < 32 + header.bodyLength) return false;
            *frame = _bytes.substr(0, 32 + header.bodyLength);
            _bytes.erase(0, frame->size());
            if (!(header.uId == 0 && header.nCommand == CMD_HEARTBEAT)) return true;
        }
        return false;
    }

    // -1 means no socket; the destructor closes _table only after a successful accept.
    int _listening = -1;
    int _table = -1;
    int _port = 0;
    // Bytes received but not yet cut into frames, kept between calls.
    std::string _bytes;
};

class ManagerSubTest : public testing_support::LuaTest {
protected:
    // The server's first event is its listening event; popping it here leaves the sub's connected
    // event as the next one for acceptedConnection. The command line is only what the login
    // carries: the tests connect to explicit ports.
    void SetUp() override {
        ASSERT_EQ(0, server.open("127.0.0.1", 0));
        server.startThreads();
        tagENVC_NETWORK_MSG listening;
        ASSERT_EQ(0, server.popEvent(listening));
        setProcessCommandLine("ip:127.0.0.1,port:55797,flag:1234,roomId:12,uId:7");
        registerMutiWinManagerClasses(host.L());
        ASSERT_TRUE(host.run(kRecorderScript));
        sub.reset(new ManagerSub());
        ASSERT_TRUE(sub->init());
        sub->setUId(7);
    }
    void TearDown() override {
        sub.reset();
        server.stopThreads();
        server.close();
        setProcessCommandLine("");
    }
    /// The next frame the server received, stepping the sub's frames
    /// meanwhile; the transport's own heartbeats (uId 0) are skipped.
    RawDataPtr nextServerFrame() {
        RawDataPtr frame;
        stepUntil(
            [&] {
                return server.popReceived(frame) == 0 &&
                       !(frame->header()->uId == 0 && frame->header()->nCommand == CMD_HEARTBEAT);
            },
            5s);
        return frame;
    }
    /// The connection id of the sub's connection, as the server knows it.
    int acceptedConnection() {
        tagENVC_NETWORK_MSG event;
        stepUntil([&] { return server.popEvent(event) == 0; }, 5s);
        // Gives 0 when the event taken is not a connection, so callers check for 0 with ASSERT_NE.
        return event.kind == kNetEventConnected ? event.socket : 0;
    }

    CNetWorkServer server;
    RefPtr<ManagerSub> sub;
};

TEST_F(ManagerSubTest, LogsInWithItsParametersThenHeartbeats) {
    // A raw main process, which shows every frame (the server transport
    // answers heartbeats itself and hands none on).
    RawMain main;
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    // 1234 is passed to connect and also appears as flag in the command line.
    ASSERT_TRUE(sub->connect("127.0.0.1", main.port(), 4096, 1234));
    ASSERT_TRUE(main.accept());

    // The login's header carries uId 7 from setUId, and its body is the start-up parameters as
    // JSON with sorted keys; the first heartbeat that follows carries uId 7 as well.
    const std::string login = main.nextFrame();
    ASSERT_GE(login.size(), 32u);
    EXPECT_EQ(frameBytes(7, CMD_LOGIN, R"({"flag":"1234","ip":"127.0.0.1","port":"55797","roomId":"12","uId":"7"})"),
              login);
    EXPECT_EQ(frameBytes(7, CMD_HEARTBEAT), main.nextFrame());

    EXPECT_EQ("1", host.eval("#received"));
    // The sub also hands the same parameters, as strings, to its own script as a type-12 table.
    EXPECT_EQ("flag=\"1234\";ip=\"127.0.0.1\";msgType=12;port=\"55797\";roomId=\"12\";uId=\"7\"",
              host.eval("describe(received[1])"));
    EXPECT_FALSE(sub->reconnectNeeded());
}

TEST_F(ManagerSubTest, MessagesReachTheScriptWholeAndUnknownCommandsAreDropped) {
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    // The server's id for the sub's connection is the socket given to makeFrame, so sendPacket
    // sends to that connection.
    const int connection = acceptedConnection();
    ASSERT_NE(0, connection);
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "1"; }, 5s));  // type 12

    // Command 99 is unknown: it is logged and dropped, so the message sent after it becomes only
    // the second table.
    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, 99)));
    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, CMD_MESSAGE, std::string("m\0s\0g", 5))));
    ASSERT_TRUE(stepUntil([&] { return host.log().contains("ManagerSub::update header->nCommand invaild!! 99 "); },
                          5s));
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "2"; }, 5s));
    // The 5-byte body keeps its zero bytes; uId is 0 because the server's frames carry uId 0.
    EXPECT_EQ("length=5;msg=\"m\\000s\\000g\";msgType=10;uId=0", host.eval("describe(received[2])"));
}

TEST_F(ManagerSubTest, WithoutAHandlerFramesAreConsumedAndNothingIsPushed) {
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    const int connection = acceptedConnection();
    ASSERT_NE(0, connection);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, CMD_MESSAGE, "abc")));
    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, 99)));
    // Any script call would empty the stack, so this marker still being there proves no callback
    // ran.
    lua_pushinteger(host.L(), 42);  // a script call would empty the stack
    // The frame of command 99 was sent last, so once its log line appears the three messages
    // before it have been handled too.
    EXPECT_TRUE(stepUntil([&] { return host.log().contains("invaild!! 99"); }, 5s));
    ASSERT_EQ(1, lua_gettop(host.L()));
    EXPECT_EQ(42, lua_tointeger(host.L(), 1));
    lua_settop(host.L(), 0);
    EXPECT_EQ("0", host.eval("#received"));
}

TEST_F(ManagerSubTest, TheTickOpensNoSecondConnectionWhileTheFirstIsQueued) {
    // Slow frames: every frame's tick comes due before the connected event
    // of the first connection has been handled.
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    // Each frame lasts 1.5 s, so the reconnect tick is due every frame while the first
    // connection's connected event is still queued.
    stepFrames(3, 1.5f);
    EXPECT_FALSE(host.log().contains("++++++++++++++reconnect"));
    EXPECT_FALSE(sub->reconnectNeeded());
    EXPECT_EQ(0, sub->reconnectCount());
    EXPECT_NE(0, sub->connectionSocket());
}

TEST_F(ManagerSubTest, ReconnectsAfterALossAndGivesUpAfterFiveAttempts) {
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    // With frames of 0.01 s below, an interval of 0.05 s makes a reconnect attempt come due about
    // every five frames.
    sub->setReconnectInterval(0.05f);
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    ASSERT_NE(0, acceptedConnection());
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "1"; }, 5s));

    server.stopThreads();
    server.close();  // the main process goes away
    // Losing the main process first gives the script a type-13 table; after the attempts fail it
    // gets a type-11 table with uId 0.
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "2"; }, 5s, 0.01f));
    EXPECT_EQ("msgType=13", host.eval("describe(received[2])"));
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "3"; }, 5s, 0.01f));
    EXPECT_EQ("msgType=11;uId=0", host.eval("describe(received[3])"));
    int attempts = 0;
    // Counts only log lines that begin with the reconnect marker; exactly five are expected.
    for (const std::string& line : host.log().lines()) attempts += line.find("++++++++++++++reconnect") == 0;
    EXPECT_EQ(5, attempts);
    EXPECT_TRUE(host.log().has("++++++++++++++reconnect ip:127.0.0.1, port:" + std::to_string(sub->getPort()) +
                               ", 4."));
    EXPECT_FALSE(sub->reconnectNeeded());
}

TEST_F(ManagerSubTest, SendsRefuseALengthOutsideTheMessage) {
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    // A length of -1 or 4 falls outside the 3-byte message and is refused.
    EXPECT_FALSE(sub->sendMsgToMain("abc", -1));
    EXPECT_FALSE(sub->sendMsgToMain("abc", 4));
    EXPECT_TRUE(host.log().contains("ManagerSub::sendMsgToMain refused"));
    // The length counts bytes, so zero bytes inside the message are sent; a length of 0 is
    // accepted too.
    EXPECT_TRUE(sub->sendMsgToMain(std::string("a\0c", 3), 3));
    EXPECT_TRUE(sub->sendMsgToMain("abc", 0));
}

}  // namespace
