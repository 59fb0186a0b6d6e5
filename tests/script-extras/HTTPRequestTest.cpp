// cc.HTTPRequest against a local server: events, results, bodies, headers,
// cookies, forms, cancelling, failures, time-outs and the request's lifetime.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "ExtrasFixture.h"
#include "support/LocalHttpServer.h"
#include "src/script-extras/http/HTTPRequest.h"
#include "support/TempDir.h"

using testing_support::HttpRecord;
using testing_support::HttpReply;
using testing_support::LocalHttpServer;

namespace {

// Answers by target: /hello has a header and a 5-byte body with a zero byte in it, /redirect sends
// 302 to /hello, /cookie sets a session cookie, /stall and /trickle set the flags the tests use
// for time-outs and progress, /echo returns "ok", and other targets get 404.
HttpReply route(const HttpRecord& request) {
    HttpReply reply;
    if (request.target == "/hello") {
        reply.headers.push_back({"X-Test", "yes"});
        // The length argument keeps the zero byte; the literal alone would give only "ab".
        reply.body = std::string("ab\0cd", 5);
    } else if (request.target == "/redirect") {
        reply.status = 302;
        reply.headers.push_back({"Location", "/hello"});
    } else if (request.target == "/cookie") {
        reply.headers.push_back({"Set-Cookie", "session=abc; Path=/"});
        reply.body = "ok";
    } else if (request.target == "/stall") {
        reply.stall = true;
    } else if (request.target == "/trickle") {
        reply.trickle = true;
    } else if (request.target == "/echo") {
        reply.body = "ok";
    } else {
        reply.status = 404;
    }
    return reply;
}

// A listener factory: record('name') returns a listener that keeps what it
// saw in the global table `name` (event names, the final event's results).
const char* kRecorder = R"(
function record(name)
    local log = {names = {}}
    _G[name] = log
    return function(e)
        log.names[#log.names + 1] = e.name
        if e.name == 'progress' then
            log.progress = e
            log.progressIsSelf = e.request == log.self
            return
        end
        local r = e.request
        log.final = e.name
        log.request = r
        log.state = r:getState()
        if log.state == cc.kCCHTTPRequestStateCompleted then
            log.status = r:getResponseStatusCode()
            log.text = r:getResponseString()
            log.data = r:getResponseData()
            log.length = r:getResponseDataLength()
            log.cookies = r:getCookieString()
            if log.savePath then log.saved = r:saveResponseData(log.savePath) end
        end
        log.headers = r:getResponseHeadersString()
        log.code = r:getErrorCode()
        log.message = r:getErrorMessage()
    end
end
-- The events as one text, each run of "progress" folded into one "p".
function eventText(log)
    local folded = {}
    for _, name in ipairs(log.names) do
        local short = name == 'progress' and 'p' or name
        if folded[#folded] ~= short then folded[#folded + 1] = short end
    end
    return table.concat(folded, ',')
end
)";

// SetUp loads the recorder and the server's base URL into Lua; TearDown keeps stepping frames
// until every request has been removed.
class HTTPRequestTest : public ScriptExtrasTest {
protected:
    void SetUp() override {
        // Registers the extras first, so cc.* exists when the tests call record().
        ScriptExtrasTest::SetUp();
        host.run(kRecorder);
        // The base URL has no path, so scripts append '/hello' and the like.
        host.run("URL = '" + server.url("") + "'");
    }

    // Every request lets itself go once its worker is done; the frames that
    // take them must run before the host goes.
    void TearDown() override {
        // Counts the log lines that contain part, each line once.
        auto count = [this](const std::string& part) {
            int n = 0;
            for (const auto& line : host.log().lines()) n += line.find(part) != std::string::npos;
            return n;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Each creation logs one line and each removal one more, so equal counts mean no request
        // is left; the wait is up to 5 s and is not scaled.
        while (count("] - request removed") < count("] - create request with url: ") &&
               std::chrono::steady_clock::now() < end) {
            host.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A request still alive when the frames stop fails the test here.
        EXPECT_EQ(count("] - request removed"), count("] - create request with url: "));
    }

    // A free loopback port that nobody listens on.
    static int closedPort() {
        // Binding to port 0 lets the kernel pick a free loopback port; getsockname reads it back,
        // and closing the socket leaves the port with no listener, so a connect to it is refused.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    LocalHttpServer server{route};
    testing_support::TempDir dir;
};

}  // namespace

TEST_F(HTTPRequestTest, GetRunsToOneCompletedEventWithTheWholeResponse) {
    // savePath is set before start so the completed handler can save the body; L.self lets
    // progress events check that they carry this request.
    ASSERT_TRUE(host.run(R"(
        local listener = record('L')
        L.savePath = ')" + dir.file("saved.bin") + R"('
        req = cc.HTTPRequest:createWithUrl(listener, URL .. '/redirect')
        L.self = req
        started = req:start()
        stateAfterStart = req:getState()
        -- The running transfer keeps its URL; the request notes the new one.
        req:setRequestUrl(URL .. '/elsewhere')
    )"));
    EXPECT_EQ(host.eval("started"), "true");
    // The states seen in these tests: 2 right after start, 3 in a completed event, 5 after a
    // failure, and 4 for cancelled.
    EXPECT_EQ(host.eval("stateAfterStart"), "2");
    // getRequestUrl gives the new URL, while the server still sees only /redirect and /hello (two
    // requests below).
    EXPECT_EQ(host.eval("req:getRequestUrl()"), server.url("/elsewhere"));
    // ASSERT, so a missing final event does not leave every later check reading nil.
    ASSERT_TRUE(stepUntil("L.final ~= nil"));

    // Zero or more progress events, then exactly one final one.
    EXPECT_EQ(host.eval("eventText(L) == 'completed' or eventText(L) == 'p,completed'"), "true")
        << host.eval("eventText(L)");
    EXPECT_EQ(host.eval("L.request == req"), "true");
    EXPECT_EQ(host.eval("L.state"), "3");
    EXPECT_EQ(host.eval("L.status"), "200");
    // The body holds a zero byte: the string stops there, the data does not.
    EXPECT_EQ(host.eval("L.text"), "ab");
    EXPECT_EQ(host.eval("L.data == 'ab\\0cd'"), "true");
    EXPECT_EQ(host.eval("L.length"), "5");
    // saveResponseData returns the number of bytes written, 5, and the file holds the zero byte
    // too.
    EXPECT_EQ(host.eval("L.saved"), "5");
    EXPECT_EQ(testing_support::readFile(dir.file("saved.bin")), std::string("ab\0cd", 5));
    EXPECT_EQ(host.eval("L.code"), "0");
    EXPECT_EQ(host.eval("L.message"), "");
    // Redirects are followed; every header line is kept with its line end.
    EXPECT_EQ(host.eval("L.headers:find('HTTP/1.1 302 Found\\r\\n', 1, true) ~= nil"), "true");
    EXPECT_EQ(host.eval("L.headers:find('X-Test: yes\\r\\n', 1, true) ~= nil"), "true");

    // The 302 and the followed /hello arrive as two requests, in that order.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/redirect");
    EXPECT_EQ(requests[0].header("user-agent"), "libcurl");
    EXPECT_EQ(requests[1].target, "/hello");

    // Once the worker is done the request lets itself go.
    ASSERT_TRUE(stepUntil("tolua.isnull(req)"));
    EXPECT_TRUE(host.log().contains("] - request removed"));
}

// A script that releases a running request (right after start, or in its
// last event) takes the request's own reference away: what the request
// scheduled on itself must go with it, and frames go on.
TEST_F(HTTPRequestTest, ARunningRequestReleasedByTheScriptLeavesNothingScheduled) {
    // first is released right after start; second releases itself in its completed event. Neither
    // may leave anything scheduled on itself.
    ASSERT_TRUE(host.run(R"(
        first = cc.HTTPRequest:createWithUrl(record('F'), URL .. '/hello')
        first:start()
        first:release()
        second = cc.HTTPRequest:createWithUrl(function(event)
            if event.name == 'completed' then event.request:release() lastEvent = true end
        end, URL .. '/hello')
        second:start()
    )"));
    ASSERT_TRUE(stepUntil("tolua.isnull(first) and lastEvent"));
    // Thirty more frames would run anything the freed requests had scheduled; they must pass
    // without trouble.
    for (int i = 0; i < 30; ++i) host.step();
    EXPECT_EQ(host.eval("tolua.isnull(second)"), "true");
}

// The log line of a new request names where it goes, not the query or the
// user name and password that may come with it.
TEST_F(HTTPRequestTest, CreationLogLeavesTheQueryAndCredentialsOut) {
    // gsub puts a user name and password after the scheme, and a query and fragment follow the
    // path; the log must keep only scheme, host, port and path.
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('Q'), "
                         "URL:gsub('://', '://alice:pw-secret@') .. '/hello?token=secret#part')"));
    EXPECT_FALSE(host.log().contains("secret"));
    EXPECT_FALSE(host.log().contains("alice"));
    EXPECT_TRUE(host.log().contains("create request with url: " + server.url("/hello")));
}

// retain keeps the request alive past its end, so the test can still call getState after
// cancelling; the release at the end balances it.
TEST_F(HTTPRequestTest, ProgressEventsComeOncePerFrameWhileTheTransferRuns) {
    ASSERT_TRUE(host.run(R"(
        req = cc.HTTPRequest:createWithUrl(record('L'), URL .. '/trickle')
        L.self = req
        req:retain()
        req:start()
    )"));
    // Waits for at least three events and a progress event with a known download size; /trickle
    // reports 1 << 20 = 1048576 bytes in all.
    ASSERT_TRUE(stepUntil("#L.names >= 3 and L.progress.dltotal > 0"));
    EXPECT_EQ(host.eval("L.progress.name"), "progress");
    EXPECT_EQ(host.eval("L.progress.total"), std::to_string(1 << 20));
    EXPECT_EQ(host.eval("L.progressIsSelf"), "true");
    // Frames and events go together: one more frame, one more event.
    const std::string before = host.eval("#L.names");
    // One frame while the transfer runs adds exactly one event.
    host.step(1);
    EXPECT_EQ(host.eval("#L.names"), std::to_string(std::stoi(before) + 1));
    // While the worker runs, results are not handed out.
    EXPECT_EQ(host.eval("req:getResponseHeadersString()"), "");
    EXPECT_EQ(host.eval("req:getErrorCode()"), "0");
    // Cancels the transfer and waits for Failed, so no worker is still running at the final
    // release.
    host.run("req:cancel()");
    ASSERT_TRUE(stepUntil("L.final ~= nil and req:getState() == cc.kCCHTTPRequestStateFailed"));
    host.run("req:release()");
}

// The listener cancels on its first progress event; the request must then give exactly one
// cancelled event and no more.
TEST_F(HTTPRequestTest, CancellingARunningTransferGivesOneCancelledEventAndThenFailed) {
    ASSERT_TRUE(host.run(R"(
        local inner = record('L')
        req = cc.HTTPRequest:createWithUrl(function(e)
            inner(e)
            if e.name == 'progress' then e.request:cancel() end
        end, URL .. '/trickle')
        req:retain()
        req:start()
    )"));
    ASSERT_TRUE(stepUntil("L.final ~= nil"));
    EXPECT_EQ(host.eval("L.final"), "cancelled");
    // Cancelled, or already Failed when the worker ended before the poll.
    EXPECT_EQ(host.eval("L.state == 4 or L.state == 5"), "true");
    // The aborted transfer ends with a libcurl error.
    ASSERT_TRUE(stepUntil("req:getState() == cc.kCCHTTPRequestStateFailed"));
    // The aborted transfer's error code is libcurl's CURLE_ABORTED_BY_CALLBACK.
    EXPECT_EQ(host.eval("req:getErrorCode()"), std::to_string(CURLE_ABORTED_BY_CALLBACK));
    // Five more frames must add no events: the text stays one progress run and one cancelled
    // event.
    host.step(5);
    EXPECT_EQ(host.eval("eventText(L)"), "p,cancelled");
    host.run("req:release()");
    // Once Failed, the request has let go of its own reference, so releasing the script's retain
    // frees it at once, with no frame between.
    EXPECT_EQ(host.eval("tolua.isnull(req)"), "true");
}

// make() sends GET with no body or content type; make(1), or make(0) with POST values or data,
// sends POST as form data.
TEST_F(HTTPRequestTest, PostBodiesFollowTheValuesAndTheRawData) {
    const struct {
        const char* setup;  // makes `req` with make(method)
        const char* method;
        std::string body;
        const char* contentType;
    } cases[] = {
        {"req = make()", "GET", "", ""},
        {"req = make(1)", "POST", "", "application/x-www-form-urlencoded"},
        // Sorted by key, percent-encoded, each pair followed by "&"; the
        // second value of a key wins.
        {"req = make(0) req:addPOSTValue('b', '2 3') req:addPOSTValue('a', 'x&y') req:addPOSTValue('b', '4')",
         "POST", "a=x%26y&b=4&", "application/x-www-form-urlencoded"},
        {"req = make(0) req:setPOSTData('raw\\0data')", "POST", std::string("raw\0data", 8),
         "application/x-www-form-urlencoded"},
        // An empty body drops the values and keeps the older raw body.
        {"req = make(1) req:setPOSTData('raw') req:addPOSTValue('k', 'v') req:setPOSTData('')", "POST", "raw",
         "application/x-www-form-urlencoded"},
        // Values after a longer raw body send exactly the values.
        {"req = make(1) req:setPOSTData('a much longer raw body') req:addPOSTValue('k', 'v')", "POST", "k=v&",
         "application/x-www-form-urlencoded"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case records into its own table (P0, P1, ...), so an event from an earlier request
        // cannot pass for this one.
        const std::string log = "P" + std::to_string(index++);
        // make is redefined for each case so its listener writes to that case's table.
        host.run("function make(method) return cc.HTTPRequest:createWithUrl(record('" + log +
                 "'), URL .. '/echo', method) end");
        ASSERT_TRUE(host.run(std::string(c.setup) + " req:start()")) << c.setup;
        ASSERT_TRUE(stepUntil(log + ".final ~= nil")) << c.setup;
        EXPECT_EQ(host.eval(log + ".final"), "completed") << c.setup;
        // The cases run one after another, each waiting for its final event, so back() is this
        // case's request.
        const HttpRecord seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method) << c.setup;
        EXPECT_EQ(seen.body, c.body) << c.setup;
        EXPECT_EQ(seen.header("content-type"), c.contentType) << c.setup;
    }
}

// Accept-encoding kinds 0, 1 and 2 send identity, gzip and deflate; kind 7, which matches none of
// them, sends identity.
TEST_F(HTTPRequestTest, HeadersCookiesAndAcceptedEncodingReachTheServer) {
    const struct {
        int kind;
        const char* encoding;
    } encodings[] = {{0, "identity"}, {1, "gzip"}, {2, "deflate"}, {7, "identity"}};
    int index = 0;
    for (const auto& e : encodings) {
        const std::string log = "H" + std::to_string(index++);
        ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('" + log + "'), URL .. '/cookie')"
                             " req:addRequestHeader('X-First: 1') req:addRequestHeader('X-Second: 2')"
                             " req:setCookieString('client=xyz') req:setAcceptEncoding(" +
                             std::to_string(e.kind) + ") req:start()"));
        ASSERT_TRUE(stepUntil(log + ".final ~= nil"));
        const HttpRecord seen = server.requests().back();
        EXPECT_EQ(seen.header("accept-encoding"), e.encoding) << e.kind;
        EXPECT_EQ(seen.header("x-first"), "1");
        EXPECT_EQ(seen.header("x-second"), "2");
        EXPECT_EQ(seen.header("cookie"), "client=xyz");
        // The server's cookie comes back in libcurl's cookie-file lines.
        EXPECT_EQ(host.eval(log + ".cookies:find('\\tsession\\tabc\\n', 1, true) ~= nil"), "true")
            << host.eval(log + ".cookies");
    }
}

// A header line with a line break would put a header of the script's making
// (or a second request) on the wire: it is refused with a log line.
TEST_F(HTTPRequestTest, HeaderLinesWithLineBreaksAreRefused) {
    // Two lines with a break, one with CR LF and one with LF alone, and one plain line. Each
    // refused line is dropped whole, so neither X-First nor X-Injected reaches the server; X-Third
    // does.
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('B'), URL .. '/cookie')"
                         " req:addRequestHeader('X-First: 1\\r\\nX-Injected: yes')"
                         " req:addRequestHeader('X-Second: 2\\nX-Injected: yes')"
                         " req:addRequestHeader('X-Third: 3') req:start()"));
    ASSERT_TRUE(stepUntil("B.final ~= nil"));
    const HttpRecord seen = server.requests().back();
    EXPECT_EQ(seen.header("x-injected"), "");
    EXPECT_EQ(seen.header("x-first"), "");
    EXPECT_EQ(seen.header("x-third"), "3");
    EXPECT_TRUE(host.log().contains("HTTPRequest::addRequestHeader() - a header line holds a line break"));
}

