// Spawning children, their exit status, termination, reaping and the
// process list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/NamedLock.h"
#include "platform/Namespace.h"
#include "platform/Process.h"
#include "PrivateNamespace.h"
#include "support/ChildProcess.h"

using namespace std::chrono_literals;
using platform::Process;
using testing_support::waitUntil;

namespace {

// Path of the helper program, supplied by the build as PLATFORM_TEST_HELPER. Its second argument
// picks what it does: fds, exit, wait or print.
const std::string kHelper = PLATFORM_TEST_HELPER;

// /proc/<pid> exists while the process runs and while it waits to be reaped, so its absence means
// the child has ended and been reaped.
bool procEntryExists(pid_t pid) {
    struct stat st;
    return stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
}

}  // namespace

// The socket and /dev/null are opened without close-on-exec, and a named lock is held. The helper
// in fds mode reports any descriptor above 2 through a nonzero exit code, so none of them may
// reach the child.
TEST(Process, ChildInheritsNoSocketsLockFilesOrOtherDescriptors) {
    PrivateNamespace ns;
    // Descriptors made the careless way (no close-on-exec) must not leak either.
    int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    int fileFd = open("/dev/null", O_RDONLY);
    ASSERT_GE(socketFd, 0);
    ASSERT_GE(fileFd, 0);
    platform::NamedLock lock;
    ASSERT_EQ(platform::LockStatus::Acquired, lock.acquire("Vantore_main_process"));

    Process child = Process::spawn(kHelper, {"test_helper", "fds"});
    ASSERT_TRUE(child.valid());
    ASSERT_TRUE(child.waitFor(10s));
    auto status = child.exitStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(0, status->code) << "descriptors above 2 seen by the child";
    // waitFor must also reap the child, or its /proc entry would remain as a zombie.
    EXPECT_FALSE(procEntryExists(child.pid())) << "child was not reaped";
    close(socketFd);
    close(fileFd);
}

// Exit codes 0, 3 and 255 cover both ends of the 8-bit range. For a spawned child the status is
// known, and running is false after wait.
TEST(Process, ExitStatusOfChildren) {
    const struct {
        std::vector<std::string> argv;
        bool exited;
        int code;
    } cases[] = {
        {{"test_helper", "exit", "0"}, true, 0},
        {{"test_helper", "exit", "3"}, true, 3},
        {{"test_helper", "exit", "255"}, true, 255},
    };
    for (const auto& c : cases) {
        Process child = Process::spawn(kHelper, c.argv);
        ASSERT_TRUE(child.valid());
        platform::ExitStatus s = child.wait();
        EXPECT_EQ(c.exited, s.exited) << c.argv[2];
        EXPECT_EQ(c.code, s.code) << c.argv[2];
        EXPECT_TRUE(s.known);
        EXPECT_FALSE(child.running());
    }
}

TEST(Process, TerminateEndsARunningChild) {
    Process child = Process::spawn(kHelper, {"test_helper", "wait"});
    ASSERT_TRUE(child.valid());
    EXPECT_TRUE(child.running());
    // The helper waits until it is killed, so a 50 ms wait runs out and returns false.
    EXPECT_FALSE(child.waitFor(50ms));
    // terminate kills with SIGKILL, so the status shows a signal rather than an exit. Once the
    // process has ended, terminate returns false.
    EXPECT_TRUE(child.terminate());
    ASSERT_TRUE(child.waitFor(10s));
    auto s = child.exitStatus();
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->exited);
    EXPECT_EQ(SIGKILL, s->signal);
    EXPECT_FALSE(child.terminate()) << "terminating an ended process";
}

// A Process dropped while its child runs, and a detached spawn, must both leave no zombie: within
// ten seconds neither pid may have a /proc entry.
TEST(Process, DroppedAndDetachedChildrenLeaveNoZombie) {
    pid_t dropped;
    {
        Process child = Process::spawn(kHelper, {"test_helper", "exit", "0"});
        ASSERT_TRUE(child.valid());
        dropped = child.pid();
    }  // handle gone before the child ended (most likely)
    pid_t detached = Process::spawnDetached(kHelper, {"test_helper", "exit", "0"});
    ASSERT_GT(detached, 0);
    EXPECT_TRUE(waitUntil([&] { return !procEntryExists(dropped); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return !procEntryExists(detached); }, 10s));
}

