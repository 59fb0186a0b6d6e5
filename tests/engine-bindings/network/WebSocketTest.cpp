// cc.WebSocket against a local WebSocket server.
#include "support/LocalWebSocketServer.h"
#include "NetworkFixture.h"
#include "engine/base/Array.h"
#include "engine/base/LegacyTypes.h"

namespace testing_support {
namespace {

class WebSocketTest : public NetworkTest {
protected:
    // Opens `ws` on the server with handlers that append to `events`.
    void open(const std::string& creation) {
        // Handlers are registered for kinds 0 to 3 (open, message, close, error). A binary message
        // arrives as a table of byte values and is recorded as "bytes:" plus the joined numbers.
        // As a gtest ASSERT inside a helper, a failure ends only this helper, not the calling
        // test.
        host.run("events = {}\n"
                 "ws = " + creation + "\n"
                 "local names = {[0] = 'open', 'message', 'close', 'error'}\n"
                 "for kind = 0, 3 do\n"
                 "  ws:registerScriptHandler(function(data)\n"
                 "    if kind == 1 and type(data) == 'table' then data = 'bytes:' .. table.concat(data, ',') end\n"
                 "    events[#events + 1] = names[kind] .. (kind == 1 and ':' .. data or '')\n"
                 "  end, kind)\n"
                 "end\n");
        // On timeout the message lists the events seen so far.
        ASSERT_TRUE(stepUntil("events[1] == 'open'")) << host.eval("table.concat(events, ' ')");
    }

    std::string events() { return host.eval("table.concat(events, ' ')"); }

    // Each test gets its own server on its own port.
    LocalWebSocketServer server;
};

// The server picks the first protocol offered, which the socket then reports as ws.protocol. The
// ready state is 1 while open and 3 after close.
TEST_F(WebSocketTest, OpensEchoesAndCloses) {
    open("cc.WebSocket:create(" + quoted(server.url("/chat")) + ", {'chat', 'superchat'})");
    EXPECT_EQ(server.offeredProtocols(), "chat, superchat");
    EXPECT_EQ(server.lastPath(), "/chat");
    EXPECT_EQ(host.eval("ws.protocol"), "chat");
    EXPECT_EQ(host.eval("ws.url"), server.url("/chat"));
    EXPECT_EQ(host.eval("ws:getReadyState()"), "1");

    // The server echoes "hello" back as a text message.
    host.run("ws:sendString('hello')");
    ASSERT_TRUE(stepUntil("#events == 2"));
    host.run("ws:close()");
    ASSERT_TRUE(stepUntil("#events == 3"));
    EXPECT_EQ(events(), "open message:hello close");
    EXPECT_EQ(host.eval("ws:getReadyState()"), "3");
}

TEST_F(WebSocketTest, TextAndBinaryMessagesTravelAsTheirKind) {
    open("cc.WebSocket:create(" + quoted(server.url()) + ")");
    // A zero byte inside makes the whole string go as binary; the echo comes
    // back as a table of byte values.
    host.run("ws:sendString('a\\0b') ws:sendString('plain')");
    ASSERT_TRUE(stepUntil("#events == 3"));
    // The bytes of "a\0b" are 97, 0 and 98.
    EXPECT_EQ(events(), "open message:bytes:97,0,98 message:plain");
    auto received = server.messages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].opcode, 2);
    EXPECT_EQ(received[0].payload, std::string("a\0b", 3));
    EXPECT_EQ(received[1].opcode, 1);
    EXPECT_EQ(received[1].payload, "plain");
}

TEST_F(WebSocketTest, ServerMessagesReachTheHandler) {
    open("cc.WebSocket:create(" + quoted(server.url()) + ")");
    // An empty binary message reaches no handler; "last" shows it has passed.
    host.run("ws:sendString('bytes') ws:sendString('empty-text') ws:sendString('empty-binary') "
             "ws:sendString('last')");
    ASSERT_TRUE(stepUntil("events[#events] == 'message:last'"));
    // "bytes" comes back as {0, 255} and "empty-text" as an empty message. "empty-binary" adds no
    // event, so "last" directly follows the empty text.
    EXPECT_EQ(events(), "open message:bytes:0,255 message: message:last");
}

