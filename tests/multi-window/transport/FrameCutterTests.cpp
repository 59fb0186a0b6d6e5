// Growth of a connection's buffers and cutting received bytes into frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TransportTestSupport.h"
#include "src/multi-window/transport/FrameCutter.h"

using transport_test::frameBytes;
using transport_test::headerBytes;

namespace {

// Collects what cutFrames hands over: each whole frame as a string copy of its bytes, and each
// echo as a copy of exactly kPacketHeaderSize bytes read from the header pointer.
struct Recorder : FrameSink {
    std::vector<std::string> frames;
    std::vector<std::string> echoes;
    void onFrame(const char* bytes, uint32_t length) override { frames.emplace_back(bytes, length); }
    void onEcho(const char* header) override { echoes.emplace_back(header, kPacketHeaderSize); }
};

// Growth step; every expected capacity in the cases below is a whole multiple of it.
constexpr int kStep = 0x200000;

}  // namespace

TEST(TransportBufferGrowth, GrowsInStepsAndStaysBelowTheLimit) {
    struct Case {
        const char* what;
        int capacity;
        int fill;
        int need;
        GrowResult result;
        int capacityAfter;
    };
    // Growth goes to the next multiple of kStep that holds fill + need. With capacity kStep, fill
    // 10 and need 5 * kStep, the total is 5 * kStep + 10, which gives 6 * kStep. A total of twenty
    // steps is refused. A need that would overflow int is also refused, and the capacity stays as
    // it was.
    const Case cases[] = {
        {"room left", kStep, 0, 100, GrowResult::Ok, kStep},
        {"exactly fits", kStep, kStep - 100, 100, GrowResult::Ok, kStep},
        {"one byte left, one needed", kStep, kStep - 1, 1, GrowResult::Ok, kStep},
        {"full, one more", kStep, kStep, 1, GrowResult::Ok, 2 * kStep},
        {"large frame rounds up", kStep, 10, 5 * kStep, GrowResult::Ok, 6 * kStep},
        {"largest buffer", 18 * kStep, 18 * kStep, kStep, GrowResult::Ok, 19 * kStep},
        {"would reach the limit", 19 * kStep, 19 * kStep, 1, GrowResult::TooLarge, 19 * kStep},
        {"huge need does not overflow", kStep, kStep, 0x7FFFFFFF, GrowResult::TooLarge, kStep},
    };
    for (const Case& c : cases) {
        ConnectionBuffer buffer(static_cast<size_t>(c.capacity));
        int capacity = c.capacity;
        EXPECT_EQ(c.result, growBuffer(buffer, capacity, c.fill, c.need)) << c.what;
        EXPECT_EQ(c.capacityAfter, capacity) << c.what;
        // The vector's size must follow the capacity out-parameter, including when growth is
        // refused.
        EXPECT_EQ(static_cast<size_t>(capacity), buffer.size()) << c.what;
    }
}

TEST(TransportFrameCutting, CutsCompleteFramesAndKeepsTheRest) {
    const std::string a = frameBytes(7, CMD_MESSAGE, "first");
    const std::string b = frameBytes(0, CMD_HEARTBEAT, "");
    const std::string echo = headerBytes(0, CMD_ECHO, 0);
    const std::string zeroWithBody = frameBytes(0, CMD_ECHO, "x");
    const std::string partial = frameBytes(1, CMD_MESSAGE, "second").substr(0, 20);

    Recorder sink;
    // The header-only echo goes to onEcho. The empty heartbeat and the echo command carrying a
    // body are ordinary frames. The 20 trailing bytes are fewer than a header, so they stay
    // unconsumed for a later read.
    const std::string stream = a + echo + b + zeroWithBody + partial;
    const CutResult cut = cutFrames(stream.data(), stream.size(), sink);
    EXPECT_EQ(stream.size() - partial.size(), cut.consumed);
    EXPECT_FALSE(cut.tooLarge);
    EXPECT_EQ((std::vector<std::string>{a, b, zeroWithBody}), sink.frames);
    EXPECT_EQ((std::vector<std::string>{echo}), sink.echoes);
}

TEST(TransportFrameCutting, ALargeAnnouncementWaitsOrIsRefused) {
    struct Case {
        uint32_t body;
        bool tooLarge;
    };
    // 32 + 0x27FFFE0 is 0x2800000, twenty kSteps. Only a header and 15 body bytes are present, so
    // nothing is consumed in any case; tooLarge alone tells waiting from refusal.
    const Case cases[] = {
        {0x27FFFE0, false},   // 32 + body is exactly the largest frame: waited for
        {0x27FFFE1, true},    // one byte more: refused
        {0xFFFFFFFF, true},   // would wrap a 32-bit sum
        {0x80000000, true},
    };
    for (const Case& c : cases) {
        Recorder sink;
        const std::string stream = headerBytes(0, CMD_MESSAGE, c.body) + "some body bytes";
        const CutResult cut = cutFrames(stream.data(), stream.size(), sink);
        EXPECT_EQ(0u, cut.consumed) << c.body;
        EXPECT_EQ(c.tooLarge, cut.tooLarge) << c.body;
        EXPECT_TRUE(sink.frames.empty());
    }
}
