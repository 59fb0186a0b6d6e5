// The managers under load, across real processes: tables bursting messages at
// the main process, and a local process flooding it.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainWithTablesFixture.h"
#include "ManagerTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace manager_test;
using namespace std::chrono_literals;
using testing_support::ChildProcess;

namespace {

/// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

/// Starts a new peak of resident memory at the present level.
bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

/// Lines of a report file that start with `prefix`.
int linesStartingWith(const std::string& path, const std::string& prefix) {
    std::istringstream lines(testing_support::readFile(path));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.rfind(prefix, 0) == 0;
    return n;
}

class MainUnderLoad : public MainWithTablesFixture {
protected:
    /// Nothing of a lost connection: no table of the main process lost its
    /// connection, and no table was told it lost its main process.
    void expectNoDisconnection(int tables, const std::vector<int>& sockets) {
        EXPECT_FALSE(host.log().contains("SubProcess disconnect"));
        for (int uId = 1; uId <= tables; ++uId) {
            EXPECT_EQ(sockets[uId - 1], main->subProcessSocket(uId)) << uId;
            EXPECT_EQ(0, linesStartingWith(reportFile(dir.path(), uId), "E 13")) << uId;
        }
    }
    std::vector<int> socketsOf(int tables) const {
        std::vector<int> sockets;
        for (int uId = 1; uId <= tables; ++uId) sockets.push_back(main->subProcessSocket(uId));
        return sockets;
    }

    testing_support::TempDir dir;
};

// Six tables each send 10,000 messages of 1 KiB as fast as their scripts can:
// every message reaches the main process's script, in order per table, and
// no connection is lost on either side.
TEST_F(MainUnderLoad, SixTablesBurstingTenThousandMessagesEachLoseNothing) {
    constexpr int kTables = 6;
    constexpr int kMessages = 10000;
    startTables(kTables, dir.path());
    const std::vector<int> sockets = socketsOf(kTables);
    ASSERT_TRUE(host.run(R"(
        burst = {count = {}, disorder = 0, wrongLength = 0}
        m:registerLuaCallback(function(t)
            if t.msgType == 10 and t.msg:sub(1, 4) == 'seq:' then
                local n = (burst.count[t.uId] or 0) + 1
                if tonumber(t.msg:sub(5, 10)) ~= n then burst.disorder = burst.disorder + 1 end
                if t.length ~= 1024 or #t.msg ~= 1024 then burst.wrongLength = burst.wrongLength + 1 end
                burst.count[t.uId] = n
            else
                record(t)
            end
        end)
        function burstTotal()
            local total = 0
            for _, n in pairs(burst.count) do total = total + n end
            return total
        end
        for uId = 1, 6 do assert(m:sendMsgByUid(uId, 'burst:10000:1024', 16)) end
    )"));
    const auto start = std::chrono::steady_clock::now();
    const bool drained = stepUntil([&] { return host.eval("burstTotal()") == std::to_string(kTables * kMessages); }, 60s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(drained) << host.eval("burstTotal()") << " of " << kTables * kMessages << " arrived";
    std::printf("six tables' burst of %d messages drained in %lld ms\n", kTables * kMessages,
                static_cast<long long>(took.count()));
    for (int uId = 1; uId <= kTables; ++uId)
        EXPECT_EQ(std::to_string(kMessages), host.eval("burst.count[" + std::to_string(uId) + "]")) << uId;
    EXPECT_EQ("0", host.eval("burst.disorder"));
    EXPECT_EQ("0", host.eval("burst.wrongLength"));
    expectNoDisconnection(kTables, sockets);
}

// A local process floods the main process's port without logging in, with
// large or small frames, reconnecting each time it is cut off. It is cut off,
// the main process's resident memory stays within the bound, and the tables
// keep their round trip all along.
class FloodedMain : public MainUnderLoad, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FloodedMain, AFloodingPeerIsCutOffWhileTheTablesKeepTheirRoundTrip) {
    constexpr int kTables = 2;
    constexpr long kBoundKib = 32 * 1024;  // rise of the main's peak resident memory
    startTables(kTables, dir.path());
    const std::vector<int> sockets = socketsOf(kTables);
    ASSERT_TRUE(host.run(R"(
        echoes = {}
        m:registerLuaCallback(function(t)
            if t.msgType == 10 then echoes[t.uId] = (echoes[t.uId] or 0) + 1 else record(t) end
        end)
    )"));
    const long before = statusKib("VmRSS");
    ASSERT_TRUE(resetPeakResident());

    const std::string floodReport = dir.file("flood.txt");
    ChildProcess flooder = ChildProcess::spawn(
        MANAGER_FLOOD_HELPER, {"flooder", std::to_string(main->getPort()), std::to_string(GetParam()), "2.5", floodReport});
    // Round trips to every table while the flood lasts.
    int rounds = 0;
    long slowestMs = 0;
    while (flooder.running()) {
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(host.run("for uId = 1, 2 do assert(m:sendMsgByUid(uId, 'ping', 4)) end"));
        ++rounds;
        const std::string expected = std::to_string(rounds);
        ASSERT_TRUE(stepUntil(
            [&] { return host.eval("echoes[1]") == expected && host.eval("echoes[2]") == expected; }, 5s))
            << "round " << rounds;
        slowestMs = std::max<long>(
            slowestMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
    }
    ASSERT_TRUE(flooder.waitExit(5s));
    EXPECT_EQ(0, flooder.exitCode());
    const long peakRise = statusKib("VmHWM") - before;
    std::printf("flood of %u-byte frames: %d cut-offs, %d round trips (slowest %ld ms), peak resident +%ld KiB\n",
                GetParam(), linesStartingWith(floodReport, "C"), rounds, slowestMs, peakRise);

    EXPECT_GE(linesStartingWith(floodReport, "C"), 1);
    EXPECT_TRUE(host.log().contains("bytes before its login: closed"));
    EXPECT_LT(peakRise, kBoundKib);
    EXPECT_GE(rounds, 5);
    EXPECT_LT(slowestMs, 1000);
    expectNoDisconnection(kTables, sockets);
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, FloodedMain, ::testing::Values(1u << 20, 4096u));

}  // namespace
