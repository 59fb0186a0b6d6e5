// A crash in a child process leaves the prepared dump and the child still
// dies by its signal.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/CrashHandler.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using testing_support::ChildProcess;

namespace {

// Volatile, so the compiler must load both values at run time and cannot fold away or drop the
// division by zero in crash.
volatile int g_zero = 0;
volatile int g_seven = 7;

// Each frame keeps a 256-byte volatile array and adds pad[0] after the call returns. The call is
// therefore not in tail position, and every level takes more stack until the stack overflows.
int recurse(int depth) {
    volatile char pad[256];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never: keeps the compiler from calling it endless
    return recurse(depth + 1) + pad[0];
}

// Crashes the calling process in the given way: real faults, which the
// undefined-behaviour sanitizer must not stop before they happen.
__attribute__((no_sanitize_undefined)) void crash(int how) {
    // SIGSEGV, SIGFPE and SIGABRT come from a real fault or from abort. Any other signal, here
    // SIGBUS and SIGILL, is sent with raise.
    switch (how) {
        case SIGSEGV: {
            volatile int* p = nullptr;
            *p = 1;
            break;
        }
        case SIGFPE: {
            volatile int x = g_seven / g_zero;  // a real division, not a comparison
            (void)x;
            break;
        }
        case SIGABRT:
            std::abort();
        default:
            raise(how);
    }
}

// Runs in a forked child. Exit codes 1, 2 and 3 show which step failed; 3 means the fault returned
// instead of killing the child. A test sees these through exitCode when no signal ended the child.
ChildProcess crashingChild(const std::string& path, bool appendTime, const std::function<void()>& fault) {
    return ChildProcess::fork([=] {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);  // no core file: the dump is ours
        if (!platform::installCrashHandler()) return 1;
        if (!platform::setCrashDumpPath(path, appendTime)) return 2;
        fault();
        return 3;
    });
}

}  // namespace

// For each signal the handler must write its dump and then let that same signal end the child.
// termSignal must equal the case's signal, and the dump must name it and hold a backtrace and a
// memory map.
TEST(CrashHandler, EachFatalSignalLeavesTheDumpAndKillsTheProcess) {
    const struct {
        int signal;
        const char* text;
    } cases[] = {
        {SIGSEGV, "signal: 11 (SIGSEGV)"}, {SIGFPE, "signal: 8 (SIGFPE)"}, {SIGABRT, "signal: 6 (SIGABRT)"},
        {SIGBUS, "signal: 7 (SIGBUS)"},    {SIGILL, "signal: 4 (SIGILL)"},
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        // One file per signal, for example crash-11.dmp for SIGSEGV, so a dump left by one case
        // cannot satisfy the next.
        const std::string path = dir.file("crash-" + std::to_string(c.signal) + ".dmp");
        int how = c.signal;
        auto child = crashingChild(path, false, [how] { crash(how); });
        ASSERT_TRUE(child.waitExit(20s));
        EXPECT_EQ(c.signal, child.termSignal()) << c.text << " exit code " << child.exitCode();
        std::string dump = testing_support::readFile(path);
        EXPECT_NE(std::string::npos, dump.find(c.text)) << dump.substr(0, 200);
        EXPECT_NE(std::string::npos, dump.find("backtrace:")) << c.text;
        EXPECT_NE(std::string::npos, dump.find("memory map:")) << c.text;
    }
}

// The overflowed stack has no room left for the handler, so a dump here shows the handler ran on a
// separate stack. The child still dies by SIGSEGV.
TEST(CrashHandler, StackOverflowIsHandledOnTheAlternateStack) {
    testing_support::TempDir dir;
    const std::string path = dir.file("overflow.dmp");
    auto child = crashingChild(path, false, [] { recurse(0); });
    ASSERT_TRUE(child.waitExit(20s));
    EXPECT_EQ(SIGSEGV, child.termSignal());
    EXPECT_NE(std::string::npos, testing_support::readFile(path).find("(SIGSEGV)"));
}

TEST(CrashHandler, TimeSuffixAndMissingFolder) {
    testing_support::TempDir dir;
    // With appendTime set, the name gets a parenthesised 14-digit time suffix beginning with 20,
    // placed before ".dmp". The folder must then hold that one file alone.
    auto timed = crashingChild(dir.file("(1001)(Ann)(simulator)"), true, [] { crash(SIGSEGV); });
    ASSERT_TRUE(timed.waitExit(20s));
    EXPECT_EQ(SIGSEGV, timed.termSignal());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    ASSERT_EQ(1u, names.size());
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\(1001\)\(Ann\)\(simulator\)\(20\d{12}\)\.dmp)")))
        << names[0];

    // The folder is never created: no dump, and the process still dies.
    auto lost = crashingChild(dir.file("log/error/x.dmp"), false, [] { crash(SIGSEGV); });
    ASSERT_TRUE(lost.waitExit(20s));
    EXPECT_EQ(SIGSEGV, lost.termSignal());
    // No dump is written into a folder that does not exist, and the folder is not created, so
    // nothing named log appears in the temp folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("log")));
}

// A 5000-character path is refused, while an empty one is accepted.
TEST(CrashHandler, OverlongPathIsRefused) {
    EXPECT_FALSE(platform::setCrashDumpPath(std::string(5000, 'a')));
    EXPECT_TRUE(platform::setCrashDumpPath(""));
}