// A second registration for kind 1 replaces the first, so only "second:one" appears. After
// unregistering, the echo of "two" is dropped, while close still fires.
TEST_F(WebSocketTest, RegisteringAgainReplacesAndUnregisteringStops) {
    open("cc.WebSocket:create(" + quoted(server.url()) + ")");
    host.run("ws:registerScriptHandler(function(text) events[#events + 1] = 'second:' .. text end, 1)\n"
             "ws:sendString('one')");
    ASSERT_TRUE(stepUntil("#events == 2"));
    host.run("ws:unregisterScriptHandler(1) ws:sendString('two') ws:close()");
    ASSERT_TRUE(stepUntil("events[#events] == 'close'"));
    EXPECT_EQ(events(), "open second:one close");
}

// After "bye" the server closes the connection, the close handler fires and the state becomes 3. A
// server that has just been destroyed leaves a port with no listener, and connecting to it gives
// the error handler, then the close handler.
TEST_F(WebSocketTest, ServerCloseAndRefusedConnectionReachTheHandlers) {
    open("cc.WebSocket:createByAProtocol(" + quoted(server.url()) + ", 'only')");
    EXPECT_EQ(server.offeredProtocols(), "only");
    host.run("ws:sendString('bye')");
    ASSERT_TRUE(stepUntil("events[#events] == 'close'"));
    EXPECT_EQ(host.eval("ws:getReadyState()"), "3");

    int closedPort;
    {
        // The server is destroyed at the end of this block, freeing its port.
        LocalWebSocketServer gone;
        closedPort = gone.port();
    }
    host.run("events = {}\n"
             "local refused = cc.WebSocket:create('ws://127.0.0.1:" + std::to_string(closedPort) + "/')\n"
             "refused:registerScriptHandler(function() events[#events + 1] = 'error' end, 3)\n"
             "refused:registerScriptHandler(function() events[#events + 1] = 'close' end, 2)\n"
             "keep = refused");
    ASSERT_TRUE(stepUntil("#events == 2"));
    EXPECT_EQ(events(), "error close");
    EXPECT_EQ(host.eval("keep:getReadyState()"), "3");
}

TEST_F(WebSocketTest, ProtocolsComeFromALegacyArrayInOrder) {
    // The legacy array class belongs to the deprecated API; naming the type
    // is enough for the binding's type test.
    lua_State* L = host.L();
    tolua_usertype(L, "CCArray");
    // The protocols are offered in array order, and the first one is chosen.
    auto* protocols = engine::__Array::create();
    protocols->addObject(engine::__String::create("first"));
    protocols->addObject(engine::__String::create("second"));
    tolua_pushusertype(L, protocols, "CCArray");
    lua_setglobal(L, "protocols");
    open("cc.WebSocket:createByProtocolArray(" + quoted(server.url()) + ", protocols)");
    EXPECT_EQ(server.offeredProtocols(), "first, second");
    EXPECT_EQ(host.eval("ws.protocol"), "first");
}

// Once the socket is collected, the echo of "late" reaches no handler, even with 0.1 seconds of
// frames for the network threads.
TEST_F(WebSocketTest, CollectedSocketCallsNothingMore) {
    open("cc.WebSocket:create(" + quoted(server.url()) + ")");
    host.run("ws:sendString('late') ws = nil collectgarbage() collectgarbage()");
    stepFor(0.1);
    EXPECT_EQ(events(), "open");
}

// The userdata is a single pointer slot set to null and given the cc.WebSocket metatable.
// getReadyState answers -1 for it, and the remaining calls are simply accepted.
TEST_F(WebSocketTest, NullObjectAnswersMinusOneAndIgnoresCalls) {
    lua_State* L = host.L();
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = nullptr;
    luaL_getmetatable(L, "cc.WebSocket");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "gone");
    EXPECT_EQ(host.eval("gone:getReadyState()"), "-1");
    host.run("gone:sendString('x') gone:close() gone:registerScriptHandler(function() end, 1) "
             "gone:unregisterScriptHandler(1)");
}

