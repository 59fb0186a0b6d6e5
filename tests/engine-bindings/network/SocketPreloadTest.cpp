// The socket library's modules are waiting in package.preload and work.
#include "support/LocalHttpServer.h"
#include "NetworkFixture.h"

namespace testing_support {
namespace {

using SocketPreloadTest = NetworkTest;

// Every listed module must already be a function in package.preload before any require. The two
// core modules must be C functions, every require must succeed, and the modules must work: the
// version names LuaSocket and "hello" encodes to standard base64.
TEST_F(SocketPreloadTest, EveryModuleIsPreloadedAndLoads) {
    host.run(R"(
        local names = {"socket.core", "mime.core", "ltn12", "mime", "socket.ftp", "socket.headers",
                       "socket.http", "socket.mbox", "socket.smtp", "socket.tp", "socket.url", "socket"}
        missing = {}
        for _, name in ipairs(names) do
            if type(package.preload[name]) ~= "function" then missing[#missing + 1] = name end
        end
        missing = table.concat(missing, ",")
        coreIsC = debug.getinfo(package.preload["socket.core"]).what == "C"
            and debug.getinfo(package.preload["mime.core"]).what == "C"
        for _, name in ipairs(names) do assert(require(name), name) end
        versionText = require("socket")._VERSION
        encoded = (require("mime").b64("hello"))
    )");
    EXPECT_EQ(host.eval("missing"), "");
    EXPECT_EQ(host.eval("coreIsC"), "true");
    EXPECT_NE(host.eval("versionText").find("LuaSocket"), std::string::npos);
    EXPECT_EQ(host.eval("encoded"), "aGVsbG8=");
}

// The server echoes the request target, so the body shows which path socket.http really fetched,
// with status 200.
TEST_F(SocketPreloadTest, HttpModuleFetchesFromALocalServer) {
    LocalHttpServer server([](const HttpRecord& request) {
        HttpReply reply;
        reply.body = "served " + request.target;
        return reply;
    });
    host.run("local http = require('socket.http') body, code = http.request(" + quoted(server.url("/page")) + ")");
    EXPECT_EQ(host.eval("code"), "200");
    EXPECT_EQ(host.eval("body"), "served /page");
}

}  // namespace
}  // namespace testing_support
