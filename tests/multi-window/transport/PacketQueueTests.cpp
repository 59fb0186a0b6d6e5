// Frame layout, frame records and the locked queues.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "src/multi-window/transport/NetworkPacket.h"
#include "support/LogCapture.h"

namespace {

// A header-only frame (body length 0) tagged with `socket`, so queue tests can tell entries apart
// by their socket field alone.
RawDataPtr frameOn(int socket) {
    const PacketHeader header = makePacketHeader(0, CMD_MESSAGE, 0);
    return tagNetWorkRawData::create(socket, &header, sizeof(header));
}

// Pops until pop returns nonzero (empty queue), recording each frame's socket in pop order, or -1
// for a null entry.
std::vector<int> drainSockets(NetWorkPacketList& queue) {
    std::vector<int> sockets;
    RawDataPtr frame;
    while (queue.pop(frame) == 0) sockets.push_back(frame ? frame->socket : -1);
    return sockets;
}

}  // namespace

// The golden bytes pin the header's in-memory layout by comparison with makePacketHeader's output;
// they are then parsed back through a record.
TEST(TransportPacket, HeaderBytesAreTheWireFormat) {
    const unsigned char golden[32] = {7, 0, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    const PacketHeader header = makePacketHeader(7, CMD_LOGIN, 5);
    EXPECT_EQ(0, std::memcmp(golden, &header, sizeof(golden)));

    // A record copies the bytes unchanged and reads the same fields back.
    std::string wire(reinterpret_cast<const char*>(golden), sizeof(golden));
    wire += "hello";
    // The record holds 32 header bytes plus the 5 body bytes, hence length 37. header() reads back
    // the three values passed to makePacketHeader.
    RawDataPtr frame = tagNetWorkRawData::create(0, wire.data(), static_cast<int>(wire.size()));
    ASSERT_TRUE(frame);
    EXPECT_EQ(37, frame->length);
    EXPECT_EQ(wire, std::string(frame->data, 37));
    ASSERT_TRUE(frame->header());
    EXPECT_EQ(7, frame->header()->uId);
    EXPECT_EQ(CMD_LOGIN, frame->header()->nCommand);
    EXPECT_EQ(5u, frame->header()->bodyLength);
    // A frame built for sending knows no peer yet.
    EXPECT_EQ("0.0.0.0", frame->peerIp);
    EXPECT_EQ(0, frame->peerPort);
}

// create returns an empty pointer for a negative length, or for a null pointer with a nonzero
// length. It still accepts a block shorter than a header.
TEST(TransportPacket, RecordsRefuseImpossibleBlocks) {
    EXPECT_FALSE(tagNetWorkRawData::create(1, "x", -1));
    EXPECT_FALSE(tagNetWorkRawData::create(1, nullptr, 32));
    RawDataPtr shortRecord = tagNetWorkRawData::create(1, "abc", 3);
    ASSERT_TRUE(shortRecord);
    EXPECT_EQ(nullptr, shortRecord->header());  // shorter than a header: no header to read
}

// Two cases at the bound. Holding exactly kMaxEntries, one more push keeps everything: kMaxEntries
// + 1 are popped, and nothing is dropped or logged. Holding kMaxEntries + 1, the push first drops
// every held entry, leaving only -7, and logs one line with the batch and running totals.
TEST(TransportQueue, PushEmptiesAQueueHoldingMoreThanTheLimitAndSaysSo) {
    struct Case {
        size_t held;
        size_t expected;
        size_t dropped;
    };
    for (const Case& c : {Case{StoreData<int>::kMaxEntries, StoreData<int>::kMaxEntries + 1, 0},
                          Case{StoreData<int>::kMaxEntries + 1, 1, StoreData<int>::kMaxEntries + 1}}) {
        // This second queue's droppedCount stays 0, showing that the count belongs to the queue
        // that dropped.
        NetWorkMsgList events;  // a named queue, as the transport's are
        StoreData<int> queue("test queue");
        for (size_t i = 0; i < c.held; ++i) queue.push(static_cast<int>(i));
        // Capture starts after the filling pushes, so only lines from the final push are counted.
        testing_support::LogCapture log;
        queue.push(-7);
        size_t count = 0;
        int item = 0;
        int last = 0;
        while (queue.pop(item) == 0) {
            ++count;
            last = item;
        }
        EXPECT_EQ(c.expected, count) << "held " << c.held;
        EXPECT_EQ(-7, last);
        EXPECT_EQ(c.dropped, queue.droppedCount()) << "held " << c.held;
        const std::string line = "test queue: more than 100000 entries waited; " + std::to_string(c.dropped) +
                                 " dropped (" + std::to_string(c.dropped) + " since the start)";
        EXPECT_EQ(c.dropped != 0, log.has(line)) << "held " << c.held;
        EXPECT_EQ(c.dropped != 0, log.lines().size() == 1u);
        EXPECT_EQ(0u, events.droppedCount());
    }
}

// An empty pop returns 1 and must not touch the output, so the 99 survives. Successful pops return
// 0 in push order.
TEST(TransportQueue, PopIsFirstInFirstOutAndLeavesTheOutputAloneWhenEmpty) {
    NetWorkMsgList events;
    tagENVC_NETWORK_MSG out;
    out.socket = 99;
    EXPECT_EQ(1, events.pop(out));
    EXPECT_EQ(99, out.socket);
    for (int s = 1; s <= 3; ++s) {
        tagENVC_NETWORK_MSG event;
        event.socket = s;
        events.push(event);
    }
    for (int s = 1; s <= 3; ++s) {
        ASSERT_EQ(0, events.pop(out));
        EXPECT_EQ(s, out.socket);
    }
    EXPECT_EQ(1, events.pop(out));
}

// Socket 0 clears the whole queue. An unknown socket removes nothing and keeps the order. A socket
// with two entries loses both, while the rest keep their order.
TEST(TransportQueue, RemoveBySocket) {
    struct Case {
        int socket;
        std::vector<int> left;
    };
    for (const Case& c : {Case{0, {}}, Case{42, {1, 2, 1, 3}}, Case{1, {2, 3}}}) {
        NetWorkPacketList queue;
        for (int s : {1, 2, 1, 3}) queue.push(frameOn(s));
        queue.removeBySocket(c.socket);
        EXPECT_EQ(c.left, drainSockets(queue)) << "socket " << c.socket;
    }
}

// Four producers push the unique sockets 1 through 80000. Meanwhile two consumers spin on pop
// until the shared atomic count reaches the total. Each consumer appends only to its own vector,
// so `seen` needs no lock.
TEST(TransportQueue, ConcurrentProducersAndConsumersLoseNothing) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    NetWorkPacketList queue;
    std::atomic<int> taken{0};
    std::vector<std::vector<int>> seen(2);
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i) queue.push(frameOn(p * kPerProducer + i + 1));
        });
    for (int c = 0; c < 2; ++c)
        threads.emplace_back([&, c] {
            RawDataPtr frame;
            while (taken.load() < kProducers * kPerProducer) {
                if (queue.pop(frame) == 0) {
                    seen[c].push_back(frame->socket);
                    ++taken;
                }
            }
        });
    for (auto& t : threads) t.join();
    std::set<int> all(seen[0].begin(), seen[0].end());
    all.insert(seen[1].begin(), seen[1].end());
    // The set's size catches duplicates; the summed sizes catch losses.
    EXPECT_EQ(static_cast<size_t>(kProducers * kPerProducer), all.size());
    EXPECT_EQ(static_cast<size_t>(kProducers * kPerProducer), seen[0].size() + seen[1].size());
    // Each consumer sees each producer's items in the order they were pushed.
    for (const auto& consumer : seen) {
        std::vector<int> lastOf(kProducers, 0);
        for (int socket : consumer) {
            // Producer p pushes sockets p * 20000 + 1 through (p + 1) * 20000, so socket 20001
            // maps to producer 1. lastOf starts at 0 because sockets start at 1.
            const int producer = (socket - 1) / kPerProducer;
            EXPECT_LT(lastOf[producer], socket);
            lastOf[producer] = socket;
        }
    }
}