// A boolean second argument to create gets its own message, naming the accepted kinds; every other
// bad call gives the generic "error in function" text.
TEST_F(WebSocketTest, BadArgumentsRaiseBindingErrors) {
    const std::string url = quoted(server.url());
    struct Case {
        std::string code;
        std::string error;
    } cases[] = {
        {"cc.WebSocket:create()", "error in function 'create'."},
        {"cc.WebSocket:create(" + url + ", {}, 3, 4)", "error in function 'create'."},
        {"cc.WebSocket:create(" + url + ", 5 == 5)",
         "The second parameter should be a table contains protocols of string type or a string indicates ca "
         "certificate path!"},
        {"cc.WebSocket:createByAProtocol(" + url + ")", "error in function 'createByAProtocol'."},
        {"cc.WebSocket:createByProtocolArray(" + url + ", {})", "error in function 'createByProtocolArray'."},
        {"cc.WebSocket:create(" + url + "):sendString({})", "error in function 'sendString'."},
        {"cc.WebSocket:create(" + url + "):registerScriptHandler(1, 1)",
         "error in function 'registerScriptHandler'."},
        {"cc.WebSocket:create(" + url + "):unregisterScriptHandler('x')",
         "error in function 'unregisterScriptHandler'."},
        {"cc.WebSocket:create(" + url + "):getReadyState(1)", "error in function 'getReadyState'."},
    };
    for (const auto& c : cases) {
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(c.error), std::string::npos) << c.code << "\n" << message;
    }
}

// Collectors of script-owned objects are reachable as methods: calling one
// destroys the object once; afterwards the object is a destroyed one.
TEST_F(WebSocketTest, CollectorsCalledByTheScriptDestroyOnce) {
    // An explicit __gc may be repeated without error. After it, the socket answers -1 and open on
    // the request raises. The final collection must not destroy either object again.
    host.run("ws = cc.WebSocket:create('ws://127.0.0.1:1/')\n"
             "ws:__gc()\n"
             "again = pcall(ws.__gc, ws)\n"
             "state = ws:getReadyState()\n"
             "x = cc.XMLHttpRequest:new()\n"
             "x:__gc()\n"
             "opened = pcall(x.open, x, 'GET', 'http://127.0.0.1:1/')\n"
             "ws = nil x = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(host.eval("again"), "true");
    EXPECT_EQ(host.eval("state"), "-1");
    EXPECT_EQ(host.eval("opened"), "false");
}

// A URL the client cannot use still reaches the script: the error handler,
// then the close handler, in a later frame; the socket ends closed.
TEST_F(WebSocketTest, UnusableUrlGivesTheErrorAndTheClose) {
    // The three URLs, including the empty string, each give the error handler, then the close
    // handler, and end in state 3. Each socket is dropped before the next URL is tried.
    for (const char* url : {"not a url", "http://127.0.0.1/", ""}) {
        host.run(std::string("events = {}\n") +
                 "ws = cc.WebSocket:create('" + url + "')\n"
                 "ws:registerScriptHandler(function() events[#events + 1] = 'error' end, 3)\n"
                 "ws:registerScriptHandler(function() events[#events + 1] = 'close' end, 2)");
        ASSERT_TRUE(stepUntil("#events >= 2")) << url << ": " << events();
        EXPECT_EQ(events(), "error close") << url;
        EXPECT_EQ(host.eval("ws:getReadyState()"), "3") << url;
        host.run("ws = nil collectgarbage()");
    }
}

// Nil where an argument belongs raises an error that names the function.
TEST_F(WebSocketTest, NilArgumentsRaiseErrorsThatNameTheFunction) {
    host.run("ws = cc.WebSocket:create('ws://127.0.0.1:1/') xhr = cc.XMLHttpRequest:new()");
    const char* calls[] = {
        "cc.WebSocket.create(nil)", "cc.WebSocket:create(nil)", "cc.WebSocket:createByAProtocol(nil, nil)",
        "cc.WebSocket:createByAProtocol('ws://127.0.0.1:1/', nil)", "ws:sendString(nil)",
        "ws:registerScriptHandler(nil, nil)", "ws:unregisterScriptHandler(nil)", "xhr:open(nil, nil)",
        "xhr:open('GET', nil)", "xhr:send(nil)", "xhr:setRequestHeader(nil, nil)", "xhr:setRequestHeader('a', nil)",
        "xhr:getResponseHeader(nil)", "xhr:registerScriptHandler(nil)",
    };
    // The message must name the function, not print a function value's address ("function: 0x…").
    for (const char* code : calls) {
        std::string message = host.runExpectingError(code);
        EXPECT_EQ(message.find("function: 0x"), std::string::npos) << code << " -> " << message;
        EXPECT_NE(message.find("function"), std::string::npos) << code << " -> " << message;
    }
}

}  // namespace
}  // namespace testing_support
