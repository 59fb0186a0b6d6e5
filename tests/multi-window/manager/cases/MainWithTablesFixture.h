#pragma once
// A main process in the test's own process (its script recording every
// callback table) with table sub-processes running the helper program.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "support/LuaTestHost.h"

namespace manager_test {

/// A loopback port that was free a moment ago.
inline int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

class MainWithTablesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerMutiWinManagerClasses(host.L());
        ASSERT_TRUE(host.run(kRecorderScript));
        main.reset(new ManagerMain());
        ASSERT_TRUE(main->init());
        main->setSubProcessExecutable(MANAGER_SUB_HELPER);
        ASSERT_TRUE(host.run(R"(
            m = ManagerMainExport:getInstance()
            m:registerLuaCallback(record)
            assert(m:startTcp('127.0.0.1', 0, 65536))
        )"));
    }
    void TearDown() override {
        if (main) main->closeSubProcess(0);
        main.reset();
    }
    /// Starts tables 1..n from the script and waits for their logins. With a
    /// report folder each table writes its notifications to
    /// <folder>/table<uId>.txt (see the helper).
    void startTables(int n, const std::string& reportFolder = std::string()) {
        using namespace std::chrono_literals;
        for (int uId = 1; uId <= n; ++uId) {
            std::string params = "uId = '" + std::to_string(uId) + "', roomId = '" + std::to_string(100 + uId) + "'";
            if (!reportFolder.empty()) params += ", report = '" + reportFile(reportFolder, uId) + "'";
            ASSERT_TRUE(host.run("assert(m:createSubProcess({" + params + "}))"));
            pids.push_back(main->subProcessPid(uId));
            ASSERT_GT(pids.back(), 0);
        }
        ASSERT_TRUE(stepUntil([&] { return host.eval("count(12)") == std::to_string(n); }, 20s))
            << host.eval("count(12)") << " logins";
    }
    static std::string reportFile(const std::string& folder, int uId) {
        return folder + "/table" + std::to_string(uId) + ".txt";
    }

    testing_support::LuaTestHost host;
    RefPtr<ManagerMain> main;
    std::vector<pid_t> pids;
};

}  // namespace manager_test