TEST_F(HTTPRequestTest, FormPartsAreSentAsMultipartAndAMissingFileFails) {
    const std::string upload = dir.write("upload.txt", "file content here");
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('F'), URL .. '/echo', 1)"
                         " req:addFormContents('field', 'value') req:addFormFile('upload', '" +
                         upload + "', 'text/plain') req:addFormFile('other', '" + upload + "') req:start()"));
    ASSERT_TRUE(stepUntil("F.final ~= nil"));
    EXPECT_EQ(host.eval("F.final"), "completed");
    const HttpRecord seen = server.requests().back();
    EXPECT_EQ(seen.method, "POST");
    // rfind at position 0 tests for a prefix: the content type must begin with the multipart
    // boundary text.
    EXPECT_EQ(seen.header("content-type").rfind("multipart/form-data; boundary=", 0), 0u) << seen.header("content-type");
    // A file part given no type goes out as application/octet-stream.
    for (const char* part : {"name=\"field\"\r\n\r\nvalue\r\n", "name=\"upload\"; filename=\"upload.txt\"",
                             "Content-Type: text/plain\r\n\r\nfile content here",
                             "Content-Type: application/octet-stream\r\n\r\nfile content here"}) {
        EXPECT_NE(seen.body.find(part), std::string::npos) << part << "\n" << seen.body;
    }

    const size_t before = server.requests().size();
    // A form file that does not exist fails with CURLE_READ_ERROR, and the request never reaches
    // the server, so the count stays as it was.
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('M'), URL .. '/echo', 1)"
                         " req:addFormFile('upload', '" + dir.file("missing.txt") + "') req:start()"));
    ASSERT_TRUE(stepUntil("M.final ~= nil"));
    EXPECT_EQ(host.eval("M.final"), "failed");
    EXPECT_EQ(host.eval("M.code"), std::to_string(CURLE_READ_ERROR));
    EXPECT_EQ(server.requests().size(), before);
}

