// The manager's frame loop, its notification tables and its start and stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "src/multi-window/manager/Manager.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LogCapture.h"
#include "support/LuaTestHost.h"

using namespace manager_test;

namespace {

/// A transport that never touches the network: tests queue its events and
/// frames themselves.
class QueueTransport : public NetworkBase {
public:
    int open(const char*, int) override { return 0; }
    int close() override { return 0; }
};

/// A manager that records what its role would handle; each frame costs
/// `frameCost` of the engine thread's time.
class RecordingManager : public Manager {
public:
    std::vector<int> events;  // sockets of the events, in order
    std::vector<int> frames;  // sockets of the frames, in order
    std::chrono::microseconds frameCost{0};
    QueueTransport* queues() { return static_cast<QueueTransport*>(_transport); }

protected:
    int openTransport(const std::string&, int) override {
        closeTransport();
        _transport = new QueueTransport();
        _transport->startThreads();
        return 0;
    }
    void onEvent(const tagENVC_NETWORK_MSG& event) override { events.push_back(event.socket); }
    void update(const RawDataPtr& frame) override {
        frames.push_back(frame->socket);
        const auto until = std::chrono::steady_clock::now() + frameCost;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

/// Queues `n` events and `n` frames for sockets 11, 12, ...
void queueWork(RecordingManager& manager, int n) {
    for (int socket = 11; socket < 11 + n; ++socket) {
        manager.queues()->pushEvent(socket, kNetEventConnected, 0, "", 0);
        manager.queues()->pushReceived(makeFrame(socket, 0, CMD_MESSAGE, "x"));
    }
}

std::vector<int> socketsFrom11(int n) {
    std::vector<int> sockets;
    for (int socket = 11; socket < 11 + n; ++socket) sockets.push_back(socket);
    return sockets;
}

// Each engine frame hands the role what is queued, in order, until the
// frame's budget is spent; at least one event and one frame per engine frame,
// which is all a budget of 0 allows.
TEST(ManagerCore, HandsOnQueuedEventsAndFramesWithinTheFrameBudget) {
    testing_support::LogCapture log;
    RefPtr<RecordingManager> manager(new RecordingManager());
    ASSERT_EQ(0, manager->start("127.0.0.1", 1, 4096, 0));
    EXPECT_TRUE(manager->isScheduled());
    EXPECT_EQ(Manager::kDefaultFrameBudget, manager->frameBudget());

    // Within its budget one engine frame hands on everything queued. (The
    // budget here is wide: a loaded machine can take the thread away for
    // longer than the default 4 ms in the middle of the frame.)
    manager->setFrameBudget(std::chrono::seconds(1));
    queueWork(*manager, 3);
    stepFrames(1);
    EXPECT_EQ(socketsFrom11(3), manager->events);
    EXPECT_EQ(socketsFrom11(3), manager->frames);

    manager->events.clear();
    manager->frames.clear();
    manager->setFrameBudget(std::chrono::microseconds(0));
    queueWork(*manager, 3);
    for (size_t frame = 1; frame <= 3; ++frame) {
        stepFrames(1);
        EXPECT_EQ(frame, manager->events.size());
        EXPECT_EQ(frame, manager->frames.size());
    }

    // Frames of 3 ms against a budget of 4 ms: one or two per engine frame.
    manager->events.clear();
    manager->frames.clear();
    manager->setFrameBudget(std::chrono::milliseconds(4));
    manager->frameCost = std::chrono::milliseconds(3);
    queueWork(*manager, 6);
    for (int frame = 1; frame <= 6 && manager->frames.size() < 6; ++frame) {
        const size_t before = manager->frames.size();
        stepFrames(1);
        EXPECT_GE(manager->frames.size() - before, 1u);
        EXPECT_LE(manager->frames.size() - before, 2u);
    }
    EXPECT_EQ(socketsFrom11(6), manager->events);
    EXPECT_EQ(socketsFrom11(6), manager->frames);

    EXPECT_EQ(0, manager->stop());
    EXPECT_FALSE(manager->isScheduled());
    EXPECT_EQ(nullptr, manager->getTransport());
    EXPECT_EQ(nullptr, manager->getCache());
    stepFrames(1);
    EXPECT_EQ(6u, manager->frames.size());
}

TEST(ManagerCore, StopOnAManagerThatNeverStarted) {
    testing_support::LogCapture log;
    RefPtr<ManagerMain> manager(new ManagerMain());
    EXPECT_EQ(0, manager->stop());
    EXPECT_TRUE(log.has("close command and msg instance."));
}

TEST(ManagerCore, TheInstanceIsTheLiveManager) {
    EXPECT_EQ(nullptr, Manager::getInstance());
    {
        RefPtr<ManagerMain> manager(new ManagerMain());
        EXPECT_EQ(manager.get(), Manager::getInstance());
    }
    EXPECT_EQ(nullptr, Manager::getInstance());
}

class ManagerNotifications : public testing_support::LuaTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.run(kRecorderScript));
        lua_getglobal(host.L(), "record");
        handler = toluafix_keep_function(host.L(), lua_gettop(host.L()), 0);
        lua_settop(host.L(), 0);
        manager.reset(new RecordingManager());
    }
    std::string received(int i) { return host.eval("describe(received[" + std::to_string(i) + "])"); }

