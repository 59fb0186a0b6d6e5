// cc.XMLHttpRequest against a local HTTP server.
#include "support/LocalHttpServer.h"
#include "NetworkFixture.h"

namespace testing_support {
namespace {

// Each test gets its own local HTTP server and a Lua global `xhr` whose one handler counts its
// runs in the global `calls`. Waiting for a response means stepping frames until `calls` reaches a
// target.
class XmlHttpRequestTest : public NetworkTest {
protected:
    XmlHttpRequestTest()
        : server([](const HttpRecord& request) {
              HttpReply reply;
              if (request.target == "/missing") {
                  reply.status = 404;
                  reply.body = "not here";
              } else if (request.target == "/slow") {
                  reply.stall = true;
              } else {
                  reply.headers.push_back({"Content-Type", "text/plain"});
                  // The explicit length 4 keeps the NUL and the '!' after it. Built from the
                  // literal alone, the string would stop at the NUL with two bytes.
                  reply.body = std::string("ok\0!", 4);
              }
              return reply;
          }) {
        // The handler also runs when a request fails, so sendAndWait can count on `calls` rising
        // by one for each send.
        host.run("calls = 0\n"
                 "xhr = cc.XMLHttpRequest:new()\n"
                 "xhr:registerScriptHandler(function() calls = calls + 1 end)\n");
    }

    // Opens and sends `xhr`, then waits for its handler.
    void sendAndWait(const std::string& method, const std::string& path, const std::string& body = "") {
        // `before` is a chunk local and is gone after run(), so the target is copied into the
        // global `waitFor` that stepUntil reads. `body` is spliced in as Lua source, so callers
        // pass a quoted literal; the default empty string gives send() with no argument.
        host.run("local before = calls\n"
                 "xhr:open(" + quoted(method) + ", " + quoted(server.url(path)) + ")\n"
                 "xhr:send(" + body + ")\n"
                 "waitFor = before + 1");
        // An ASSERT here returns from this helper only, so the streamed method and path tell which
        // send never got its handler call.
        ASSERT_TRUE(stepUntil("calls == waitFor")) << method << " " << path;
    }