// Two failures: a refused connect to a port with no listener, and a stalled reply with a 1-second
// time-out. Both end in Failed (state 5) with libcurl's code and its text.
TEST_F(HTTPRequestTest, TransferErrorsEndInFailedWithLibcurlsCodeAndText) {
    const struct {
        std::string url;
        const char* setup;
        CURLcode code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", "", CURLE_COULDNT_CONNECT},
        {server.url("/stall"), "req:setTimeout(1)", CURLE_OPERATION_TIMEDOUT},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string log = "E" + std::to_string(index++);
        // Each case builds its request from a full URL of its own, not from URL, and adds its
        // setup calls before start.
        ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('" + log + "'), '" + c.url + "') " +
                             c.setup + " req:start()"));
        ASSERT_TRUE(stepUntil(log + ".final ~= nil")) << c.url;
        EXPECT_EQ(host.eval(log + ".final"), "failed") << c.url;
        EXPECT_EQ(host.eval(log + ".state"), "5");
        EXPECT_EQ(host.eval(log + ".code"), std::to_string(c.code)) << c.url;
        EXPECT_EQ(host.eval(log + ".message"), curl_easy_strerror(c.code));
    }
}

// With no setTimeout, a stalled request fails after about 10 s; 9.5 to 15 s is allowed, and the 20
// s wait is stretched in sanitized builds.
TEST_F(HTTPRequestTest, ANewRequestTimesOutAfterTenSeconds) {
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('T'), URL .. '/stall') req:start()"));
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil("T.final ~= nil", std::chrono::seconds(20)));
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(host.eval("T.code"), std::to_string(CURLE_OPERATION_TIMEDOUT));
    EXPECT_GE(waited, std::chrono::milliseconds(9500));
    EXPECT_LT(waited, std::chrono::seconds(15));
}