    int handler = 0;
    RefPtr<RecordingManager> manager;
};

TEST_F(ManagerNotifications, TablesCarryTheirKeys) {
    manager->setScriptHandler(handler);
    const char bytes[] = {'a', '\0', 'b', '\0', 'c'};
    manager->notifyMessage(7, bytes, 5);
    manager->notifySubGone(9);
    manager->notifyStartParams({{"uId", "7"}, {"roomId", "12"}, {"msgType", "99"}});
    manager->notifyDisconnected();

    EXPECT_EQ("4", host.eval("#received"));
    EXPECT_EQ("length=5;msg=\"a\\000b\\000c\";msgType=10;uId=7", received(1));
    EXPECT_EQ("msgType=11;uId=9", received(2));
    EXPECT_EQ("msgType=12;roomId=\"12\";uId=\"7\"", received(3));  // msgType keeps its number
    EXPECT_EQ("msgType=13", received(4));
    EXPECT_EQ("true", host.eval("received[1].msg == 'a\\0b\\0c' and #received[1].msg == 5"));
    EXPECT_EQ(0, lua_gettop(host.L()));
}

TEST_F(ManagerNotifications, WithoutAHandlerNothingIsPushed) {
    lua_pushinteger(host.L(), 42);  // a call would empty the stack
    manager->notifyMessage(7, "x", 1);
    manager->notifySubGone(1);
    manager->notifyStartParams({{"uId", "7"}});
    manager->notifyDisconnected();
    ASSERT_EQ(1, lua_gettop(host.L()));
    EXPECT_EQ(42, lua_tointeger(host.L(), 1));
    lua_settop(host.L(), 0);
    EXPECT_EQ("0", host.eval("#received"));
}

bool canConnect(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    return ok;
}

TEST(ManagerCore, ASecondStartReleasesTheFirstTransport) {
    testing_support::LogCapture log;
    RefPtr<ManagerMain> manager(new ManagerMain());
    ASSERT_TRUE(manager->init());
    ASSERT_TRUE(manager->startTcp("127.0.0.1", 0, 4096));
    const int first = manager->getPort();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(canConnect(first));
    ASSERT_TRUE(manager->startTcp("127.0.0.1", 0, 4096));
    EXPECT_NE(first, manager->getPort());
    EXPECT_FALSE(canConnect(first));  // the first listening socket is closed
    EXPECT_TRUE(canConnect(manager->getPort()));
    manager->stopTcp();
    EXPECT_FALSE(manager->isScheduled());
}

TEST(ManagerCore, AFailedStartSchedulesNothing) {
    testing_support::LogCapture log;
    RefPtr<ManagerMain> manager(new ManagerMain());
    EXPECT_FALSE(manager->startTcp("10.1.2.3", 0, 4096));  // not a loopback address
    EXPECT_FALSE(manager->isScheduled());
    EXPECT_EQ(nullptr, manager->getCache());
    EXPECT_TRUE(log.has(" delete msg and command instance."));
}

}  // namespace