    LocalHttpServer server;
};

TEST_F(XmlHttpRequestTest, SuccessfulGetFillsTheResponse) {
    sendAndWait("GET", "/data");
    EXPECT_EQ(host.eval("xhr.status"), "200");
    EXPECT_EQ(host.eval("xhr.readyState"), "4");
    // statusText is the raw status line, with its trailing carriage return.
    EXPECT_EQ(host.eval("xhr.statusText"), "200 OK\r");
    // The C++ '\\0' reaches Lua as the escape \0, so this holds only if all four bytes, the NUL
    // included, are in responseText.
    EXPECT_EQ(host.eval("xhr.responseText == 'ok\\0!'"), "true");
    EXPECT_EQ(host.eval("xhr.response == 'ok\\0!'"), "true");
    // Values as received: the leading blank and the carriage return stay.
    EXPECT_EQ(host.eval("xhr:getResponseHeader('Content-Type')"), " text/plain\r");
    EXPECT_EQ(host.eval("xhr:getResponseHeader('content-type')"), "nil");
    // The joined list puts ': ' before the stored value. That value's own leading blank makes two
    // spaces.
    EXPECT_NE(host.eval("xhr:getAllResponseHeaders()").find("Content-Type:  text/plain\r\n"), std::string::npos);
    EXPECT_EQ(server.requests().at(0).method, "GET");
}

TEST_F(XmlHttpRequestTest, ArrayBufferAndJsonResponsesWaitForTheResponse) {
    // open() alone sets responseType from the URL. A full URL ending in '.json' gives 4, while a
    // URL that is nothing but '.json' keeps 0.
    host.run("xhr:open('GET', 'http://127.0.0.1/a.json') jsonType = xhr.responseType\n"
             "local other = cc.XMLHttpRequest:new() other:open('GET', '.json') shortType = other.responseType");
    EXPECT_EQ(host.eval("jsonType"), "4");
    EXPECT_EQ(host.eval("shortType"), "0");
    EXPECT_EQ(host.eval("xhr.response"), "nil");

    // With type 1, response becomes a Lua table of byte values once data arrives. Until then it
    // stays nil too.
    host.run("xhr.responseType = 1");
    EXPECT_EQ(host.eval("xhr.response"), "nil");
    sendAndWait("GET", "/data");
    // These are the four bytes of the /data body as numbers, with the NUL kept as 0.
    EXPECT_EQ(host.eval("table.concat(xhr.response, ',')"), "111,107,0,33");
    // Read inside a coroutine, the array is that coroutine's value too.
    EXPECT_EQ(host.eval("coroutine.wrap(function() return table.concat(xhr.response, ',') end)()"), "111,107,0,33");
    // This repeats the read through coroutine.resume. assert passes resume's true and the string
    // through, and select(2, ...) keeps only the string.
    EXPECT_EQ(host.eval("select(2, assert(coroutine.resume(coroutine.create(function()\n"
                        "    return table.concat(xhr.response, ',')\n"
                        "end))))"),
              "111,107,0,33");
}

TEST_F(XmlHttpRequestTest, MethodDecidesWhetherTheBodyIsSent) {
    // `method` is what the script passes to open(), `sentMethod` is what the server must see, and
    // `body` is what it must receive when the script sends 'a\0b'.
    struct Case {
        const char* method;
        const char* sentMethod;
        std::string body;
    } cases[] = {
        {"POST", "POST", std::string("a\0b", 3)},
        {"put", "PUT", std::string("a\0b", 3)},
        {"GET", "GET", ""},
        {"DELETE", "DELETE", ""},
    };
    // One `xhr` serves every pass. Lower-case 'put' still goes out as PUT with the three-byte
    // body. GET and DELETE reach the server with an empty body, though send() was given one.
    for (const auto& c : cases) {
        sendAndWait(c.method, "/echo", "'a\\0b'");
        // back() is this pass's request, since each case reaches the server once.
        const HttpRecord request = server.requests().back();
        EXPECT_EQ(request.method, c.sentMethod);
        EXPECT_EQ(request.body, c.body) << c.method;
    }
    // The comparison is exact: "Get" is no method the client knows, so the
    // request fails without reaching the server.
    host.log().clear();
    sendAndWait("Get", "/data");
    // The count is four, one for each case above; nothing arrived from the 'Get' send.
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(host.eval("xhr.status"), "0");
    EXPECT_EQ(host.eval("xhr.statusText"), "");
    EXPECT_TRUE(host.log().contains("Response failed, error buffer: "));
    EXPECT_TRUE(host.log().contains("come in handler, handler is "));
}

TEST_F(XmlHttpRequestTest, RepeatedRequestHeadersAreJoined) {
    // A second value for the same field is appended after a comma; it does not replace the first.
    host.run("xhr:setRequestHeader('Accept', 'text/plain') xhr:setRequestHeader('Accept', 'text/html')");
    sendAndWait("GET", "/data");
    // The server's header() is given the lower-case name, though the script set 'Accept'.
    EXPECT_EQ(server.requests().at(0).header("accept"), "text/plain,text/html");
    // Kept for the next send of the object.
    sendAndWait("GET", "/data");
    EXPECT_EQ(server.requests().at(1).header("accept"), "text/plain,text/html");
}

// A field or value with a line break would put a header of the script's
// making on the wire: it is refused with a log line.
TEST_F(XmlHttpRequestTest, HeadersWithLineBreaksAreRefused) {
    // The first call hides CR LF in the value, the second in the field, and the third is plain.
    host.run("xhr:setRequestHeader('X-A', '1\\r\\nX-Injected: yes')\n"
             "xhr:setRequestHeader('X-Injected: yes\\r\\nX-B', '2')\n"
             "xhr:setRequestHeader('X-C', '3')");
    sendAndWait("GET", "/data");
    const HttpRecord seen = server.requests().at(0);  // requests() hands out a copy
    // Neither the injected line nor the X-A header carrying it arrives. The plain X-C header still
    // does, so refusing one header leaves the others.
    EXPECT_EQ(seen.header("x-injected"), "");
    EXPECT_EQ(seen.header("x-a"), "");
    EXPECT_EQ(seen.header("x-c"), "3");
    EXPECT_TRUE(host.log().contains("LuaMinXmlHttpRequest::setRequestHeader() - a header field or value holds a line break"));
}

TEST_F(XmlHttpRequestTest, NotFoundKeepsTheEarlierBody) {
    sendAndWait("GET", "/data");
    // The 404 sets status to 0 and readyState to 1. statusText still holds the 404 line, and
    // responseText keeps the earlier /data body.
    sendAndWait("GET", "/missing");
    EXPECT_EQ(host.eval("xhr.status"), "0");
    EXPECT_EQ(host.eval("xhr.readyState"), "1");
    EXPECT_EQ(host.eval("xhr.statusText"), "404 Not Found\r");
    EXPECT_EQ(host.eval("xhr.responseText == 'ok\\0!'"), "true");
}

TEST_F(XmlHttpRequestTest, NoResponseAtAllSetsTheErrorFlag) {
    sendAndWait("GET", "/data");
    int closedPort;
    {
        // This server is built and destroyed within the scope. Its port is left with a closed
        // listener, so the request gets no HTTP reply.
        LocalHttpServer gone([](const HttpRecord&) { return HttpReply(); });
        closedPort = gone.port();
    }
    // waitFor is set to 2 by hand: one handler call from the /data send above plus one for this
    // request. responseType 4 checks that the JSON form also stays nil.
    host.run("xhr.responseType = 4 xhr:open('GET', 'http://127.0.0.1:" + std::to_string(closedPort) +
             "/') xhr:send() waitFor = 2");
    ASSERT_TRUE(stepUntil("calls == waitFor"));
    EXPECT_EQ(host.eval("xhr.status"), "0");
    EXPECT_EQ(host.eval("xhr.statusText"), "");
    EXPECT_EQ(host.eval("xhr.response"), "nil");
}

TEST_F(XmlHttpRequestTest, AbortedResponseChangesNothing) {
    host.run("xhr:open('GET', " + quoted(server.url("/data")) + ") xhr:send() xhr:abort()");
    // abort() resets readyState to 0 at once, before any frame runs.
    EXPECT_EQ(host.eval("xhr.readyState"), "0");
    // The request under way holds a reference until its response is handled.
    ASSERT_TRUE(stepUntil("xhr:getReferenceCount() == 1"));
    // Once the response is handled, the aborted object gets no handler call and keeps its empty
    // status and text.
    EXPECT_EQ(host.eval("calls"), "0");
    EXPECT_EQ(host.eval("xhr.status"), "0");
    EXPECT_EQ(host.eval("xhr.responseText"), "");
}

TEST_F(XmlHttpRequestTest, ScriptMayDropTheObjectWhileItsRequestRuns) {
    // The script's only reference is dropped and garbage is collected twice. The handler still
    // runs afterwards.
    host.run("local request = cc.XMLHttpRequest:new()\n"
             "request:registerScriptHandler(function() dropped = 'handled' end)\n"
             "request:open('GET', " + quoted(server.url("/data")) + ") request:send()\n"
             "request = nil collectgarbage() collectgarbage()");
    ASSERT_TRUE(stepUntil("dropped == 'handled'"));
}

TEST_F(XmlHttpRequestTest, PropertiesAreStored) {
    // 1.9 is stored as 1; the fraction is dropped.
    host.run("xhr.timeout = 1500 xhr.withCredentials = false xhr.responseType = 1.9");
    EXPECT_EQ(host.eval("xhr.timeout"), "1500");
    EXPECT_EQ(host.eval("xhr.withCredentials"), "false");
    EXPECT_EQ(host.eval("xhr.responseType"), "1");
    EXPECT_EQ(host.eval("cc.XMLHttpRequest:new().withCredentials"), "true");
}

TEST_F(XmlHttpRequestTest, BadArgumentsRaiseErrors) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"cc.XMLHttpRequest:new(1)", "XMLHttpRequest has wrong number of arguments: 1, was expecting 0 \n"},
        {"xhr:open('GET')", "'open' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n"},
        {"xhr:open('GET', {})", "error in function 'lua_engine_XMLHttpRequest_open'."},
        {"xhr:open('GET', 'http://x/', 1)", "error in function 'lua_engine_XMLHttpRequest_open'."},
        {"xhr:send({})", "error in function 'lua_engine_XMLHttpRequest_send'."},
        {"xhr:setRequestHeader('a')",
         "'setRequestHeader' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n"},
        {"xhr:setRequestHeader('a', {})", "error in function 'lua_engine_XMLHttpRequest_setRequestHeader'."},
        {"xhr:getAllResponseHeaders(1)",
         "'getAllResponseHeaders' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0\n"},
        {"xhr:getResponseHeader()",
         "'getResponseHeader' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1\n"},
        {"xhr:registerScriptHandler()",
         "'registerScriptHandler' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1\n"},
        {"xhr:registerScriptHandler(1)", "error in function 'lua_engine_XMLHttpRequest_registerScriptHandler'."},
        {"xhr:unregisterScriptHandler(1)",
         "'unregisterScriptHandler' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0\n"},
    };
    for (const auto& c : cases) {
        // Messages are matched as substrings because the raised error also carries the script
        // position. A wrong type, or an extra argument to open(), raises the binding's generic
        // error rather than a count message.
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(c.error), std::string::npos) << c.code << "\n" << message;
    }
}

TEST_F(XmlHttpRequestTest, UnregisteredHandlerIsNotCalled) {
    host.run("xhr:unregisterScriptHandler()");
    host.run("xhr:open('GET', " + quoted(server.url("/data")) + ") xhr:send()");
    // The reference count falling back to 1 marks the response as handled. status is filled,
    // though no handler ran.
    ASSERT_TRUE(stepUntil("xhr:getReferenceCount() == 1"));
    EXPECT_EQ(host.eval("calls"), "0");
    EXPECT_EQ(host.eval("xhr.status"), "200");
}

}  // namespace
}  // namespace testing_support
