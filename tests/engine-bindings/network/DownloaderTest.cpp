// cc.Downloader against a local HTTP server.
#include <fstream>
#include <sstream>

#include "support/LocalHttpServer.h"
#include "NetworkFixture.h"
#include "engine/network/Downloader.h"
#include "support/TempDir.h"

namespace testing_support {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class DownloaderTest : public NetworkTest {
protected:
    // The server routes requests by target: /missing answers 404, /slow trickles its reply so a
    // transfer stays in progress, and any other target answers 100000 'd' bytes, the size the
    // tests check.
    DownloaderTest()
        : server([](const HttpRecord& request) {
              HttpReply reply;
              if (request.target == "/missing") {
                  reply.status = 404;
              } else if (request.target == "/slow") {
                  reply.trickle = true;
              } else {
                  reply.body = std::string(100000, 'd');
              }
              return reply;
          }) {}

    // The engine downloader inside the userdata of the global `name`.
    engine::network::Downloader* downloader(const char* name) {
        // lua_touserdata gives null when the global is not a userdata, which is how
        // HintsComeFromTheLastTableArgument sees a nil result.
        lua_getglobal(host.L(), name);
        auto* result = static_cast<engine::network::Downloader*>(lua_touserdata(host.L(), -1));
        // Pops the fetched global so the helper leaves the Lua stack as it found it.
        lua_pop(host.L(), 1);
        return result;
    }

