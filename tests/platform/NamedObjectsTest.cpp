// Named lock, shared memory and the recursive named mutex, across processes.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/LockFolderSweep.h"
#include "platform/NamedLock.h"
#include "platform/NamedMutex.h"
#include "platform/Namespace.h"
#include "platform/SharedMemory.h"
#include "PrivateNamespace.h"
#include "ScopedEnv.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using platform::LockStatus;
using testing_support::ChildProcess;
using testing_support::LinePipe;

namespace {

class NamedObjects : public ::testing::Test {
protected:
    PrivateNamespace _namespace;
};

// A block `name` made by a process that is then killed while it holds it.
void createInAKilledProcess(const std::string& name) {
    LinePipe pipe;
    auto creator = ChildProcess::fork([&] {
        pipe.closeReadEnd();
        platform::SharedMemory m;
        if (!m.create(name, 4096)) return 1;
        pipe.writeLine("created");
        for (;;) pause();
    });
    pipe.closeWriteEnd();
    ASSERT_EQ("created", pipe.readLine(10s).value_or("none"));
    creator.kill(SIGKILL);
    ASSERT_TRUE(creator.waitExit(10s));
}

}  // namespace

TEST(ObjectNames, EncodingKeepsNamesDistinctAndInsideTheFolder) {
    const struct {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"Vantore_main_process", "Vantore_main_process"},
        {"MemoryShare_-1234", "MemoryShare_-1234"},
        {"../escape", "..%2Fescape"},
        {"..", "%2E%2E"},
        {"a b", "a%20b"},
        {"a%20b", "a%2520b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.encoded, platform::encodeObjectName(c.name)) << c.name;
}

TEST_F(NamedObjects, NamespaceComesFromSetterThenEnvironmentThenDisplay) {
    ScopedEnv env;
    platform::setObjectNamespace("");
    env.set(platform::kNamespaceVariable, "from env");
    EXPECT_EQ("from%20env", platform::objectNamespace());
    platform::setObjectNamespace("mine");
    EXPECT_EQ("mine", platform::objectNamespace());
    platform::setObjectNamespace("");
    env.set(platform::kNamespaceVariable, nullptr);
    // One namespace per display, whichever screen of it.
    for (const char* display : {":42", ":42.1"}) {
        env.set("DISPLAY", display);
        EXPECT_EQ("%3A42", platform::objectNamespace()) << display;
    }
    env.set("DISPLAY", "host.example:3.0");
    EXPECT_EQ("host.example%3A3", platform::objectNamespace());
    env.set("DISPLAY", nullptr);
    EXPECT_EQ("nodisplay", platform::objectNamespace());
}

TEST_F(NamedObjects, LockFolderIsPrivateAndLockFilesAre0600) {
    platform::NamedLock lock;
    ASSERT_EQ(LockStatus::Acquired, lock.acquire("Vantore_main_process"));
    std::string folder, file;
    platform::Error error;
    ASSERT_TRUE(platform::lockFolder(folder, error)) << error.message;
    ASSERT_TRUE(platform::lockFilePath("Vantore_main_process", "lock", file, error));
    struct stat st;
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(NamedObjects, LockIsRefusedWhileHeldAndFreedWhenTheHolderIsKilled) {
    LinePipe pipe;
    auto holder = ChildProcess::fork([&] {
        pipe.closeReadEnd();
        platform::NamedLock lock;
        if (lock.acquire("Vantore_main_process") != LockStatus::Acquired) return 1;
        pipe.writeLine("held");
        for (;;) pause();
    });
    pipe.closeWriteEnd();
    ASSERT_EQ("held", pipe.readLine(10s).value_or("none"));

    // Refused to this process and to another one.
    platform::NamedLock lock;
    EXPECT_EQ(LockStatus::AlreadyExists, lock.acquire("Vantore_main_process"));
    auto other = ChildProcess::fork([] {
        platform::NamedLock l;
        return l.acquire("Vantore_main_process") == LockStatus::AlreadyExists ? 0 : 1;
    });
    ASSERT_TRUE(other.waitExit(10s));
    EXPECT_EQ(0, other.exitCode());

    holder.kill(SIGKILL);
    ASSERT_TRUE(holder.waitExit(10s));
    EXPECT_EQ(SIGKILL, holder.termSignal());
    EXPECT_EQ(LockStatus::Acquired, lock.acquire("Vantore_main_process"));

    // Within one process a second holder is refused too, until release.
    platform::NamedLock second;
    EXPECT_EQ(LockStatus::AlreadyExists, second.acquire("Vantore_main_process"));
    lock.release();
    EXPECT_EQ(LockStatus::Acquired, second.acquire("Vantore_main_process"));
}

TEST_F(NamedObjects, SharedMemoryWrittenByOneProcessIsReadByAnother) {
    platform::SharedMemory main;
    platform::Error error;
    ASSERT_TRUE(main.create("MemoryShare_1234", 8192, &error)) << error.message;
    ASSERT_EQ(8192u, main.size());
    EXPECT_EQ(0, main.data()[0]);  // a new block is zero-filled
    std::strcpy(main.data(), "{\"room\":\"12\"}");

    auto sub = ChildProcess::fork([] {
        platform::SharedMemory view;
        if (!view.open("MemoryShare_1234")) return 1;
        if (view.size() != 8192) return 2;  // the size comes from the object
        if (std::strcmp(view.data(), "{\"room\":\"12\"}") != 0) return 3;
        std::strcpy(view.data(), "{\"uId\":\"7\"}");
        return 0;
    });
    ASSERT_TRUE(sub.waitExit(10s));
    EXPECT_EQ(0, sub.exitCode());
    EXPECT_STREQ("{\"uId\":\"7\"}", main.data());

    // The name stays taken while a holder lives.
    platform::SharedMemory again;
    EXPECT_FALSE(again.create("MemoryShare_1234", 4096, &error));
    EXPECT_EQ(EEXIST, error.code);
}

TEST_F(NamedObjects, SharedMemoryNameIsFreedWhenTheLastHolderGoesOrDies) {
    platform::Error error;
    {
        platform::SharedMemory a, b;
        ASSERT_TRUE(a.create("MemoryShare_1", 4096));
        ASSERT_TRUE(b.open("MemoryShare_1"));
        a.close();  // b still holds it: the name lives on
        platform::SharedMemory c;
        EXPECT_FALSE(c.create("MemoryShare_1", 4096, &error));
        EXPECT_EQ(EEXIST, error.code);
        EXPECT_TRUE(c.open("MemoryShare_1"));
    }
    platform::SharedMemory none;
    EXPECT_FALSE(none.open("MemoryShare_1", &error));
    EXPECT_EQ(ENOENT, error.code);

    // A creator killed while holding the block leaves no taken name behind.
    ASSERT_NO_FATAL_FAILURE(createInAKilledProcess("MemoryShare_2"));
    EXPECT_FALSE(none.open("MemoryShare_2", &error));
    EXPECT_EQ(ENOENT, error.code);
    platform::SharedMemory fresh;
    ASSERT_TRUE(fresh.create("MemoryShare_2", 4096, &error)) << error.message;
    EXPECT_EQ(0, fresh.data()[0]);
}

TEST_F(NamedObjects, SharedMemoryRefusesSizeZero) {
    platform::SharedMemory m;
    platform::Error error;
    EXPECT_FALSE(m.create("MemoryShare_0", 0, &error));
    EXPECT_EQ(EINVAL, error.code);
    EXPECT_FALSE(m.isOpen());
}

TEST_F(NamedObjects, RecursiveMutexIsTakenTwiceAndBlocksAnotherProcessUntilReleased) {
    platform::NamedMutex mutex;
    ASSERT_TRUE(mutex.open("MemoryShareMutex_1234"));
    ASSERT_TRUE(mutex.lock());
    ASSERT_TRUE(mutex.lock());  // recursive for its owner

    LinePipe pipe;
    auto other = ChildProcess::fork([&] {
        pipe.closeReadEnd();
        platform::NamedMutex m;
        if (!m.open("MemoryShareMutex_1234")) return 1;
        pipe.writeLine("waiting");
        if (!m.lock()) return 2;
        pipe.writeLine("locked");
        return m.unlock() ? 0 : 3;
    });
    pipe.closeWriteEnd();
    ASSERT_EQ("waiting", pipe.readLine(10s).value_or("none"));
    // Bounded check that it stays blocked while we hold the mutex.
    EXPECT_FALSE(pipe.readLine(200ms).has_value());
    ASSERT_TRUE(mutex.unlock());
    EXPECT_FALSE(pipe.readLine(100ms).has_value()) << "released after one of two unlocks";
    ASSERT_TRUE(mutex.unlock());
    EXPECT_EQ("locked", pipe.readLine(10s).value_or("none"));
    ASSERT_TRUE(other.waitExit(10s));
    EXPECT_EQ(0, other.exitCode());
    EXPECT_FALSE(mutex.unlock()) << "nothing left to unlock";
}

TEST_F(NamedObjects, RecursiveMutexExcludesOtherThreadsOfTheProcess) {
    platform::NamedMutex mutex;
    ASSERT_TRUE(mutex.open("MemoryShareMutex_7"));
    ASSERT_TRUE(mutex.lock());
    std::atomic<bool> taken{false};
    bool foreignUnlock = true;
    std::thread t([&] {
        foreignUnlock = mutex.unlock();  // not the owner
        mutex.lock();
        taken = true;
        mutex.unlock();
    });
    EXPECT_FALSE(testing_support::waitUntil([&] { return taken.load(); }, 100ms));
    mutex.unlock();
    EXPECT_TRUE(testing_support::waitUntil([&] { return taken.load(); }, 10s));
    t.join();
    EXPECT_FALSE(foreignUnlock);
}

TEST_F(NamedObjects, MutexHeldByAKilledProcessIsFree) {
    LinePipe pipe;
    auto holder = ChildProcess::fork([&] {
        pipe.closeReadEnd();
        platform::NamedMutex m;
        if (!m.open("MemoryShareMutex_9") || !m.lock()) return 1;
        pipe.writeLine("locked");
        for (;;) pause();
    });
    pipe.closeWriteEnd();
    ASSERT_EQ("locked", pipe.readLine(10s).value_or("none"));
    holder.kill(SIGKILL);
    ASSERT_TRUE(holder.waitExit(10s));
    platform::NamedMutex mutex;
    ASSERT_TRUE(mutex.open("MemoryShareMutex_9"));
    EXPECT_TRUE(mutex.lock());
    EXPECT_TRUE(mutex.unlock());
}

namespace {

// What the racing processes share: how many hold each lock right now, how
// often two held one at once, and each worker's rounds.
struct RaceBoard {
    std::atomic<int> lockHolders{0};
    std::atomic<int> mutexHolders{0};
    std::atomic<int> blocksHeld{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> rounds[3];
};

std::vector<std::string> lockFilesOf(const std::string& ns) {
    std::vector<std::string> found;
    std::string folder;
    platform::Error error;
    if (!platform::lockFolder(folder, error)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(ns + ".", 0) == 0) found.push_back(entry.path().filename());
    return found;
}

}  // namespace

// Lock files go with their last user, and sweeps remove what nobody uses,
// while other processes take the same locks, open the same mutex and share
// the same block: whatever the order, no two processes ever hold one lock
// at once (one that locked a file which lost its name meanwhile lets it go
// and takes the name's new file), every process gets its turns, and at the
// end nothing of the namespace is left.
TEST_F(NamedObjects, LocksHoldWhileTheirFilesAreRemovedAndMadeAgain) {
    void* shared = ::mmap(nullptr, sizeof(RaceBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, shared);
    RaceBoard* board = new (shared) RaceBoard();
    constexpr int kRounds = 400;
    auto enter = [board](std::atomic<int>& holders) {
        if (holders.fetch_add(1) != 0) board->overlaps.fetch_add(1);
        for (volatile int spin = 0; spin < 2000; ++spin) {
        }
        holders.fetch_sub(1);
    };
    std::vector<ChildProcess> workers;
    for (int worker = 0; worker < 3; ++worker) {
        workers.push_back(ChildProcess::fork([board, enter, worker] {
            for (int round = 0; round < kRounds; ++round) {
                platform::NamedLock lock;
                if (lock.acquire("race") == LockStatus::Acquired) enter(board->lockHolders);
                lock.release();
                platform::NamedMutex mutex;
                if (!mutex.open("raceMutex") || !mutex.lock()) return 1;
                enter(board->mutexHolders);
                mutex.unlock();
                mutex.close();
                // A block one creates and the others open: never two creators.
                platform::SharedMemory block;
                if (block.create("raceBlock", 4096)) {
                    enter(board->blocksHeld);
                } else if (block.open("raceBlock")) {
                    block.data()[0] = 1;
                }
                block.close();
                board->rounds[worker].fetch_add(1);
            }
            return 0;
        }));
    }
    auto sweeper = ChildProcess::fork([board] {
        while (board->rounds[0] + board->rounds[1] + board->rounds[2] < 3 * kRounds) {
            platform::removeUnusedLockFiles();
            ::usleep(100);  // leaves the folder's sweep lock free now and then
        }
        return 0;
    });
    for (ChildProcess& worker : workers) {
        ASSERT_TRUE(worker.waitExit(120s));
        EXPECT_EQ(0, worker.exitCode());
    }
    ASSERT_TRUE(sweeper.waitExit(30s));
    EXPECT_EQ(0, board->overlaps.load());
    for (int worker = 0; worker < 3; ++worker) EXPECT_EQ(kRounds, board->rounds[worker].load()) << worker;
    EXPECT_EQ(std::vector<std::string>(), lockFilesOf(platform::objectNamespace()));
    ::munmap(shared, sizeof(RaceBoard));
}

// A process waiting for a lock whose holder removes the file and lets it go
// gets the lock on a file that has no name any more: it lets that go and
// locks the file the name leads to now. A newcomer then finds the lock
// held, as it must; two processes never both hold the lock of one name.
TEST_F(NamedObjects, AWaiterWhoseLockFileWasRemovedLocksTheFileTheNameLeadsTo) {
    std::string path;
    platform::Error error;
    ASSERT_TRUE(platform::lockFilePath("removed", "lock", path, error)) << error.message;
    const int held = platform::openAndLock(path, LOCK_EX, error);
    ASSERT_GE(held, 0) << error.message;
    struct stat st;
    ASSERT_EQ(0, ::fstat(held, &st));

    LinePipe pipe;
    auto waiter = ChildProcess::fork([&]() -> int {
        pipe.closeReadEnd();
        ::close(held);  // the copy would hold the lock as the parent's does
        platform::Error e;
        const int fd = platform::openAndLock(path, LOCK_EX, e);
        pipe.writeLine(fd >= 0 ? "locked" : e.message);
        for (;;) pause();
    });
    pipe.closeWriteEnd();
    // The kernel lists the waiter as blocked on the held file.
    const std::string blocked = "-> FLOCK  ADVISORY  WRITE " + std::to_string(waiter.pid()) + " ";
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            std::istringstream locks(testing_support::readFile("/proc/locks"));
            for (std::string line; std::getline(locks, line);)
                if (line.find(blocked) != std::string::npos && line.find(inode) != std::string::npos) return true;
            return false;
        },
        10s));

    EXPECT_TRUE(platform::removeHeldLockFile(held, path));
    ::close(held);
    ASSERT_EQ("locked", pipe.readLine(10s).value_or("no answer"));
    const int newcomer = platform::openAndLock(path, LOCK_EX | LOCK_NB, error);
    EXPECT_LT(newcomer, 0);
    EXPECT_EQ(EWOULDBLOCK, error.code) << error.message;
    if (newcomer >= 0) ::close(newcomer);
    waiter.kill(SIGKILL);
    EXPECT_TRUE(waiter.waitExit(10s));
}

// A block whose creator has ended may still be held by another process
// through another lock folder (the same user with another runtime folder):
// blocks are named per lock folder, so a sweep of another folder leaves it
// alone. A block left behind in its own lock folder goes.
TEST_F(NamedObjects, TheSweepLeavesBlocksHeldThroughAnotherLockFolder) {
    testing_support::TempDir folders;
    std::filesystem::create_directories(folders.file("one"));
    std::filesystem::create_directories(folders.file("two"));
    ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", folders.file("one").c_str());
    // A process id above the largest the kernel gives: the block's creator
    // has ended.
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    const std::string name = "SweepTest_" + std::to_string(pidMax + 1);
    platform::SharedMemory held;
    ASSERT_TRUE(held.create(name, 4096));
    held.data()[0] = 42;

    env.set("XDG_RUNTIME_DIR", folders.file("two").c_str());
    EXPECT_TRUE(platform::SharedMemory::removeAbandoned("SweepTest_").empty());
    env.set("XDG_RUNTIME_DIR", folders.file("one").c_str());
    platform::SharedMemory again;
    ASSERT_TRUE(again.open(name));
    EXPECT_EQ(42, again.data()[0]);
    again.close();

    // Left by a process of its own folder (the kernel let go of its hold),
    // the next sweep there removes it.
    held.close();
    ASSERT_NO_FATAL_FAILURE(createInAKilledProcess(name));
    const std::vector<std::string> removed = platform::SharedMemory::removeAbandoned("SweepTest_");
    ASSERT_EQ(1u, removed.size());
    platform::Error error;
    EXPECT_FALSE(again.open(name, &error));
    EXPECT_EQ(ENOENT, error.code);
}
