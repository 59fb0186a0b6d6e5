// The script classes ManagerMainExport and ManagerSubExport as scripts see them.
#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "support/LuaTestHost.h"

using namespace manager_test;

namespace {

// Every test gets a Lua host in which the manager script classes are registered and the recorder
// script has run, so `record`, `received` and `describe` exist before the test body runs.
class ManagerScriptTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        registerMutiWinManagerClasses(host.L());
        ASSERT_TRUE(host.run(kRecorderScript));
    }
};

// getInstance of each export class answers nil unless a live manager of its own role exists: a
// ManagerMain leaves ManagerSubExport at nil and a ManagerSub leaves ManagerMainExport at nil.
TEST_F(ManagerScriptTest, GetInstanceAnswersInItsOwnRoleOnly) {
    EXPECT_EQ("nil", host.eval("ManagerMainExport:getInstance()"));
    EXPECT_EQ("nil", host.eval("ManagerSubExport:getInstance()"));
    {
        RefPtr<ManagerMain> main(new ManagerMain());
        EXPECT_EQ("nil", host.eval("ManagerSubExport:getInstance()"));
        EXPECT_EQ("true", host.eval("tolua.type(ManagerMainExport:getInstance()) == 'ManagerMainExport'"));
        // The script holds the manager itself: the inherited "cc.Ref"
        // methods work on it.
        EXPECT_EQ("1", host.eval("ManagerMainExport:getInstance():getReferenceCount()"));
    }
    // Leaving the block releases the RefPtr, which destroys the main manager, so its role has no
    // instance again.
    EXPECT_EQ("nil", host.eval("ManagerMainExport:getInstance()"));
    RefPtr<ManagerSub> sub(new ManagerSub());
    EXPECT_EQ("nil", host.eval("ManagerMainExport:getInstance()"));
    EXPECT_EQ("true", host.eval("tolua.type(ManagerSubExport:getInstance()) == 'ManagerSubExport'"));
    EXPECT_EQ("1", host.eval("ManagerSubExport:getInstance():getReferenceCount()"));
}

// A script reference outlives the manager: tolua marks it null, and a method call on it then
// raises a script error.
TEST_F(ManagerScriptTest, AReferenceKeptPastTheManagerIsRefused) {
    {
        RefPtr<ManagerMain> main(new ManagerMain());
        host.run("kept = ManagerMainExport:getInstance()");
    }
    EXPECT_EQ("true", host.eval("tolua.isnull(kept)"));
    EXPECT_NE("", host.runExpectingError("kept:stopTcp()"));
}

TEST_F(ManagerScriptTest, ArgumentErrorsNameTheMethod) {
    RefPtr<ManagerMain> main(new ManagerMain());
    host.run("m = ManagerMainExport:getInstance()");
    struct Case {
        const char* code;
        const char* message;
    };
    // Each message is searched for inside the whole error text, so surrounding text may differ,
    // but the trailing spaces and newlines written here are part of what must match.
    const Case cases[] = {
        {"m:clearSockBuffer(1)",
         "ManagerMainExport:clearSockBuffer has wrong number of arguments: 1, was expecting 2 \n"},
        {"ManagerMainExport:getInstance(1)",
         "ManagerMainExport:getInstance has wrong number of arguments: 1, was expecting 0\n "},
        {"ManagerMainExport.clearSockBuffer(1, 2, 3)",
         "error in function 'lua_MutiWinManager_ManagerMainExport_clearSockBuffer'."},
        {"m:sendMsgByUid({}, 'x', 1)", "invalid arguments in function 'lua_MutiWinManager_ManagerMainExport_sendMsgByUid'"},
        {"m:registerLuaCallback(5)", "error in function 'lua_MutiWinManager_ManagerMainExport_registerLuaCallback'."},
        {"ManagerSubExport.getCacheData(m, 'k')", "error in function 'lua_MutiWinManager_ManagerSubExport_getCacheData'."},
    };
    for (const Case& c : cases) {
        const std::string error = host.runExpectingError(c.code);
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.code << "\n" << error;
    }
}

// A rejected registerLuaCallback leaves the earlier handler in place: the handler id stays the
// same, and notifySubGone(3) still reaches `record` as a type-11 table.
TEST_F(ManagerScriptTest, RegisterLuaCallbackWithANumberKeepsTheOldHandler) {
    RefPtr<ManagerMain> main(new ManagerMain());
    host.run("m = ManagerMainExport:getInstance() assert(m:registerLuaCallback(record) == m)");
    const int handler = main->getScriptHandler();
    ASSERT_NE(0, handler);
    host.runExpectingError("m:registerLuaCallback(5)");
    EXPECT_EQ(handler, main->getScriptHandler());
    main->notifySubGone(3);
    EXPECT_EQ("msgType=11;uId=3", host.eval("describe(received[1])"));
}

// setCacheData returns the manager, so calls chain; values travel as Lua strings with their
// length, so 'x\0y' comes back as 3 bytes rather than being cut at the zero byte, and a missing
// key gives ''.
TEST_F(ManagerScriptTest, CacheDataChainsAndKeepsZeroBytes) {
    RefPtr<ManagerMain> main(new ManagerMain());
    // The cache exists only while the manager is started, so init and startTcp come before any
    // cache call.
    ASSERT_TRUE(main->init());
    ASSERT_TRUE(host.run("m = ManagerMainExport:getInstance() assert(m:startTcp('127.0.0.1', 0, 65536))"));
    ASSERT_TRUE(host.run(R"(
        assert(m:setCacheData('a', 'x\0y'):setCacheData('b', '2') == m)
        local v = m:getCacheData('a')
        assert(#v == 3 and v == 'x\0y', 'got ' .. #v .. ' bytes')
        assert(m:getCacheData('b') == '2')
        assert(m:getCacheData('none') == '')
    )"));
    host.run("m:stopTcp()");
    // stopTcp drops the cache, so even a key that was set now reads back as ''.
    EXPECT_EQ("", host.eval("m:getCacheData('a')"));  // no cache once stopped
}

TEST_F(ManagerScriptTest, SubProcessMethods) {
    // getStartUpParams splits this command line into string fields, so "port:1" gives p.port ==
    // '1', not a number; startTcp to port 1 is expected to fail.
    setProcessCommandLine("ip:127.0.0.1,port:1,flag:5,roomId:12,uId:7");
    RefPtr<ManagerSub> sub(new ManagerSub());
    ASSERT_TRUE(host.run(R"(
        local s = ManagerSubExport:getInstance()
        assert(s:setUId(9) == s)
        assert(s:startTcp('127.0.0.1', 1) == false)
        local p = ManagerSubExport:getStartUpParams()
        assert(p.ip == '127.0.0.1' and p.port == '1' and p.flag == '5' and p.roomId == '12' and p.uId == '7')
        assert(s:setCacheData('k', 'v'):flashSelfWin(true) == s)
        assert(s:getCacheData('k') == '')  -- no cache before a connection
        assert(s:stopTcp() == true)
    )"));
    // Clears the command line so later tests do not see these start-up parameters.
    setProcessCommandLine("");
    // The script's setUId(9) reaches the C++ manager.
    EXPECT_EQ(9, sub->getUId());
}

}  // namespace
