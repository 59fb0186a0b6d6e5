// The shared cache between a main process and its sub-processes. Most cases
// play both roles with two cache objects in one process (each object opens
// the region and the mutex on its own, as a process does); the cases that
// depend on real processes fork.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/NamedMutex.h"
#include "platform/Namespace.h"
#include "platform/SharedMemory.h"
#include "src/multi-window/cache/CacheManager.h"
#include "src/multi-window/cache/MapJsonCodec.h"
#include "support/ChildProcess.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing_support::ChildProcess;
using testing_support::LinePipe;
using testing_support::LogCapture;

namespace {

// Every test gets an object namespace of its own, which its forked children
// inherit; the cache id is the main process's pid, as in the host.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        platform::setObjectNamespace("cache-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        id = CCacheManager::mainProcessCacheId();
    }
    void TearDown() override { platform::setObjectNamespace(""); }

    // The region's bytes as another process sees them.
    static std::string regionBytes(const CCacheManager& cache) {
        platform::SharedMemory memory;
        if (!memory.open(cache.mappingName())) return "<no region>";
        return std::string(memory.data(), memory.size());
    }
    // The region's text up to its zero byte.
    static std::string regionText(const CCacheManager& cache) {
        std::string bytes = regionBytes(cache);
        return bytes.substr(0, bytes.find('\0'));
    }

    int id = 0;
};

std::string valueOfLength(std::size_t n) { return std::string(n, 'v'); }

}  // namespace

TEST_F(Cache, NamesAndSizeFollowIdAndSetting) {
    const struct {
        int size;
        int expected;
    } cases[] = {{0, 4096}, {-5, 4096}, {64, 64}, {8388608, 8388608}};
    for (const auto& c : cases) {
        CCacheManager main;
        ASSERT_TRUE(main.createMemoryMapping(true, c.size, id)) << c.size;
        EXPECT_EQ(c.expected, main.size());
        EXPECT_EQ(static_cast<std::size_t>(c.expected), regionBytes(main).size());
        EXPECT_EQ("MemoryShare_" + std::to_string(id), main.mappingName());
        EXPECT_EQ("MemoryShareMutex_" + std::to_string(id), main.mutexName());
        main.close();
        EXPECT_EQ(4096, main.size());
        EXPECT_EQ("", main.mappingName());
        EXPECT_EQ("", main.mutexName());
    }
}

TEST_F(Cache, SetByOneIsReadByTheOtherAndRemovalReachesBoth) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 4096, id));

    EXPECT_EQ("", sub.get("room"));
    main.set("room", "12");
    EXPECT_EQ("12", sub.get("room"));
    sub.set("uId", "7");
    EXPECT_EQ("7", main.get("uId"));
    EXPECT_EQ(R"({"room":"12","uId":"7"})", regionText(main));
    sub.set("room", "13");
    EXPECT_EQ("13", main.get("room"));

    // "" and "{}" both remove; removing the last key empties the store for
    // everybody instead of leaving the old text behind.
    for (const std::string removal : {"", "{}"}) {
        main.set("room", "12");
        sub.set("room", removal);
        EXPECT_EQ("", main.get("room")) << removal;
        EXPECT_EQ("7", main.get("uId"));
    }
    main.set("uId", "");
    EXPECT_EQ("{}", regionText(main));
    EXPECT_EQ("", sub.get("uId"));
    EXPECT_EQ("", main.get("uId"));
}

TEST_F(Cache, RemovingAnAbsentKeyWritesNothing) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 256, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 256, id));
    sub.set("absent", "");
    EXPECT_EQ(std::string(256, '\0'), regionBytes(main)) << "a fresh region stays empty";

    main.set("a", "1");
    const std::string before = regionBytes(main);
    sub.set("absent", "{}");
    EXPECT_EQ("", sub.get("absent"));
    EXPECT_EQ(before, regionBytes(main));
}

TEST_F(Cache, SixtyFourByteRegionTakesSixtyThreeBytesAndRefusesSixtyFour) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 64, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 64, id));
    LogCapture log;

    main.set("a", "1");
    const std::string fits = valueOfLength(47);  // {"a":"1","k":"…"} is 63 bytes
    main.set("k", fits);
    const std::string bytes = regionBytes(main);
    ASSERT_EQ(64u, bytes.size());
    EXPECT_EQ("{\"a\":\"1\",\"k\":\"" + fits + "\"}", bytes.substr(0, 63));
    EXPECT_EQ('\0', bytes[63]);
    EXPECT_EQ(fits, sub.get("k"));
    EXPECT_FALSE(log.contains("ERROR"));

    // 64 bytes do not fit with the zero byte: refused and logged, the region
    // keeps its last whole text, and the next writer loses no key.
    main.set("k", valueOfLength(48));
    EXPECT_TRUE(log.has("CCacheManager::writeData ---> ERROR size=64>MaxSize=64. 共享内存太小!\n"));
    EXPECT_EQ(bytes, regionBytes(main));
    EXPECT_EQ(fits, sub.get("k"));
    sub.set("k", "2");
    EXPECT_EQ("1", main.get("a"));
    EXPECT_EQ("2", main.get("k"));
}