TEST_F(HTTPRequestTest, ARequestWithoutListenerRunsAndIsReleased) {
    // Built from C++ with no listener and method 0; it must still run and let itself go on a
    // frame.
    auto* request = engine::extra::HTTPRequest::createWithUrl(0, server.url("/hello").c_str(), 0);
    const unsigned int id = request->getRequestId();
    EXPECT_TRUE(host.log().contains("] - create request with url: " + server.url("/hello")));
    ASSERT_TRUE(request->start());
    char removed[64];
    // The id is logged as four hex digits, so id 5 gives "HTTPRequest[0x0005] - request removed".
    std::snprintf(removed, sizeof removed, "HTTPRequest[0x%04x] - request removed", id);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!host.log().has(removed) && std::chrono::steady_clock::now() < end) host.step(1);
    EXPECT_TRUE(host.log().has(removed));
    EXPECT_EQ(server.requests().size(), 1u);
}

// While a stalled request runs, setup calls must report "not idle" and result calls "not
// completed". retain keeps it alive until the release at the end.
TEST_F(HTTPRequestTest, SetupAfterStartAndResultsBeforeTheEndRaiseInScripts) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"req:addRequestHeader('X-Late: 1')", "HTTPRequest::addRequestHeader() - request not idle"},
        {"req:addPOSTValue('k', 'v')", "HTTPRequest::addPOSTValue() - request not idle"},
        {"req:setPOSTData('late')", "HTTPRequest::setPOSTData() - request not idle"},
        {"req:addFormContents('k', 'v')", "HTTPRequest::addFormContents() - request not idle"},
        {"req:setCookieString('k=v')", "HTTPRequest::setCookieString() - request not idle"},
        {"req:setAcceptEncoding(1)", "HTTPRequest::setAcceptEncoding() - request not idle"},
        {"req:setTimeout(1)", "HTTPRequest::setTimeout() - request not idle"},
        {"req:start()", "HTTPRequest::start() - request not idle"},
        {"req:getResponseString()", "HTTPRequest::getResponseString() - request not completed"},
        {"req:getResponseData()", "HTTPRequest::getResponseDataLua() - request not completed"},
        {"req:getResponseStatusCode()", "Request not completed"},
        {"req:saveResponseData('x')", "HTTPRequest::saveResponseData() - request not completed"},
    };
    host.run("req = cc.HTTPRequest:createWithUrl(record('S'), URL .. '/stall') req:retain() req:start()");
    for (const auto& c : cases) {
        // runScript goes through the script engine, where a failed precondition raises; pcall
        // catches it, leaving ok false and the message in err.
        runScript(std::string("ok, err = pcall(function() ") + c.call + " end)");
        EXPECT_EQ(host.eval("ok"), "false") << c.call;
        EXPECT_NE(host.eval("err").find(c.message), std::string::npos) << c.call << ": " << host.eval("err");
    }
    // Outside a script call the failure is logged, and the request is not changed.
    host.run("lateStart = req:start() req:addRequestHeader('X-Late: 1')");
    EXPECT_EQ(host.eval("lateStart"), "false");
    EXPECT_TRUE(host.log().has("Assert failed: HTTPRequest::addRequestHeader() - request not idle"));
    host.run("req:cancel()");
    ASSERT_TRUE(stepUntil("S.final ~= nil and req:getState() == cc.kCCHTTPRequestStateFailed"));
    // No request that reached the server may carry the late header.
    for (const auto& seen : server.requests()) EXPECT_EQ(seen.header("x-late"), "");
    // Reading the results of a failed request reports it and reads them.
    runScript("ok, err = pcall(function() return req:getResponseDataLength() end)");
    EXPECT_NE(host.eval("err").find("Request not completed"), std::string::npos);
    host.run("req:release()");
}

