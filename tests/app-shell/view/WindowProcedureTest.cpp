/*
 * Tests the window-procedure registry. Messages sent to a registered window id reach its
 * procedure, and setWindowProc swaps in a new procedure and returns the old one for chaining. Drop
 * records answer path queries, and log lines can be forwarded to a window as WM_COPYDATA records.
 * Every procedure logs what it receives through record into the mutex-guarded g_received, and
 * takeReceived empties it, so each check sees only messages since the last take. The fixture
 * registers kWindow with firstProc before each test and unregisters it afterwards.
 */
#include "engine/view/WindowProcedure.h"

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace {

using engine::NativeWindow;

// One delivered message; proc is 1, 2 or 3 for firstProc, secondProc or loggingProc.
struct Received {
    int proc;
    unsigned message;
    uintptr_t wParam;
    std::string text;  // the text of a copy-data record
};

// Guards g_received, which record fills and takeReceived swaps out.
std::mutex g_mutex;
std::vector<Received> g_received;

void record(int proc, unsigned message, uintptr_t wParam, intptr_t lParam) {
    std::string text;
    if (message == engine::WM_COPYDATA && lParam) {
        auto* data = reinterpret_cast<const engine::CopyData*>(lParam);
        text = std::to_string(data->dwData) + ":" + static_cast<const char*>(data->lpData);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.push_back({proc, message, wParam, text});
}

intptr_t firstProc(NativeWindow, unsigned message, uintptr_t wParam, intptr_t lParam) {
    record(1, message, wParam, lParam);
    // 11 is a marker that the chain test adds to.
    return 11;
}

engine::WindowProc g_savedBySecond = nullptr;
intptr_t secondProc(NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    record(2, message, wParam, lParam);
    // Calls the saved procedure and adds 100, so with firstProc beneath it the send returns 11 +
    // 100 = 111 and both procedures record.
    return engine::callWindowProc(g_savedBySecond, window, message, wParam, lParam) + 100;
}

// A procedure that logs while it handles a line: must not recurse.
intptr_t loggingProc(NativeWindow, unsigned message, uintptr_t wParam, intptr_t lParam) {
    record(3, message, wParam, lParam);
    engine::log("logged by the procedure");
    return 0;
}

std::vector<Received> takeReceived() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Received> out;
    out.swap(g_received);
    return out;
}

class WindowProcedureTest : public ::testing::Test {
protected:
    static constexpr NativeWindow kWindow = 0x5001;
    void SetUp() override {
        // Discards records left by an earlier test.
        takeReceived();
        engine::registerWindow(kWindow, firstProc);
    }
    void TearDown() override {
        engine::forwardLogToWindow(0);
        engine::unregisterWindow(kWindow);
    }
};

TEST_F(WindowProcedureTest, InstalledProcedureChainsToThePreviousOne) {
    EXPECT_EQ(engine::sendWindowMessage(kWindow, engine::WM_KEYDOWN, engine::VK_F5, 0), 11);
    g_savedBySecond = engine::setWindowProc(kWindow, secondProc);
    // The previous procedure is returned, and secondProc chains to it.
    EXPECT_EQ(g_savedBySecond, &firstProc);
    EXPECT_EQ(engine::sendWindowMessage(kWindow, engine::WM_KEYDOWN, engine::VK_F5, 0), 111);

    std::vector<Received> got = takeReceived();
    // Three records: firstProc alone for the first send, then secondProc and firstProc beneath it
    // for the second.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].proc, 1);
    EXPECT_EQ(got[1].proc, 2);
    EXPECT_EQ(got[2].proc, 1);
    // VK_F5 reaches the inner procedure unchanged as wParam 0x74.
    EXPECT_EQ(got[2].wParam, 0x74u);

    // Unknown windows: nothing installed, nothing delivered.
    EXPECT_EQ(engine::setWindowProc(0x9999, secondProc), nullptr);
    EXPECT_EQ(engine::sendWindowMessage(0x9999, engine::WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(takeReceived().empty());
}

TEST_F(WindowProcedureTest, DroppedFilesAreQueriedLikeTheDesktopApi) {
    engine::DropFiles drop;
    drop.paths = {"/data/first folder", "/data/second"};
    // Index 0xFFFFFFFF asks for the count of paths, here 2; a null buffer with index 0 returns the
    // length of "/data/first folder", 18, without copying.
    EXPECT_EQ(engine::dragQueryFile(&drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(engine::dragQueryFile(&drop, 0, nullptr, 0), 18u);
    char small[6];
    // A 6-byte buffer receives the first 5 characters plus a terminator, "/data", while the full
    // length 12 of "/data/second" is still returned.
    EXPECT_EQ(engine::dragQueryFile(&drop, 1, small, sizeof small), 12u);
    EXPECT_STREQ(small, "/data");
    // An index past the last path, or a null drop, gives 0.
    EXPECT_EQ(engine::dragQueryFile(&drop, 2, small, sizeof small), 0u);
    EXPECT_EQ(engine::dragQueryFile(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);

    // A window refuses files until dragAcceptFiles turns them on.
    EXPECT_FALSE(engine::isAcceptingFiles(kWindow));
    engine::dragAcceptFiles(kWindow, true);
    EXPECT_TRUE(engine::isAcceptingFiles(kWindow));
}

TEST_F(WindowProcedureTest, LogLinesReachTheWindowOnTheEngineThreadOnly) {
    testing_support::LogCapture capture;
    engine::forwardLogToWindow(kWindow);

    engine::log("line %d", 1);
    std::vector<Received> got = takeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, engine::WM_COPYDATA);
    // On the test's own thread the line is delivered during the log call, with dwData 1.
    EXPECT_EQ(got[0].text, "1:line 1");

    // A line logged on another thread is only queued; drainWindowLog on the engine thread delivers
    // it.
    std::thread other([] { engine::log("from another thread"); });
    other.join();
    EXPECT_TRUE(takeReceived().empty());  // waits for the engine thread
    engine::drainWindowLog();
    got = takeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "1:from another thread");

    // Queued lines come before the engine thread's next one.
    std::thread again([] { engine::log("queued"); });
    again.join();
    // The engine thread's next log first flushes the queue, so "queued" precedes "next".
    engine::log("next");
    got = takeReceived();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "1:queued");
    EXPECT_EQ(got[1].text, "1:next");

    // Every line still reaches the sink installed before.
    EXPECT_TRUE(capture.has("line 1"));
    EXPECT_TRUE(capture.has("from another thread"));

    // A procedure that logs does not feed itself.
    engine::setWindowProc(kWindow, loggingProc);
    // loggingProc logs while handling "outer"; that inner line reaches the capture sink but is not
    // forwarded again, so only one record arrives.
    engine::log("outer");
    got = takeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "1:outer");
    EXPECT_TRUE(capture.has("logged by the procedure"));

    // Another window closing leaves the forwarding alone; this one's ends it.
    engine::setWindowProc(kWindow, firstProc);
    // Stopping for an unrelated window id leaves forwarding on.
    engine::stopLogForwarding(0x7777);
    engine::log("still");
    EXPECT_EQ(takeReceived().size(), 1u);
    // Stopping for kWindow ends forwarding; later lines still reach the capture sink.
    engine::stopLogForwarding(kWindow);
    engine::log("after");
    EXPECT_TRUE(takeReceived().empty());
    EXPECT_TRUE(capture.has("after"));
}

}  // namespace