// A change that would not fit the region is refused whole: no process sees
// it, the one that made it included, whether or not anything was written
// before, and it stands in the way of no later change.
TEST_F(Cache, ARefusedChangeIsSeenByNoProcessAndBlocksNothing) {
    for (bool written : {false, true}) {
        SCOPED_TRACE(written ? "region written before" : "empty region");
        CCacheManager main, sub;
        ASSERT_TRUE(main.createMemoryMapping(true, 64, id));
        ASSERT_TRUE(sub.createMemoryMapping(false, 64, id));
        if (written) main.set("a", "1");
        LogCapture log;

        main.set("big", valueOfLength(100));
        EXPECT_TRUE(log.contains("CCacheManager::writeData ---> ERROR size="));
        EXPECT_EQ("", main.get("big"));
        EXPECT_EQ("", sub.get("big"));

        main.set("k", "2");  // fits
        EXPECT_EQ("2", sub.get("k"));
        EXPECT_EQ(written ? "1" : "", sub.get("a"));

        // A refused replacement keeps the old value everywhere; a refused
        // set from the other process too.
        main.set("k", valueOfLength(100));
        sub.set("k", valueOfLength(100));
        EXPECT_EQ("2", main.get("k"));
        EXPECT_EQ("2", sub.get("k"));
    }
}

TEST_F(Cache, SubProcessStaysInsideTheRealMappingWhateverSizeItWasTold) {
    CCacheManager main, large, small;
    ASSERT_TRUE(main.createMemoryMapping(true, 64, id));
    ASSERT_TRUE(large.createMemoryMapping(false, 1 << 20, id));
    ASSERT_TRUE(small.createMemoryMapping(false, 16, id));
    LogCapture log;

    main.set("a", valueOfLength(40));
    EXPECT_EQ(valueOfLength(40), small.get("a")) << "reads reach the end of the real region";
    large.set("b", "2");
    EXPECT_EQ("2", main.get("b"));
    large.set("b", valueOfLength(200));
    EXPECT_TRUE(log.contains("ERROR size=") && log.contains(">MaxSize=64."));
    EXPECT_EQ("2", main.get("b"));
}

TEST_F(Cache, RegionWithoutZeroByteOrWithForeignTextDecodesEmpty) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 64, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 64, id));
    main.set("a", "1");
    for (const std::string& junk : {std::string(64, 'x'), "[\"a\",\"1\"]"s}) {
        platform::SharedMemory raw;
        ASSERT_TRUE(raw.open(main.mappingName()));
        std::memset(raw.data(), 0, raw.size());
        std::memcpy(raw.data(), junk.data(), junk.size());
        EXPECT_EQ("", sub.get("a")) << junk;
    }
}

TEST_F(Cache, ValueWithZeroBytesComesBackWhole) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 4096, id));
    const std::string value = "a\0b\0"s;
    main.set("bin", value);
    EXPECT_EQ(value, sub.get("bin"));
    EXPECT_EQ(4u, sub.get("bin").size());
}

TEST_F(Cache, WithoutARegionTheCacheWorksLocally) {
    CCacheManager main, second, orphan;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    main.set("shared", "1");
    {
        LogCapture log;
        EXPECT_FALSE(second.createMemoryMapping(true, 4096, id));
        EXPECT_TRUE(log.contains("CCacheManager::createMemoryMapping"));
        EXPECT_FALSE(orphan.createMemoryMapping(false, 4096, id + 1));
        EXPECT_TRUE(log.has("CCacheManager::createMemoryMapping ---> OpenFileMapping error\n"));
    }
    for (CCacheManager* local : {&second, &orphan}) {
        EXPECT_EQ("", local->get("shared"));
        local->set("mine", "2");
        EXPECT_EQ("2", local->get("mine"));
        local->set("mine", "");
        EXPECT_EQ("", local->get("mine"));
    }
    second.set("mine", "2");
    EXPECT_EQ("", main.get("mine"));
    EXPECT_EQ("1", main.get("shared"));
}

