// The assets managers as scripts use them: cc.AssetsManager with its Lua
// delegate handlers, cc.AssetsManagerEx with an event listener, each
// against a local HTTP server; and the real client-host running a script
// tree that updates itself.
#include <filesystem>

#include "AssetsFixture.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "support/ClientRun.h"
#include "support/ChildProcess.h"
#include "support/LuaTestHost.h"
#include "support/XvfbDisplay.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AssetsManagerScriptTest : public AssetsTest {
public:
    AssetsManagerScriptTest() {
        registerScriptModules(host.L());
        engine::FileUtils::getInstance()->addSearchPath(bundle.path());
    }

    std::string quoted(const std::string& text) { return "'" + text + "'"; }

    LuaTestHost host;
};

TEST_F(AssetsManagerScriptTest, DelegateHandlersHearProgressSuccessAndErrors) {
    serve("/version", "7");
    serve("/package.zip", zipBytes({{"src/update.lua", "return 7"}, {"big.bin", std::string(200000, 'b')}}));
    host.run("manager = cc.AssetsManager:create(" + quoted(server.url("/package.zip")) + ", " +
             quoted(server.url("/version")) + ", " + quoted(storage.path()) + R"()
        manager:retain()
        calls = {}
        manager:setDelegate(function(p) calls[#calls + 1] = "progress " .. p end, 0)
        manager:setDelegate(function(...) calls[#calls + 1] = "success " .. select('#', ...) end, 1)
        manager:setDelegate(function(code) calls[#calls + 1] = "error " .. code end, 2)
        manager:update()
    )");
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("calls[#calls]") == "success 0"; }, 10s))
        << host.eval("table.concat(calls, ',')");
    EXPECT_EQ(host.eval("calls[#calls - 1]"), "progress 100");
    EXPECT_EQ(host.eval("manager:getVersion()"), "7");
    EXPECT_EQ(readFile(storage.file("src/update.lua")), "return 7");

    host.run("calls = {} manager:update()");
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("#calls") == "1"; }, 10s));
    EXPECT_EQ(host.eval("calls[1]"), "error 2");  // no new version
    host.run("manager:release()");
}

TEST_F(AssetsManagerScriptTest, ListenerHearsTheEventsOfAnUpdate) {
    bundle.write("project.manifest", manifest("1.0", {}));
    publish("1.1", {{"a.txt", "alpha"}, {"b.zip", zipBytes({{"b/c.txt", "gamma"}}), true}});
    host.run("manager = cc.AssetsManagerEx:create('project.manifest', " + quoted(storage.path()) + R"()
        manager:retain()
        events = {}
        listener = cc.EventListenerAssetsManagerEx:create(manager, function(event)
            local code = event:getEventCode()
            if code ~= 5 then events[#events + 1] = code .. ":" .. event:getAssetId() end
            if code == 8 then
                done = {event:getPercent(), event:getPercentByFile(), tostring(event:getAssetsManagerEx() == manager)}
            end
        end)
        cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
        local localManifest = manager:getLocalManifest()
        before = localManifest:getVersion() .. " " .. tostring(localManifest:isLoaded())
        manager:update()
    )");
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("done ~= nil") == "true"; }, 10s))
        << host.eval("table.concat(events, ',')");
    EXPECT_EQ(host.eval("before"), "1.0 true");
    // New version, both assets (in the order they arrive), finished.
    EXPECT_EQ(host.eval("events[1]"), "3:");
    EXPECT_EQ(host.eval("events[#events]"), "8:");
    EXPECT_EQ(host.eval("#events"), "4");
    EXPECT_EQ(host.eval("table.concat(done, ',')"), "100,100,true");
    EXPECT_EQ(host.eval("manager:getState()"), "9");
    EXPECT_EQ(host.eval("manager:getLocalManifest():getVersion()"), "1.1");
    EXPECT_EQ(host.eval("manager:getRemoteManifest():getPackageUrl()"), server.url("/files/"));
    EXPECT_EQ(readFile(storage.file("b/c.txt")), "gamma");
    host.run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener) manager:release()");
}

