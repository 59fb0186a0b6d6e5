// The managers across real processes: a main process (here, or forked) and
// table sub-processes running the helper program (a ManagerSub whose script
// echoes every message).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MainWithTablesFixture.h"
#include "ManagerTestSupport.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "support/ChildProcess.h"
#include "support/Deadline.h"
#include "support/LuaTestHost.h"
#include "support/StrangerProcess.h"
#include "support/TempDir.h"

using namespace manager_test;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LinePipe;
using Tally = testing_support::StrangerProcess::Tally;

namespace {

/// True once `pid` has been reaped (it is no child of ours any more).
bool reaped(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

class MainWithTables : public MainWithTablesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MainWithTables, EveryTableLogsInAndEchoesBinaryMessages) {
    const int n = GetParam();
    startTables(n);
    const std::string port = std::to_string(main->getPort());
    const std::string flag = std::to_string(main->cacheId());
    for (int uId = 1; uId <= n; ++uId) {
        const std::string expected = "flag=\"" + flag + "\";ip=\"127.0.0.1\";msgType=12;port=\"" + port +
                                     "\";roomId=\"" + std::to_string(100 + uId) + "\";uId=\"" +
                                     std::to_string(uId) + "\"";
        EXPECT_EQ("true", host.eval("(function() for _, t in ipairs(received) do if describe(t) == " +
                                    std::string("[[") + expected + "]] then return true end end end)()"))
            << expected;
        EXPECT_NE(0, main->subProcessSocket(uId));
    }