TEST_F(Cache, SubProcessKeepsTheRegionAfterTheMainProcessCloses) {
    CCacheManager main, sub;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    ASSERT_TRUE(sub.createMemoryMapping(false, 4096, id));
    main.set("a", "1");
    main.close();
    EXPECT_EQ("", main.get("a"));
    EXPECT_EQ("1", sub.get("a"));
    sub.set("b", "2");
    EXPECT_EQ("2", sub.get("b"));
    EXPECT_EQ("1", sub.get("a"));
}

// Real processes from here on: children fork before the test starts threads.

TEST_F(Cache, ProcessesSeeEachOthersSetsAndRemovals) {
    CCacheManager main;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    const std::string binary = "x\0y"s;
    main.set("room", "12");
    main.set("bin", binary);

    const int cacheId = id;
    auto reader = ChildProcess::fork([cacheId, binary] {
        CCacheManager sub;
        if (!sub.createMemoryMapping(false, 4096, cacheId)) return 2;
        if (sub.get("room") != "12") return 3;
        if (sub.get("bin") != binary) return 4;
        sub.set("seat", "3");
        return 0;
    });
    ASSERT_TRUE(reader.waitExit(10s));
    ASSERT_TRUE(reader.exited());
    EXPECT_EQ(0, reader.exitCode());
    EXPECT_EQ("3", main.get("seat"));

    main.set("room", "");
    auto checker = ChildProcess::fork([cacheId] {
        CCacheManager sub;
        if (!sub.createMemoryMapping(false, 4096, cacheId)) return 2;
        if (sub.get("room") != "") return 3;
        return sub.get("seat") == "3" ? 0 : 4;
    });
    ASSERT_TRUE(checker.waitExit(10s));
    ASSERT_TRUE(checker.exited());
    EXPECT_EQ(0, checker.exitCode());
}

// Every set rewrites the whole store, so the work grows with the square of
// the keys: a sanitized build, several times slower, sets a fifth of them.
TEST_F(Cache, SixProcessesSettingManyKeysEachLoseNone) {
    constexpr int kProcesses = 6;
    const int keys = testing_support::sanitizedBuild() ? 200 : 1000;
    CCacheManager main;
    ASSERT_TRUE(main.createMemoryMapping(true, 256 * 1024, id));

    const int cacheId = id;
    std::vector<ChildProcess> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(ChildProcess::fork([cacheId, p, keys] {
            CCacheManager sub;
            if (!sub.createMemoryMapping(false, 256 * 1024, cacheId)) return 2;
            for (int k = 0; k < keys; ++k) sub.set("p" + std::to_string(p) + "-" + std::to_string(k), std::to_string(k));
            return 0;
        }));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child.waitExit(60s));
        ASSERT_TRUE(child.exited());
        EXPECT_EQ(0, child.exitCode());
    }

    const auto store = decodeJson2Map(regionText(main));
    EXPECT_EQ(std::size_t(kProcesses * keys), store.size());
    for (int p = 0; p < kProcesses; ++p) {
        for (int k = 0; k < keys; ++k) {
            auto found = store.find("p" + std::to_string(p) + "-" + std::to_string(k));
            ASSERT_NE(store.end(), found) << p << "/" << k;
            EXPECT_EQ(std::to_string(k), found->second);
        }
    }
}

TEST_F(Cache, HolderKilledWhileHoldingTheMutexDoesNotBlockOthers) {
    CCacheManager main;
    ASSERT_TRUE(main.createMemoryMapping(true, 4096, id));
    const std::string mutexName = main.mutexName();

    LinePipe pipe;
    auto holder = ChildProcess::fork([&] {
        pipe.closeReadEnd();
        platform::NamedMutex mutex;
        if (!mutex.open(mutexName) || !mutex.lock()) return 2;
        pipe.writeLine("locked");
        for (;;) pause();  // holds the mutex until killed
    });
    pipe.closeWriteEnd();
    ASSERT_EQ("locked", pipe.readLine(10s).value_or("<nothing>"));

    std::atomic<bool> done{false};
    std::thread writer([&] {
        main.set("after", "kill");
        done = true;
    });
    // The set waits for the holder: proof that both use the same mutex.
    EXPECT_FALSE(testing_support::waitUntil([&] { return done.load(); }, 100ms));
    holder.kill(SIGKILL);
    EXPECT_TRUE(testing_support::waitUntil([&] { return done.load(); }, 10s));
    if (!done) {
        writer.detach();  // keep the process alive long enough to report
        FAIL() << "set stayed blocked after the holder died";
    }
    writer.join();
    ASSERT_TRUE(holder.waitExit(10s));
    EXPECT_EQ(SIGKILL, holder.termSignal());
    EXPECT_EQ("kill", main.get("after"));
}