    LocalHttpServer server;
    TempDir dir;
};

// The defaults are 6 tasks, 45 seconds and ".tmp". With the colon form the class is the first
// argument and the hints table the second; the dot form with one table takes that table as the
// class.
TEST_F(DownloaderTest, HintsComeFromTheLastTableArgument) {
    struct Case {
        const char* creation;
        uint32_t tasks;
        uint32_t timeout;
        const char* suffix;
    } cases[] = {
        {"cc.Downloader.new()", 6, 45, ".tmp"},
        {"cc.Downloader:new()", 6, 45, ".tmp"},
        // With a dot and one table the table is the only argument: defaults.
        {"cc.Downloader.new({countOfMaxProcessingTasks = 2})", 6, 45, ".tmp"},
        {"cc.Downloader:new({timeoutInSeconds = 10})", 6, 10, ".tmp"},
        {"cc.Downloader:new({countOfMaxProcessingTasks = 2, tempFileNameSuffix = '.part'})", 2, 45, ".part"},
    };
    for (const auto& c : cases) {
        host.run(std::string("d = ") + c.creation);
        auto* made = downloader("d");
        ASSERT_NE(made, nullptr) << c.creation;
        EXPECT_EQ(made->getHints().countOfMaxProcessingTasks, c.tasks) << c.creation;
        EXPECT_EQ(made->getHints().timeoutInSeconds, c.timeout) << c.creation;
        EXPECT_EQ(made->getHints().tempFileNameSuffix, c.suffix) << c.creation;
    }
    // tostring names the class instead of printing an address.
    EXPECT_EQ(host.eval("tostring(d)"), "[cc.Downloader]");

    // A non-table first argument is logged, not raised, and the constructor answers nil.
    host.run("bad = cc.Downloader:new(5)");
    EXPECT_EQ(host.eval("bad"), "nil");
    EXPECT_TRUE(host.log().has("cc.Downloader.new: first argument should be table if set"));
}

// The target sits in a subdirectory that does not exist yet. The progress callback gets this
// step's bytes, the total so far and the expected total, so the sum of the steps, the last total
// and the expected size must all be 100000. The temporary file must be gone after success.
TEST_F(DownloaderTest, FileTaskReportsProgressThenSuccess) {
    const std::string target = dir.path() + "/sub/file.bin";
    host.run("received, expected, steps = 0, 0, 0\n"
             "d = cc.Downloader:new()\n"
             "d:setOnTaskProgress(function(task, step, total, all)\n"
             "  steps = steps + step received = total expected = all end)\n"
             "d:setOnFileTaskSuccess(function(task) done = task.identifier .. '|' .. task.storagePath end)\n"
             "task = d:createDownloadFileTask(" + quoted(server.url("/file")) + ", " + quoted(target) + ", 'id7')");
    // The task's identifier and URL are readable right after creation, before any frame runs.
    EXPECT_EQ(host.eval("task.identifier .. '|' .. task.requestURL"), "id7|" + server.url("/file"));
    // Callbacks are delivered on host frames, so the test steps until the success callback has
    // run.
    ASSERT_TRUE(stepUntil("done ~= nil"));
    EXPECT_EQ(host.eval("done"), "id7|" + target);
    EXPECT_EQ(host.eval("received"), "100000");
    EXPECT_EQ(host.eval("steps"), "100000");
    EXPECT_EQ(host.eval("expected"), "100000");
    EXPECT_EQ(readFile(target), std::string(100000, 'd'));
    EXPECT_FALSE(std::ifstream(target + ".tmp").good());
}

// Callbacks set inside a coroutine run after the coroutine is gone.
TEST_F(DownloaderTest, CallbacksSetInACoroutineRunAfterIt) {
    // The coroutine has finished and two collections have run before the task starts, yet the
    // success callback set inside the coroutine still fires.
    host.run("d = cc.Downloader:new()\n"
             "coroutine.wrap(function()\n"
             "  d:setOnFileTaskSuccess(function(task) done = task.identifier end)\n"
             "end)()\n"
             "collectgarbage() collectgarbage()\n"
             "d:createDownloadFileTask(" + quoted(server.url("/file")) + ", " + quoted(dir.path() + "/co.bin") +
             ", 'co')");
    ASSERT_TRUE(stepUntil("done ~= nil"));
    EXPECT_EQ(host.eval("done"), "co");
}

// Given only a URL, a data task has empty identifier and storage path.
TEST_F(DownloaderTest, DataTaskWithOnlyAUrlHasAnEmptyIdentifier) {
    host.run("d = cc.Downloader:new() t = d:createDownloadDataTask(" + quoted(server.url("/data")) + ")");
    EXPECT_EQ(host.eval("t.identifier"), "");
    EXPECT_EQ(host.eval("t.storagePath"), "");
    EXPECT_EQ(host.eval("t.requestURL"), server.url("/data"));
}

// The progress callback raises on every call; each error is logged and the download still writes
// all 100000 bytes.
TEST_F(DownloaderTest, FailingProgressCallbackIsLoggedAndTheDownloadGoesOn) {
    const std::string target = dir.path() + "/file.bin";
    host.run("d = cc.Downloader:new()\n"
             "d:setOnTaskProgress(function() error('progress broke') end)\n"
             "d:setOnFileTaskSuccess(function() done = true end)\n"
             "d:createDownloadFileTask(" + quoted(server.url("/file")) + ", " + quoted(target) + ")");
    ASSERT_TRUE(stepUntil("done"));
    EXPECT_TRUE(host.log().has("cc.Downloader.setOnTaskProgress invoke callback error!"));
    EXPECT_EQ(readFile(target).size(), 100000u);
}

// The target already holds "old". A failed download must leave it untouched and leave no temporary
// file. The error callback gets the task, the code, the internal code (here the HTTP status 404)
// and a text string.
TEST_F(DownloaderTest, ErrorsReachTheErrorCallback) {
    const std::string target = dir.path() + "/kept.bin";
    std::ofstream(target) << "old";
    host.run("d = cc.Downloader:new()\n"
             "d:setOnFileTaskSuccess(function() succeeded = true end)\n"
             "d:setOnTaskError(function(task, code, internal, text)\n"
             "  failure = task.identifier .. ' ' .. code .. ' ' .. internal .. ' ' .. type(text) end)\n"
             "d:createDownloadFileTask(" + quoted(server.url("/missing")) + ", " + quoted(target) + ", 'm')");
    ASSERT_TRUE(stepUntil("failure ~= nil"));
    EXPECT_EQ(host.eval("failure"), "m -3 404 string");
    EXPECT_EQ(host.eval("succeeded"), "nil");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(std::ifstream(target + ".tmp").good());
}

// d is a local of the chunk, so after the chunk only probe is held by a global. The wait makes
// sure both slow transfers are reporting progress before d is collected; calls is then reset, and
// 0.1 seconds of frames must add nothing.
TEST_F(DownloaderTest, CollectedDownloaderCallsNothing) {
    host.run("calls = 0\n"
             "local d = cc.Downloader:new()\n"
             "d:setOnTaskProgress(function() calls = calls + 1 end)\n"
             "d:setOnTaskError(function() calls = calls + 1 end)\n"
             "d:createDownloadDataTask(" + quoted(server.url("/slow")) + ")\n"
             "probe = cc.Downloader:new()\n"
             "probe:setOnTaskProgress(function() probeCalls = true end)\n"
             "probe:createDownloadDataTask(" + quoted(server.url("/slow")) + ")");
    ASSERT_TRUE(stepUntil("probeCalls and calls > 0"));
    // Collecting stops its transfer at once and drops what is still queued.
    host.run("collectgarbage() collectgarbage() calls = 0");
    stepFor(0.1);
    EXPECT_EQ(host.eval("calls"), "0");
}

// The collector is a method scripts can call: a second destroy is harmless
// and a destroyed downloader refuses its methods.
TEST_F(DownloaderTest, CollectorCalledByTheScriptDestroysOnce) {
    // Calling __gc a second time must not raise. After destruction, creating a task raises an
    // error mentioning "destroyed", tostring still works, and the real collection at the end must
    // not destroy the downloader again.
    host.run("d = cc.Downloader:new()\n"
             "d:__gc()\n"
             "again = pcall(d.__gc, d)\n"
             "used, message = pcall(d.createDownloadDataTask, d, 'http://127.0.0.1:1/')\n"
             "named = tostring(d)\n"
             "d = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(host.eval("again"), "true");
    EXPECT_EQ(host.eval("used"), "false");
    EXPECT_NE(host.eval("message").find("destroyed"), std::string::npos);
    EXPECT_EQ(host.eval("named"), "[cc.Downloader]");
}

// A container element of the wrong type read inside a downloader callback
// (no stack call runs then) is skipped; the callback and the host go on.
TEST_F(DownloaderTest, ElementOfTheWrongTypeInACallbackIsSkipped) {
    // The error callback for /missing creates a WebSocket whose protocol list holds a table among
    // the strings; the bad element is logged and skipped, and the socket is still created.
    host.run("d = cc.Downloader:new()\n"
             "d:setOnTaskError(function()\n"
             "  local ws = cc.WebSocket:create('ws://127.0.0.1:1/', {'a', {}, 'b'})\n"
             "  failure = tolua.type(ws)\n"
             "end)\n"
             "d:createDownloadDataTask(" + quoted(server.url("/missing")) + ")");
    ASSERT_TRUE(stepUntil("failure ~= nil"));
    EXPECT_EQ(host.eval("failure"), "cc.WebSocket");
    EXPECT_TRUE(host.log().has("Assert failed: string type is needed"));
}

// Missing or extra arguments are logged, not raised, and the task creators then answer nil. A
// non-function callback (5) and a wrong self, on the other hand, raise errors.
TEST_F(DownloaderTest, ParameterErrorsAreLoggedOrRaised) {
    host.run("d = cc.Downloader:new()\n"
             "a = d:createDownloadDataTask()\n"
             "b = d:createDownloadFileTask('http://127.0.0.1/')\n"
             "d:setOnFileTaskSuccess()\n"
             "d:setOnTaskProgress(function() end, 1)\n"
             "d:setOnTaskError()");
    EXPECT_EQ(host.eval("a"), "nil");
    EXPECT_EQ(host.eval("b"), "nil");
    for (const char* line : {"cc.Downloader.createDownloadDataTask parameter error",
                             "cc.Downloader.createDownloadFileTask parameter error!",
                             "cc.Downloader.setOnFileTaskSuccess parameter error!",
                             "cc.Downloader.setOnTaskProgress parameter error!",
                             "cc.Downloader.setOnTaskError parameter error!"}) {
        EXPECT_TRUE(host.log().has(line)) << line;
    }
    EXPECT_NE(host.runExpectingError("d:setOnTaskError(5)").find("should be a function"), std::string::npos);
    EXPECT_NE(host.runExpectingError("d.createDownloadDataTask({}, 'http://x/')").find("`Downloader' expected"),
              std::string::npos);
}

}  // namespace
}  // namespace testing_support