// A 0x100020-byte request is rounded up to 0x110000. Later, 0xF0000 fits that block and is more
// than half of it (0x88000), so the kept block comes back. 0x10000 is under half, so it gets a new
// block of exactly 0x10000.
TEST(TransportBlockPool, KeepsGivenBlocksForFramesOfAboutTheirSize) {
    FrameBlockPool pool;
    uint32_t size = 0;
    char* block = pool.take(0x100020, &size);  // a 1 MiB frame
    ASSERT_TRUE(block);
    EXPECT_EQ(0x110000u, size);  // whole granules
    std::memset(block, 'x', 0x100020);
    pool.giveBack(block, size);

    // The same block serves the next frame that fits it and needs at least
    // half of it; a small frame gets a block of its own.
    uint32_t smallSize = 0;
    char* small = pool.take(0x10000, &smallSize);
    EXPECT_NE(block, small);
    EXPECT_EQ(0x10000u, smallSize);
    uint32_t again = 0;
    EXPECT_EQ(block, pool.take(0xF0000, &again));
    EXPECT_EQ(size, again);
    pool.giveBack(small, smallSize);

    // What it keeps stays bounded: past the bound a given block is freed.
    const uint32_t large = FrameBlockPool::kKeptBytes / 2 + FrameBlockPool::kGranule;
    uint32_t firstSize = 0, secondSize = 0;
    char* first = pool.take(large, &firstSize);
    char* second = pool.take(large, &secondSize);
    pool.giveBack(block, again);
    pool.giveBack(first, firstSize);
    const size_t kept = size_t(smallSize) + again + firstSize;
    EXPECT_EQ(kept, pool.keptBytes());
    pool.giveBack(second, secondSize);  // over the bound: freed
    EXPECT_EQ(kept, pool.keptBytes());
    uint32_t taken = 0;
    EXPECT_EQ(first, pool.take(large, &taken));
    EXPECT_EQ(kept - firstSize, pool.keptBytes());
    pool.giveBack(first, taken);
}