// A listener made inside a coroutine belongs to the engine's state: it hears
// its manager after the coroutine has ended and been collected.
TEST_F(AssetsManagerScriptTest, ListenerMadeInACoroutineHearsItsManager) {
    host.run("unmanifested = cc.AssetsManagerEx:create('missing.manifest', " + quoted(storage.path()) + R"()
        unmanifested:retain()
        dispatcher = cc.Director:getInstance():getEventDispatcher()
        function listen()
            listener = cc.EventListenerAssetsManagerEx:create(unmanifested, function(event)
                heard[#heard + 1] = event:getEventCode()
            end)
            dispatcher:addEventListenerWithFixedPriority(listener, 1)
        end
    )");
    for (const char* runner : {"coroutine.wrap(listen)()", "local co = coroutine.create(listen)\n"
                                                            "assert(coroutine.resume(co))"}) {
        SCOPED_TRACE(runner);
        host.run(std::string("heard = {}\n") + runner);
        host.run("collectgarbage() unmanifested:checkUpdate() dispatcher:removeEventListener(listener)");
        EXPECT_EQ(host.eval("table.concat(heard, ',')"), "0");  // no local manifest
    }
    host.run("unmanifested:release()");
}

// The whole road in the running program: the entry script of a client-host
// updates its tree from the server with the engine's own frames, writes
// each event (code, asset, message) and what `require "greeting"` gives
// afterwards, then exits. Returns what it wrote; a crash fails the test.
class ClientHostUpdateTest : public AssetsTest {
public:
    std::string runUpdatingClient() {
        const std::string project = tree.file("project");
        tree.write("project/res/project.manifest", manifest("1.0", {}));
        testing_support::writeScriptTree(tree, R"(
local report = io.open(")" + tree.file("events") + R"(", "w")
local manager = cc.AssetsManagerEx:create("project.manifest", ")" + tree.file("storage") + R"(")
manager:retain()
local listener = cc.EventListenerAssetsManagerEx:create(manager, function(event)
    local code = event:getEventCode()
    if code ~= 5 then report:write(code, " ", event:getAssetId(), " ", event:getMessage(), "\n") end
    if code == 8 or code == 9 or code < 3 then
        local ok, greeting = pcall(require, "greeting")
        report:write("greeting ", tostring(greeting), "\n")
        report:close()
        os.exit(0)
    end
end)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
manager:update()
)");
        XvfbDisplay x;
        ChildProcess client = testing_support::startClient(project, {"-resolution", "160x120"}, {"DISPLAY=" + x.name()});
        EXPECT_TRUE(client.waitExit(20s));
        EXPECT_TRUE(client.exited()) << "the client ended by signal " << client.termSignal();
        EXPECT_EQ(client.exitCode(), 0);
        return readFile(tree.file("events"));
    }

    TempDir tree;
};

TEST_F(ClientHostUpdateTest, UpdatesItsScriptTree) {
    publish("2.0", {{"src/greeting.lua", "return 'updated'"},
                    {"pack.zip", zipBytes({{"res/img/card.txt", "card"}}), true}},
            {"src/"});
    const std::string events = runUpdatingClient();
    EXPECT_EQ(events.substr(0, 2), "3 ") << events;
    EXPECT_NE(events.find("6 src/greeting.lua "), std::string::npos) << events;
    EXPECT_NE(events.find("6 pack.zip "), std::string::npos) << events;
    EXPECT_NE(events.find("\n8 "), std::string::npos) << events;
    EXPECT_NE(events.find("\ngreeting updated\n"), std::string::npos) << events;
    EXPECT_EQ(readFile(tree.file("storage/res/img/card.txt")), "card");
}

// A server gone wrong: a version file and a manifest nested far deeper than
// any manifest is. The manager reports that the manifest cannot be read.
TEST_F(ClientHostUpdateTest, AManifestNestedTooDeepIsAParseError) {
    const std::string deep = "{\"version\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    serve("/version.manifest", deep);
    serve("/project.manifest", deep);
    const std::string events = runUpdatingClient();
    EXPECT_EQ(events.substr(0, 2), "2 ") << events;
}

// An archive entry whose name fills the unpacker's name buffer is refused
// whole, with the update's unpack error; nothing of it is written.
TEST_F(ClientHostUpdateTest, AnArchiveEntryWithAnOverlongNameIsRefused) {
    const std::string longName = std::string(5000, 'n') + ".txt";
    publish("2.0", {{"pack.zip", zipBytes({{"ok.txt", "ok"}, {longName, "long"}}), true}});
    const std::string events = runUpdatingClient();
    EXPECT_NE(events.find("10 pack.zip "), std::string::npos) << events;
    EXPECT_NE(events.find("name longer than"), std::string::npos) << events;
    EXPECT_NE(events.find("\n9 "), std::string::npos) << events;
    EXPECT_FALSE(std::filesystem::exists(tree.file("storage/ok.txt")));
}

}  // namespace
}  // namespace testing_support