    // Each table echoes what it gets: the bytes cross both ways whole.
    ASSERT_TRUE(host.run(R"(
        for uId = 1, )" + std::to_string(n) + R"( do
            local msg = '\0bin\0' .. uId .. '\0'
            assert(m:sendMsgByUid(uId, msg, #msg))
        end
    )"));
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(10)") == std::to_string(n); }, 10s));
    EXPECT_EQ("true", host.eval(R"((function()
        local seen = {}
        for _, t in ipairs(received) do
            if t.msgType == 10 then
                if t.msg ~= '\0bin\0' .. t.uId .. '\0' or t.length ~= #t.msg then return false end
                seen[t.uId] = true
            end
        end
        for uId = 1, )" + std::to_string(n) + R"( do if not seen[uId] then return false end end
        return true
    end)())"));

    host.run("m:closeSubProcess(0)");
    EXPECT_FALSE(main->hasSubProcess(1));
    for (pid_t pid : pids) EXPECT_TRUE(reaped(pid)) << pid;
}

INSTANTIATE_TEST_SUITE_P(Tables, MainWithTables, ::testing::Values(1, 3, 6));

class MainWithOneTable : public MainWithTablesFixture {};

TEST_F(MainWithOneTable, AKilledTableIsReportedWithinASecondAndReaped) {
    startTables(1);
    const pid_t pid = main->subProcessPid(1);
    ASSERT_EQ(0, ::kill(pid, SIGKILL));
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(11)") == "1"; }, 5s));
    // The exit watch looks once a second; a busy machine may hold the
    // frames that run it back a while.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 1000ms + testing_support::scaled(1000ms));
    EXPECT_EQ("msgType=11;uId=1", host.eval("describe(received[#received])"));
    EXPECT_FALSE(main->hasSubProcess(1));
    EXPECT_TRUE(reaped(pid));
    stepFrames(90);  // reported once
    EXPECT_EQ("1", host.eval("count(11)"));
}

TEST_F(MainWithOneTable, SendsOutsideTheMessageOrAboveTheTablesLimitAreRefused) {
    startTables(1);
    struct Case {
        int length;
        int size;
        bool sent;
    };
    const Case cases[] = {{-1, 3, false}, {4, 3, false}, {0x100000, 0x100000, false}, {0xFFFFF, 0xFFFFF, true},
                          {0, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.sent, main->sendMsgByUid(1, std::string(static_cast<size_t>(c.size), 'x'), c.length))
            << c.length;
    }
    EXPECT_TRUE(host.log().contains("ManagerMain::sendMsgByUid refused"));
    EXPECT_FALSE(main->sendMsgByUid(2, "x", 1));  // unknown table
    // The table got what was sent and is still connected.
    EXPECT_TRUE(stepUntil([&] { return host.eval("count(10)") == "2"; }, 10s));
    EXPECT_NE(0, main->subProcessSocket(1));
}

// Script messages around the size that still goes to the socket at once, and
// large ones up to the most a table takes, sent in one go: their frames wait
// in blocks that are reused for later large frames, on both sides. The
// table echoes each, and every one comes back to the main's script whole,
// byte for byte, and in order (two of the same size differ in content).
TEST_F(MainWithOneTable, LargeBinaryMessagesCrossBothWaysWholeAndInOrder) {
    startTables(1);
    ASSERT_TRUE(host.run(R"(
        sent = {}
        for i, size in ipairs({0xFFE0, 0xFFE1, 0xFFFFF, 0x30000, 0xFFFFF, 5, 0x80000, 0xFFFFF}) do
            local unit = string.char(i, 0, 255 - i) .. 'big' .. i .. '\0'
            local msg = string.rep(unit, math.floor(size / #unit) + 1):sub(1, size)
            sent[i] = msg
            assert(m:sendMsgByUid(1, msg, #msg))
        end
    )"));
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(10)") == "8"; }, 30s)) << host.eval("count(10)");
    EXPECT_EQ("true", host.eval(R"((function()
        local i = 0
        for _, t in ipairs(received) do
            if t.msgType == 10 then
                i = i + 1
                if t.uId ~= 1 or t.length ~= #sent[i] or t.msg ~= sent[i] then return 'message ' .. i end
            end
        end
        return i == #sent
    end)())"));
}

// A message larger than the main process can take in would cost the table
// its connection and the messages queued behind it: the table refuses it
// with false and a log line, and goes on. (The transport tests show that the
// largest message it does send arrives whole.)
TEST_F(MainWithOneTable, ATableRefusesAMessageTheMainCouldNotTakeIn) {
    testing_support::TempDir dir;
    startTables(1, dir.path());
    const int socket = main->subProcessSocket(1);
    const std::string ask = "big:" + std::to_string(ManagerSub::kMaxMessageToMain + 1);
    ASSERT_TRUE(main->sendMsgByUid(1, ask, static_cast<int>(ask.size())));
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(10)") == "1"; }, 20s));
    EXPECT_EQ("length=" + std::to_string(ask.size() + 6) + ";msg=\"" + ask + ":false\";msgType=10;uId=1",
              host.eval("describe(received[#received])"));
    EXPECT_EQ(socket, main->subProcessSocket(1));
    EXPECT_FALSE(host.log().contains("SubProcess disconnect"));
    const std::string report = testing_support::readFile(reportFile(dir.path(), 1));
    EXPECT_NE(std::string::npos, report.find("\nL ")) << report;  // the table logged its refusal
    EXPECT_EQ(std::string::npos, report.find("E 13")) << report;
}

TEST_F(MainWithOneTable, ClearSockBufferOfAnUnknownTableLeavesTheOthersFrames) {
    startTables(1);
    const int socket = main->subProcessSocket(1);
    main->getTransport()->pushReceived(makeFrame(socket, 1, CMD_MESSAGE, "kept"));
    main->clearSockBuffer(42, 0);  // unknown
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(10)") == "1"; }, 5s));
    main->getTransport()->pushReceived(makeFrame(socket, 1, CMD_MESSAGE, "dropped"));
    main->clearSockBuffer(1, 1);
    stepFrames(5);
    EXPECT_EQ("1", host.eval("count(10)"));
}

TEST_F(MainWithOneTable, ATableGetsItsParametersAsOneArgumentAndItsOwnLogPath) {
    testing_support::TempDir dir;
    main->setDebugLogPath(dir.file("debug.log"));
    ASSERT_TRUE(host.run("assert(m:createSubProcess({uId = '1', roomId = '5', note = 'a -workdir /etc'}))"));
    const pid_t pid = main->subProcessPid(1);
    ASSERT_GT(pid, 0);
    std::string raw;  // empty until the new program is in place
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !(raw = testing_support::readFile("/proc/" + std::to_string(pid) + "/cmdline")).empty(); }, 5s));
    std::vector<std::string> argv;
    std::istringstream cmdline(raw);
    for (std::string arg; std::getline(cmdline, arg, '\0');) argv.push_back(arg);
    const std::string params = "ip:127.0.0.1,port:" + std::to_string(main->getPort()) +
                               ",flag:" + std::to_string(main->cacheId()) +
                               ",note:a -workdir /etc,roomId:5,uId:1";
    EXPECT_EQ((std::vector<std::string>{MANAGER_SUB_HELPER, params, "-write-debug-log", dir.file("debug_1.log")}),
              argv);
    // A blank cuts a value on the table's side, as it always did.
    ASSERT_TRUE(stepUntil([&] { return host.eval("count(12)") == "1"; }, 10s));
    EXPECT_EQ("a", host.eval("received[1].note"));
    EXPECT_EQ("5", host.eval("received[1].roomId"));
}

// ---------------------------------------------------------------------------
// A main process that is killed: forked, so that it can die with SIGKILL.

/// A forked main process on `port` that reports its logins on `pipe`.
ChildProcess forkMain(int port, LinePipe& pipe) {
    return ChildProcess::fork([port, &pipe] {
        pipe.closeReadEnd();
        engine::setLogSink([&pipe](const std::string& line) {
            if (line.find("SubProcess login id=") != std::string::npos) pipe.writeLine(line);
        });
        auto* main = new ManagerMain();
        main->init();
        bool listening = false;
        for (int i = 0; i < 300 && !listening; ++i) {
            listening = main->startTcp("127.0.0.1", port, 4096);
            if (!listening) std::this_thread::sleep_for(10ms);  // the port of the killed main is freed at once
        }
        if (!listening) return 2;
        pipe.writeLine("listening");
        auto last = std::chrono::steady_clock::now();
        for (;;) {  // the engine's frame loop, until the test kills it
            std::this_thread::sleep_for(5ms);
            const auto now = std::chrono::steady_clock::now();
            stepFrames(1, std::chrono::duration<float>(now - last).count());
            last = now;
        }
    });
}

struct Report {
    std::vector<std::string> kinds;  // "E 13 0", "R", ...
    std::vector<long> times;
};

Report readReport(const std::string& path) {
    Report report;
    std::istringstream lines(testing_support::readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.rfind(' ');
        report.kinds.push_back(line.substr(0, space));
        report.times.push_back(std::stol(line.substr(space + 1)));
    }
    return report;
}

/// Lines whose kind is `kind` or starts with it and a blank.
int countOf(const Report& report, const std::string& kind) {
    int n = 0;
    for (const std::string& k : report.kinds) n += k == kind || k.rfind(kind + " ", 0) == 0;
    return n;
}

class KilledMain : public ::testing::Test {
protected:
    void SetUp() override { port = freePort(); }

    ChildProcess spawnTable(int uId) {
        reports.push_back(dir.file("table" + std::to_string(uId) + ".txt"));
        const std::string params = "ip:127.0.0.1,port:" + std::to_string(port) + ",flag:0,report:" +
                                   reports.back() + ",roomId:" + std::to_string(100 + uId) +
                                   ",uId:" + std::to_string(uId);
        return ChildProcess::spawn(MANAGER_SUB_HELPER, {"table", params});
    }
    static bool waitForLogins(LinePipe& pipe, int n) {
        for (int i = 0; i < n; ++i) {
            if (!pipe.readLine(10s)) return false;
        }
        return true;
    }

    testing_support::TempDir dir;
    int port = 0;
    std::vector<std::string> reports;
};

TEST_F(KilledMain, TablesAreToldThenRetryAboutASecondApartThenGiveUp) {
    LinePipe pipe;
    ChildProcess main = forkMain(port, pipe);
    pipe.closeWriteEnd();
    ASSERT_EQ("listening", pipe.readLine(10s).value_or(""));
    std::vector<ChildProcess> tables;
    for (int uId = 1; uId <= 2; ++uId) tables.push_back(spawnTable(uId));
    ASSERT_TRUE(waitForLogins(pipe, 2));

    main.kill(SIGKILL);
    ASSERT_TRUE(main.waitExit(5s));
    for (ChildProcess& table : tables) {
        ASSERT_TRUE(table.waitExit(15s));
        EXPECT_TRUE(table.exited());
        EXPECT_EQ(0, table.exitCode());
    }
    for (const std::string& path : reports) {
        const Report report = readReport(path);
        ASSERT_EQ(1, countOf(report, "E 13 0")) << path;
        ASSERT_EQ(5, countOf(report, "R")) << path;
        ASSERT_EQ("E 11 0", report.kinds.back()) << path;
        std::vector<long> attempts;
        long disconnected = 0;
        for (size_t i = 0; i < report.kinds.size(); ++i) {
            if (report.kinds[i] == "R") attempts.push_back(report.times[i]);
            if (report.kinds[i] == "E 13 0") disconnected = report.times[i];
        }
        EXPECT_LE(attempts.front() - disconnected, 1300);
        for (size_t i = 1; i < attempts.size(); ++i) {
            EXPECT_GE(attempts[i] - attempts[i - 1], 800) << path;
            EXPECT_LE(attempts[i] - attempts[i - 1], 1500) << path;
        }
        EXPECT_GE(report.times.back() - attempts.back(), 800);
        EXPECT_LE(report.times.back() - attempts.back(), 1500);
    }
}

TEST_F(KilledMain, ARestartedMainGetsFreshLogins) {
    LinePipe firstPipe;
    ChildProcess first = forkMain(port, firstPipe);
    firstPipe.closeWriteEnd();
    ASSERT_EQ("listening", firstPipe.readLine(10s).value_or(""));
    std::vector<ChildProcess> tables;
    for (int uId = 1; uId <= 2; ++uId) tables.push_back(spawnTable(uId));
    ASSERT_TRUE(waitForLogins(firstPipe, 2));

    first.kill(SIGKILL);
    ASSERT_TRUE(first.waitExit(5s));
    // Restart while the tables are retrying.
    ASSERT_TRUE(testing_support::waitUntil([&] { return countOf(readReport(reports[0]), "R") >= 1; }, 5s));
    LinePipe secondPipe;
    ChildProcess second = forkMain(port, secondPipe);
    secondPipe.closeWriteEnd();
    ASSERT_EQ("listening", secondPipe.readLine(10s).value_or(""));
    ASSERT_TRUE(waitForLogins(secondPipe, 2));

    for (const std::string& path : reports) {
        ASSERT_TRUE(testing_support::waitUntil([&] { return countOf(readReport(path), "E 12") == 2; }, 5s)) << path;
        EXPECT_EQ(0, countOf(readReport(path), "E 11"));
    }
    for (ChildProcess& table : tables) EXPECT_TRUE(table.running());
}

// ---------------------------------------------------------------------------
// Processes of another user on the port.

// A stranger that says what a table says (heartbeat, login, message) gets
// nothing back and is reset before any of it is read.
TEST(ForeignPeer, AnotherUsersConnectionIsResetUnread) {
    testing_support::StrangerProcess stranger;  // forked before the main's threads
    if (!stranger.available()) GTEST_SKIP() << "needs root to connect as another user";
    testing_support::LuaTestHost host;
    registerMutiWinManagerClasses(host.L());
    ASSERT_TRUE(host.run(kRecorderScript));
    RefPtr<ManagerMain> main(new ManagerMain());
    ASSERT_TRUE(main->init());
    ASSERT_TRUE(host.run("m = ManagerMainExport:getInstance() m:registerLuaCallback(record) "
                         "assert(m:startTcp('127.0.0.1', 0, 4096))"));
    ASSERT_TRUE(stranger.hold(main->getPort(), 1));
    EXPECT_TRUE(stepUntil([&] { return host.log().contains("not a process of this user"); }, 10s));
    // It keeps reconnecting; each time it is reset unread.
    ASSERT_TRUE(testing_support::waitUntil([&] { return stranger.tally().value_or(Tally()).connections >= 3; }, 10s));
    stepFrames(10);
    EXPECT_EQ(0, stranger.tally()->bytes);
    EXPECT_EQ("0", host.eval("#received"));
    EXPECT_FALSE(main->hasSubProcess(5));
    EXPECT_FALSE(host.log().contains("message dropped"));
}

// After the main process died, a stranger listening on its port gets no
// login and no message: each table counts it as a failed attempt and, after
// the last, is told its main process is gone.
TEST_F(KilledMain, AStrangerOnTheFreedPortGetsNothingAndTheTablesGiveUp) {
    testing_support::StrangerProcess stranger;
    if (!stranger.available()) GTEST_SKIP() << "needs root to listen as another user";
    LinePipe pipe;
    ChildProcess main = forkMain(port, pipe);
    pipe.closeWriteEnd();
    ASSERT_EQ("listening", pipe.readLine(10s).value_or(""));
    std::vector<ChildProcess> tables;
    for (int uId = 1; uId <= 2; ++uId) tables.push_back(spawnTable(uId));
    ASSERT_TRUE(waitForLogins(pipe, 2));

    main.kill(SIGKILL);
    ASSERT_TRUE(main.waitExit(5s));
    ASSERT_TRUE(stranger.listen(port));
    for (ChildProcess& table : tables) {
        ASSERT_TRUE(table.waitExit(20s));
        EXPECT_EQ(0, table.exitCode());
    }
    const std::optional<testing_support::StrangerProcess::Tally> tally = stranger.tally();
    ASSERT_TRUE(tally);
    EXPECT_GE(tally->connections, 1);  // the tables reached it
    EXPECT_EQ(0, tally->bytes);        // and said nothing to it
    for (const std::string& path : reports) {
        const Report report = readReport(path);
        EXPECT_GE(countOf(report, "F"), 1) << path;  // refused the stranger
        EXPECT_EQ(5, countOf(report, "R")) << path;
        EXPECT_EQ(1, countOf(report, "E 12")) << path;  // the first login only
        EXPECT_EQ("E 11 0", report.kinds.back()) << path;
    }
}

}  // namespace
