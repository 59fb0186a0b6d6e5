// A sub-process manager in this process against a server transport of the
// test: login, messages, unknown commands and the reconnection tick.
#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "support/LuaTestHost.h"

using namespace manager_test;
using namespace std::chrono_literals;

namespace {

class ManagerSubTest : public testing_support::LuaTest {
protected:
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
        return event.kind == kNetEventConnected ? event.socket : 0;
    }

    CNetWorkServer server;
    RefPtr<ManagerSub> sub;
};

TEST_F(ManagerSubTest, LogsInWithItsParametersThenHeartbeats) {
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 1234));

    RawDataPtr login = nextServerFrame();
    ASSERT_TRUE(login);
    EXPECT_EQ(7, login->header()->uId);
    EXPECT_EQ(CMD_LOGIN, login->header()->nCommand);
    EXPECT_EQ(R"({"flag":"1234","ip":"127.0.0.1","port":"55797","roomId":"12","uId":"7"})",
              std::string(login->data + 32, login->length - 32));
    RawDataPtr heartbeat = nextServerFrame();
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(7, heartbeat->header()->uId);
    EXPECT_EQ(CMD_HEARTBEAT, heartbeat->header()->nCommand);
    EXPECT_EQ(32, heartbeat->length);

    EXPECT_EQ("1", host.eval("#received"));
    EXPECT_EQ("flag=\"1234\";ip=\"127.0.0.1\";msgType=12;port=\"55797\";roomId=\"12\";uId=\"7\"",
              host.eval("describe(received[1])"));
    EXPECT_FALSE(sub->reconnectNeeded());
}

TEST_F(ManagerSubTest, MessagesReachTheScriptWholeAndUnknownCommandsAreDropped) {
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    const int connection = acceptedConnection();
    ASSERT_NE(0, connection);
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "1"; }, 5s));  // type 12

    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, 99)));
    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, CMD_MESSAGE, std::string("m\0s\0g", 5))));
    ASSERT_TRUE(stepUntil([&] { return host.log().contains("ManagerSub::update header->nCommand invaild!! 99 "); },
                          5s));
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "2"; }, 5s));
    EXPECT_EQ("length=5;msg=\"m\\000s\\000g\";msgType=10;uId=0", host.eval("describe(received[2])"));
}

TEST_F(ManagerSubTest, WithoutAHandlerFramesAreConsumedAndNothingIsPushed) {
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    const int connection = acceptedConnection();
    ASSERT_NE(0, connection);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, CMD_MESSAGE, "abc")));
    ASSERT_EQ(0, server.sendPacket(makeFrame(connection, 0, 99)));
    lua_pushinteger(host.L(), 42);  // a script call would empty the stack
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
    stepFrames(3, 1.5f);
    EXPECT_FALSE(host.log().contains("++++++++++++++reconnect"));
    EXPECT_FALSE(sub->reconnectNeeded());
    EXPECT_EQ(0, sub->reconnectCount());
    EXPECT_NE(0, sub->connectionSocket());
}

TEST_F(ManagerSubTest, ReconnectsAfterALossAndGivesUpAfterFiveAttempts) {
    host.run("ManagerSubExport:getInstance():registerLuaCallback(record)");
    sub->setReconnectInterval(0.05f);
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    ASSERT_NE(0, acceptedConnection());
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "1"; }, 5s));

    server.stopThreads();
    server.close();  // the main process goes away
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "2"; }, 5s, 0.01f));
    EXPECT_EQ("msgType=13", host.eval("describe(received[2])"));
    ASSERT_TRUE(stepUntil([&] { return host.eval("#received") == "3"; }, 5s, 0.01f));
    EXPECT_EQ("msgType=11;uId=0", host.eval("describe(received[3])"));
    int attempts = 0;
    for (const std::string& line : host.log().lines()) attempts += line.find("++++++++++++++reconnect") == 0;
    EXPECT_EQ(5, attempts);
    EXPECT_TRUE(host.log().has("++++++++++++++reconnect ip:127.0.0.1, port:" + std::to_string(sub->getPort()) +
                               ", 4."));
    EXPECT_FALSE(sub->reconnectNeeded());
}

TEST_F(ManagerSubTest, SendsRefuseALengthOutsideTheMessage) {
    ASSERT_TRUE(sub->connect("127.0.0.1", server.localPort(), 4096, 0));
    EXPECT_FALSE(sub->sendMsgToMain("abc", -1));
    EXPECT_FALSE(sub->sendMsgToMain("abc", 4));
    EXPECT_TRUE(host.log().contains("ManagerSub::sendMsgToMain refused"));
    EXPECT_TRUE(sub->sendMsgToMain(std::string("a\0c", 3), 3));
    EXPECT_TRUE(sub->sendMsgToMain("abc", 0));
}

}  // namespace