TEST_F(HTTPRequestTest, SaveResponseDataReportsAFileThatCannotBeOpened) {
    ASSERT_TRUE(host.run("req = cc.HTTPRequest:createWithUrl(record('W'), URL .. '/hello') req:retain() req:start()"));
    ASSERT_TRUE(stepUntil("W.final ~= nil"));
    // A path inside folders that do not exist cannot be opened: the call returns 0 and logs why.
    EXPECT_EQ(host.eval("req:saveResponseData('" + dir.file("no/such/folder/file") + "')"), "0");
    EXPECT_TRUE(host.log().has("HTTPRequest::saveResponseData() - open file failure"));
    host.run("req:release()");
}

TEST_F(HTTPRequestTest, WrongCallsRaiseTheFunctionsError) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"cc.HTTPRequest:createWithUrl(nil, URL)", "error in function 'createWithUrl'."},
        {"cc.HTTPRequest:createWithUrl(function() end)", "error in function 'createWithUrl'."},
        {"cc.HTTPRequest:createWithUrl(function() end, URL, 'POST')", "error in function 'createWithUrl'."},
        {"fresh:setRequestUrl()", "error in function 'setRequestUrl'."},
        {"fresh:addPOSTValue('k')", "error in function 'addPOSTValue'."},
        {"fresh.getState(cc.HTTPRequest)", "error in function 'getState'."},
        {"fresh:setTimeout('soon')", "error in function 'setTimeout'."},
        // A request that was never started goes with its frame.
        {"gone:getState()", "invalid 'self' in function 'getState'"},
    };
    // gone is never started, so the next frame frees it; fresh is made after that frame and is
    // still alive for the cases.
    host.run("gone = cc.HTTPRequest:createWithUrl(function() end, URL)");
    host.step(1);
    host.run("fresh = cc.HTTPRequest:createWithUrl(function() end, URL)");
    for (const auto& c : cases) {
        const std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.call << ": " << message;
    }
}

TEST_F(HTTPRequestTest, NetworkCreatesAndStartsTheRequest) {
    // cc.Network:createHTTPRequest creates the request and starts it in one call; here method 1
    // makes it a POST.
    ASSERT_TRUE(host.run("req = cc.Network:createHTTPRequest(record('N'), URL .. '/echo', 1)"
                         " stateNow = req:getState() typeName = tolua.type(req)"));
    // Started: in progress, or already completed when the worker ran the
    // loopback transfer before this thread asked.
    EXPECT_TRUE(host.eval("stateNow") == "2" || host.eval("stateNow") == "3") << host.eval("stateNow");
    EXPECT_EQ(host.eval("typeName"), "HTTPRequest");
    ASSERT_TRUE(stepUntil("N.final ~= nil"));
    EXPECT_EQ(host.eval("N.final"), "completed");
    EXPECT_EQ(server.requests().back().method, "POST");
    // The method is optional.
    ASSERT_TRUE(host.run("cc.Network:createHTTPRequest(record('G'), URL .. '/echo')"));
    ASSERT_TRUE(stepUntil("G.final ~= nil"));
    EXPECT_EQ(server.requests().back().method, "GET");
}