TEST(Process, SpawnFailuresAreReported) {
    platform::Error error;
    // A missing program reports ENOENT and an empty argument list reports EINVAL, while
    // spawnDetached reports failure as pid 0.
    Process missing = Process::spawn("/nonexistent/program", {"program"}, &error);
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(ENOENT, error.code);
    Process empty = Process::spawn(kHelper, {}, &error);
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(EINVAL, error.code);
    EXPECT_EQ(0, Process::spawnDetached("/nonexistent/program", {"program"}));
}

TEST(Process, OpenedProcessCanBeWatchedAndTerminated) {
    // A process this one did not start through Process (as a sub-process
    // found by its window would be).
    auto other = testing_support::ChildProcess::spawn(kHelper, {"test_helper", "wait"});
    // Process::open attaches to a pid it did not spawn and can watch and kill it. The handle does
    // not know the exit status, while the ChildProcess that started the helper sees SIGKILL.
    Process handle = Process::open(other.pid());
    ASSERT_TRUE(handle.valid());
    EXPECT_TRUE(handle.running());
    EXPECT_TRUE(handle.terminate());
    ASSERT_TRUE(handle.waitFor(10s));
    EXPECT_FALSE(handle.exitStatus()->known);
    ASSERT_TRUE(other.waitExit(10s));
    EXPECT_EQ(SIGKILL, other.termSignal());

    platform::Error error;
    // Once the process is reaped its pid no longer opens, and pid 0 is refused.
    EXPECT_FALSE(Process::open(other.pid(), &error).valid()) << "reaped: no such process";
    EXPECT_FALSE(Process::open(0).valid());
}

TEST(Process, ProcessListAndOwnExecutable) {
    // The name after the last slash must be the test binary's own. The process list must show both
    // this process and the helper, under the name platform_test_helper.
    const std::string self = platform::executablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self, platform::executablePath(getpid()));
    const std::string name = self.substr(self.find_last_of('/') + 1);
    EXPECT_EQ("platform_tests", name);

    Process child = Process::spawn(kHelper, {"test_helper", "wait"});
    auto list = platform::runningProcesses();
    bool foundSelf = false, foundChild = false;
    for (const auto& p : list) {
        foundSelf = foundSelf || (p.pid == getpid() && p.name == name);
        foundChild = foundChild || (p.pid == child.pid() && p.name == "platform_test_helper");
    }
    EXPECT_TRUE(foundSelf);
    EXPECT_TRUE(foundChild);
    child.terminate();
    child.wait();
}

// SpawnOptions{true} captures standard output. The helper prints 20000 'x' followed by an 'E', and
// exits 0 only if its standard input reads as empty.
TEST(Process, CapturedOutputIsReadWithoutWaitingAndUpToALimit) {
    Process child = Process::spawn(kHelper, {"test_helper", "print", "20000"}, nullptr,
                                   platform::SpawnOptions{true});
    ASSERT_TRUE(child.valid());
    ASSERT_TRUE(child.waitFor(10s));
    EXPECT_EQ(0, child.exitStatus()->code) << "standard input should read as empty";
    // After the end the output is still there; a limit leaves the rest waiting.
    std::string out;
    // Output stays readable after the child has ended. Each read appends to out and returns the
    // bytes taken: 16384 first, then the remaining 20001 - 16384 = 3617, then 0 once drained.
    EXPECT_EQ(16384u, child.readOutput(out, 16384));
    EXPECT_EQ(std::string(16384, 'x'), out);
    EXPECT_EQ(3617u, child.readOutput(out, 1 << 20));
    EXPECT_EQ(std::string(20000, 'x') + "E", out);
    EXPECT_EQ(0u, child.readOutput(out, 100));

    // A running child with nothing written yet: no wait.
    Process quiet = Process::spawn(kHelper, {"test_helper", "wait"}, nullptr, platform::SpawnOptions{true});
    // A running child that has written nothing gives 0 at once instead of blocking, and a child
    // spawned without capture gives 0 as well.
    EXPECT_EQ(0u, quiet.readOutput(out, 100));
    quiet.terminate();
    quiet.wait();
    Process plain = Process::spawn(kHelper, {"test_helper", "exit", "0"});
    EXPECT_EQ(0u, plain.readOutput(out, 100)) << "nothing captured";
    plain.wait();
}

TEST(Process, CommandLineSplitting) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"-write-debug-log \"/tmp/my logs/debug.log\" x", {"-write-debug-log", "/tmp/my logs/debug.log", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"back\\\\slash plain\\path", {"back\\slash", "plain\\path"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.words, platform::splitCommandLine(c.text)) << c.text;
}
