/*
 * Runs the Lua call `debugCrash` twice: once on the calling thread and once with its thread flag
 * set. Each run happens in a forked child that installs the crash handler and a user-info
 * listener, which turns the two user-info strings into the dump path. The parent waits for the
 * child to die and checks that SIGSEGV ended it. It also checks that the expected log line arrived
 * through the pipe, and that the dump folder holds exactly one file, named after the user info and
 * containing "signal: 11".
 */
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/base/Log.h"
#include "platform/CrashHandler.h"
#include "src/multi-window/extand/CrashUserInfo.h"
#include "src/multi-window/extand/lua_LuaExtand.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using testing_support::ChildProcess;
using testing_support::LinePipe;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Returns the names in `folder` without "." and "..". A folder that cannot be opened gives an
// empty list, so the size assertion in the test fails instead of the test crashing.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Example: identity "(u1)(n1)(test)" has 14 characters, so the name must have 34: the identity,
// then "(", 14 digits and ").dmp", which add up to 20.
bool isDumpName(const std::string& name, const std::string& identity) {
    // identity, then "(YYYYmmddHHMMSS).dmp"
    if (name.size() != identity.size() + 20 || name.compare(0, identity.size(), identity) != 0) return false;
    // The tail indexes as follows: 0 is '(', 1 to 14 are the timestamp digits, and 15 to 19 are
    // ").dmp".
    const std::string time = name.substr(identity.size());
    if (time.front() != '(' || time.compare(15, 5, ").dmp") != 0) return false;
    // Index 15 is ')', so the first non-digit after index 0 lands there only when all 14 timestamp
    // characters are digits.
    return time.find_first_not_of("0123456789", 1) == 15;
}

}  // namespace

// The crash test runs in a forked child that prepares the dump path the way
// the shell does: a listener on the user-info strings.
TEST(DebugCrash, DiesBySignalAndLeavesADumpNamedAfterTheUserInfo) {
    for (bool inThread : {false, true}) {
        SCOPED_TRACE(inThread ? "in a thread" : "on the calling thread");
        TempDir dumps;
        LinePipe logLines;
        // The child's return value becomes its exit code. The 2 and 3 below tell apart a failed
        // handler install and a failed script, and the failure message at the SIGSEGV check prints
        // that code.
        ChildProcess child = ChildProcess::fork([&] {
            // The child only writes to the pipe. Closing its read end leaves the parent as the
            // pipe's sole reader.
            logLines.closeReadEnd();
            const rlimit noCore = {0, 0};  // the crash is expected: no core file
            ::setrlimit(RLIMIT_CORE, &noCore);
            engine::setLogSink([&](const std::string& line) { logLines.writeLine(line); });
            if (!platform::installCrashHandler()) return 2;
            // `setUserInfo` calls this listener before `debugCrash` runs in the same chained
            // script, so the dump path is already set when the crash comes.
            setCrashUserInfoListener([&] {
                const auto info = crashUserInfo();
                platform::setCrashDumpPath(dumps.path() + "/(" + info.first + ")(" + info.second + ")(test)", true);
            });
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            toluafix_open(L);
            registerLuaExtandClass(L);
            // `setUserInfo` returns the class, so `debugCrash` chains on it. The trailing "wait =
            // true" runs only if `debugCrash` returns to the script.
            const std::string script = std::string("LuaExtand:setUserInfo('u1', 'n1'):debugCrash(") +
                                       (inThread ? "true" : "false") + ") wait = true";
            if (luaL_dostring(L, script.c_str()) != 0) return 3;
            // The crash thread ends the process; this one only waits for it.
            for (;;) ::pause();
        });
        // The parent closes its write end so that, once the child dies, `readLine` sees the end of
        // the stream instead of waiting out each timeout.
        logLines.closeWriteEnd();

        ASSERT_TRUE(child.waitExit(std::chrono::seconds(20)));
        EXPECT_EQ(child.termSignal(), SIGSEGV) << "exit code " << child.exitCode();

        bool logged = false;
        const std::string expected = inThread ? "debugCrash in thread" : "debugCrash";
        while (auto line = logLines.readLine(std::chrono::seconds(5))) logged = logged || *line == expected;
        EXPECT_TRUE(logged) << expected;

        const std::vector<std::string> files = filesIn(dumps.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(isDumpName(files[0], "(u1)(n1)(test)")) << files[0];
        EXPECT_NE(readFile(dumps.file(files[0])).find("signal: 11"), std::string::npos);
    }
}
