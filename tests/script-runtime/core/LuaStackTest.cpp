// The Lua stack: results of chunks and calls, print, handler calls, script
// files and their names, package.path and package.loaders.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/LegacyTypes.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

using testing_support::LuaTest;

namespace {

// In-memory files; records every existence check.
class RecordingFileUtils : public engine::FileUtils {
public:
    // files maps bare names to contents; checked lists every name passed to isFileExist, in call
    // order.
    std::map<std::string, std::string> files;
    std::vector<std::string> checked;

    bool isFileExist(const std::string& name) const override {
        // isFileExist is a const override, but it must still append to checked.
        const_cast<RecordingFileUtils*>(this)->checked.push_back(name);
        return files.count(name) != 0;
    }
    std::string fullPathForFilename(const std::string& name) const override {
        // Only known names resolve, to "/memory/" + name; any other name resolves to the empty
        // string.
        return files.count(name) ? "/memory/" + name : std::string();
    }
    engine::Data getDataFromFile(const std::string& fullPath) override {
        engine::Data data;
        const std::string prefix = "/memory/";
        if (fullPath.compare(0, prefix.size(), prefix) != 0) return data;
        auto it = files.find(fullPath.substr(prefix.size()));
        // Paths outside "/memory/", unknown names and files with empty contents all give empty
        // Data.
        if (it != files.end() && !it->second.empty()) {
            data.copy(reinterpret_cast<const unsigned char*>(it->second.data()), static_cast<ssize_t>(it->second.size()));
        }
        return data;
    }
};

// Each call installs a fresh delegate, so its checked list starts empty.
RecordingFileUtils* installRecordingFiles() {
    auto* files = new RecordingFileUtils();
    engine::FileUtils::setDelegate(files);
    return files;
}

// Counts the lines that contain part anywhere, not only exact matches.
int countLines(const testing_support::LogCapture& log, const std::string& part) {
    int count = 0;
    for (const std::string& line : log.lines()) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(LuaTest, ChunkResultsBecomeInts) {
    struct Case {
        const char* code;
        int expected;
    };
    // true gives 1 and false gives 0, numbers and numeric strings give their value, and a table,
    // nil, an empty chunk or a non-numeric string give 0.
    const Case cases[] = {
        {"return true", 1}, {"return false", 0}, {"return '42'", 42}, {"return 7", 7},
        {"return {}", 0},   {"return nil", 0},   {"", 0},             {"return 'x'", 0},
    };
    engine::LuaStack* stack = host.stack();
    for (const Case& c : cases) {
        EXPECT_EQ(stack->executeString(c.code), c.expected) << c.code;
        EXPECT_EQ(lua_gettop(host.L()), 0) << c.code;
    }
    // None of these results counts as an error, so nothing is logged.
    EXPECT_EQ(host.log().lines().size(), 0u);
}

TEST_F(LuaTest, RuntimeErrorGivesZeroAndIsLoggedOrHandled) {
    engine::LuaStack* stack = host.stack();
    EXPECT_EQ(stack->executeString("error('boom')"), 0);
    EXPECT_EQ(lua_gettop(host.L()), 0);
    // The chunk name is the source text itself, so the log line quotes "error('boom')".
    EXPECT_TRUE(host.log().contains("[LUA ERROR] [string \"error('boom')\"]:1: boom"));

    host.log().clear();
    // Once __G__ERROR_TRACKBACK__ is a function it receives the message in place of the log line;
    // executeString still gives 0, even though the handler returns 99.
    host.run("function __G__ERROR_TRACKBACK__(msg) handled = msg return 99 end");
    EXPECT_EQ(stack->executeString("error('again')"), 0);
    EXPECT_EQ(lua_gettop(host.L()), 0);
    EXPECT_FALSE(host.log().contains("[LUA ERROR]"));
    EXPECT_NE(host.eval("handled").find("again"), std::string::npos);
    // A handler that is not a function is not used.
    host.run("__G__ERROR_TRACKBACK__ = 5");
    // A non-function handler leaves normal results alone, and errors are logged again.
    EXPECT_EQ(stack->executeString("return 3"), 3);
    EXPECT_EQ(stack->executeString("error('plain')"), 0);
    EXPECT_TRUE(host.log().contains("[LUA ERROR]"));
}

TEST_F(LuaTest, SyntaxErrorOfExecuteStringIsLoggedWithItsText) {
    EXPECT_EQ(host.stack()->executeString("this is not lua"), 0);
    EXPECT_EQ(lua_gettop(host.L()), 0);
    EXPECT_TRUE(host.log().contains("[LUA ERROR] [string \"this is not lua\"]:1:"));
}

TEST_F(LuaTest, PrintJoinsWithTabs) {
    host.run("print(1, nil, 'x') release_print('release')");
    EXPECT_TRUE(host.log().has("[LUA-print] 1\tnil\tx"));
    EXPECT_TRUE(host.log().has("[LUA-print] release"));
    // The error carries the caller's position, as Lua's own errors do.
    EXPECT_EQ(host.runExpectingError("tostring = function() return {} end print(1)"),
              "test:1: 'tostring' must return a string to 'print'");
}

TEST_F(LuaTest, HandlerCallEmptiesTheStack) {
    lua_State* L = host.L();
    host.run("function add(a, b) return a + b end");
    lua_getglobal(L, "add");
    // The function is stored under an integer id; settop then clears the stack so that the id
    // alone reaches it.
    int handler = toluafix_keep_function(L, -1, 0);
    lua_settop(L, 0);

    lua_pushstring(L, "left over from before");
    host.stack()->pushInt(2);
    host.stack()->pushInt(3);
    // Only the top two values are arguments, 2 + 3 = 5; the leftover string below them is cleared
    // as well.
    EXPECT_EQ(host.stack()->executeFunctionByHandler(handler, 2), 5);
    EXPECT_EQ(lua_gettop(L), 0);

    // A removed handler: 0, one log line, still an empty stack.
    host.stack()->removeScriptHandler(handler);
    host.stack()->pushInt(2);
    // The id no longer refers to a function: the result is 0, and exactly one line names the id.
    EXPECT_EQ(host.stack()->executeFunctionByHandler(handler, 1), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    const std::string refidMessage = "[LUA ERROR] function refid '" + std::to_string(handler) + "' does not reference a Lua function";
    EXPECT_EQ(countLines(host.log(), refidMessage), 1);

    host.log().clear();
    // Both calls still return true for the removed id; each logs the same message (two lines in
    // all) and adds nothing to the array.
    EXPECT_TRUE(host.stack()->executeFunction(handler, 0, 1, nullptr));
    engine::__Array* array = engine::__Array::create();
    EXPECT_TRUE(host.stack()->executeFunctionReturnArray(handler, 0, 1, *array));
    EXPECT_EQ(countLines(host.log(), refidMessage), 2);
    EXPECT_EQ(array->count(), 0);
}

TEST_F(LuaTest, ExecuteFunctionWithResultReader) {
    lua_State* L = host.L();
    host.run("function pair(x) return x, x * 2 end function broken() error('inside') end");
    lua_getglobal(L, "pair");
    int pair = toluafix_keep_function(L, -1, 0);
    lua_getglobal(L, "broken");
    int broken = toluafix_keep_function(L, -1, 0);
    lua_settop(L, 0);

    std::vector<double> read;
    // Results come off the top of the stack, so pair(4) pushes 4 and then 8, and the reader
    // collects 8 first.
    auto reader = [&read](lua_State* state, int count) {
        for (int i = 0; i < count; ++i) {
            read.push_back(lua_tonumber(state, -1));
            lua_pop(state, 1);
        }
    };
    host.stack()->pushInt(4);
    EXPECT_TRUE(host.stack()->executeFunction(pair, 1, 2, reader));
    EXPECT_EQ(read, (std::vector<double>{8, 4}));
    EXPECT_EQ(lua_gettop(L), 0);

    // A failing function gives false and leaves the stack empty; without a handler, its message is
    // logged.
    EXPECT_FALSE(host.stack()->executeFunction(broken, 0, 1, reader));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(host.log().contains("inside"));

    // This handler name is distinct from the one executeString uses, and here it takes the message
    // in place of the log.
    host.run("function __G__TRACKBACK__(msg) traced = msg end");
    host.log().clear();
    EXPECT_FALSE(host.stack()->executeFunction(broken, 0, 1, reader));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_FALSE(host.log().contains("[LUA ERROR]"));
    EXPECT_NE(host.eval("traced").find("inside"), std::string::npos);
}

TEST_F(LuaTest, ReturnArrayTakesResultsLastFirstAndSkipsNonObjects) {
    lua_State* L = host.L();
    host.run(R"(
        function three() return 1, "a", true end
        function mixed() return 5, nil, {}, cc.Node:create(), io.stdout, print end
    )");
    lua_getglobal(L, "three");
    int three = toluafix_keep_function(L, -1, 0);
    lua_getglobal(L, "mixed");
    int mixed = toluafix_keep_function(L, -1, 0);
    lua_settop(L, 0);

    engine::__Array* array = engine::__Array::create();
    ASSERT_TRUE(host.stack()->executeFunctionReturnArray(three, 0, 3, *array));
    ASSERT_EQ(array->count(), 3);
    // Results are stored last first: true at index 0, "a" at 1 and the number 1 at 2, which
    // becomes an __Double.
    auto* first = dynamic_cast<engine::__Bool*>(array->getObjectAtIndex(0));
    auto* second = dynamic_cast<engine::__String*>(array->getObjectAtIndex(1));
    auto* third = dynamic_cast<engine::__Double*>(array->getObjectAtIndex(2));
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(first->getValue());
    EXPECT_STREQ(second->getCString(), "a");
    EXPECT_EQ(third->getValue(), 1.0);
    EXPECT_EQ(lua_gettop(L), 0);

    // nil, a table, a foreign userdata and a function stay out; the node goes in.
    engine::__Array* objects = engine::__Array::create();
    // The six results are walked from the last: print, io.stdout, the table and nil are skipped,
    // so the node lands at index 0 and the number 5 at index 1.
    ASSERT_TRUE(host.stack()->executeFunctionReturnArray(mixed, 0, 6, *objects));
    ASSERT_EQ(objects->count(), 2);
    EXPECT_NE(dynamic_cast<engine::Node*>(objects->getObjectAtIndex(0)), nullptr);
    EXPECT_NE(dynamic_cast<engine::__Double*>(objects->getObjectAtIndex(1)), nullptr);
    // Asking for zero results gives false.
    EXPECT_FALSE(host.stack()->executeFunctionReturnArray(three, 0, 0, *objects));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, ScriptFileNamesResolveLuacFirst) {
    struct Case {
        const char* requested;
        std::vector<std::string> files;
        std::vector<std::string> checked;
        int expected;
    };
    // A found ".luac" stops the search at once. "a.luac.bak" checks "a.luac" and "a.lua" and then
    // loads the bare "a". "y.lua.txt" keeps its whole name and gets both suffixes appended before
    // it is loaded as is. A missing file gives 0 after both checks.
    const std::vector<Case> cases = {
        {"x.lua", {"x.luac", "x.lua"}, {"x.luac"}, 1},
        {"x.lua", {"x.lua"}, {"x.luac", "x.lua"}, 2},
        {"a.luac.bak", {"a"}, {"a.luac", "a.lua"}, 3},
        {"y.lua.txt", {"y.lua.txt"}, {"y.lua.txt.luac", "y.lua.txt.lua"}, 3},
        {"missing.lua", {}, {"missing.luac", "missing.lua"}, 0},
    };
    for (const Case& c : cases) {
        RecordingFileUtils* files = installRecordingFiles();
        // Each file returns which one it is: .luac 1, .lua 2, bare 3.
        for (const std::string& name : c.files) {
            // The suffix decides the tag: "x.luac" gives 1, "x.lua" gives 2, and both "a" and
            // "y.lua.txt" give 3.
            int which = name.size() > 5 && name.compare(name.size() - 5, 5, ".luac") == 0 ? 1
                        : name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0 ? 2
                                                                                          : 3;
            files->files[name] = "return " + std::to_string(which);
        }
        EXPECT_EQ(host.stack()->executeScriptFile(c.requested), c.expected) << c.requested;
        EXPECT_EQ(files->checked, c.checked) << c.requested;
        EXPECT_EQ(lua_gettop(host.L()), 0);
    }
}

TEST_F(LuaTest, ScriptFileThatFailsToCompileGivesZero) {
    RecordingFileUtils* files = installRecordingFiles();
    files->files["bad.lua"] = "return +";
    EXPECT_EQ(host.stack()->executeScriptFile("bad.lua"), 0);
    EXPECT_EQ(lua_gettop(host.L()), 0);
    // The compile error names the resolved path, not the requested name.
    EXPECT_TRUE(host.log().has("[LUA ERROR] load \"/memory/bad.lua\", error: syntax error during pre-compilation."));
    // A null filename gives 0 and logs an assert message instead of loading anything.
    EXPECT_EQ(host.stack()->executeScriptFile(nullptr), 0);
    EXPECT_TRUE(host.log().has("Assert failed: CCLuaStack::executeScriptFile() - invalid filename"));
}

TEST_F(LuaTest, GlobalFunctions) {
    host.run("function answer() return 42 end notAFunction = 1");
    EXPECT_EQ(host.stack()->executeGlobalFunction("answer"), 42);
    // A global that is not a function gives 0 and a log line with its name.
    EXPECT_EQ(host.stack()->executeGlobalFunction("notAFunction"), 0);
    EXPECT_TRUE(host.log().has("[LUA ERROR] name 'notAFunction' does not represent a Lua function"));
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

TEST_F(LuaTest, LoadersAndSearchPaths) {
    // The standard four searchers plus the module loader at index 2.
    EXPECT_EQ(host.eval("#package.loaders"), "5");
    host.run("moduleLoader = package.loaders[2] oldThird = package.loaders[3]");
    EXPECT_EQ(host.eval("rawequal(package.loaders[1], package.loaders[1]) and type(moduleLoader)"), "function");

    // A new loader goes in at index 3 and shifts the old third one to 4; a null loader on the next
    // line adds nothing.
    host.stack()->addLuaLoader([](lua_State*) { return 0; });
    EXPECT_EQ(host.eval("#package.loaders"), "6");
    EXPECT_EQ(host.eval("rawequal(package.loaders[3], moduleLoader) and rawequal(package.loaders[4], oldThird)"), "true");
    host.stack()->addLuaLoader(nullptr);
    EXPECT_EQ(host.eval("#package.loaders"), "6");

    host.run("before = package.path");
    host.stack()->addSearchPath("/scripts/dir");
    // The directory is appended as ";<dir>/?.lua".
    EXPECT_EQ(host.eval("package.path == before .. ';/scripts/dir/?.lua'"), "true");
}

TEST_F(LuaTest, ReloadRunsTheModuleAgain) {
    host.run(R"(
        package.preload.counted = function() runs = (runs or 0) + 1 return true end
        require "counted"
    )");
    // The preload function runs again, so runs goes from 1 to 2, and reload returns 0.
    EXPECT_EQ(host.stack()->reload("counted"), 0);
    EXPECT_EQ(host.eval("runs"), "2");

    // Empty and null names return 1 without running anything; the expected log text is matched
    // exactly as spelled.
    EXPECT_EQ(host.stack()->reload(""), 1);
    EXPECT_EQ(host.stack()->reload(nullptr), 1);
    EXPECT_TRUE(host.log().has("moudulFileName is null"));
    EXPECT_EQ(host.eval("runs"), "2");

    // The name is only a module name, never script text.
    host.log().clear();
    // The quote stays part of the module name: the lookup fails with "not found" and no text is
    // executed, yet the result is still 0.
    EXPECT_EQ(host.stack()->reload("x' injected = true --"), 0);
    EXPECT_EQ(host.eval("injected"), "nil");
    EXPECT_TRUE(host.log().contains("module 'x' injected = true --' not found"));
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

int assertingBinding(lua_State* L) {
    // Called from inside a script call, the assert becomes a Lua error, so the push below it is
    // not expected to run.
    engine::LuaEngine::getInstance()->handleAssert("the native side refused");
    lua_pushstring(L, "not reached");
    return 1;
}

TEST_F(LuaTest, AssertsInsideScriptCallsBecomeLuaErrors) {
    // Outside any script call, handleAssert returns false.
    EXPECT_FALSE(host.stack()->handleAssert("outside"));
    lua_register(host.L(), "asserting", assertingBinding);
    EXPECT_EQ(host.stack()->executeString("asserting() return 1"), 0);
    EXPECT_TRUE(host.log().contains("ASSERT FAILED ON LUA EXECUTE: the native side refused"));
    // The call depth goes back to 0 after the error.
    EXPECT_EQ(host.stack()->getCallDepth(), 0);
}

TEST_F(LuaTest, ChunkKeyAndSignNeedBoth) {
    engine::LuaStack* stack = host.stack();
    // Decryption is on only when both the key and the sign are non-null with a non-zero length.
    stack->setChunkKeyAndSign("key", 3, "sign", 4);
    EXPECT_TRUE(stack->isDecryptionEnabled());
    stack->setChunkKeyAndSign("key", 3, "sign", 0);
    EXPECT_FALSE(stack->isDecryptionEnabled());
    stack->setChunkKeyAndSign(nullptr, 3, "sign", 4);
    EXPECT_FALSE(stack->isDecryptionEnabled());
    stack->setChunkKeyAndSign("key", 3, "sign", 4);
    stack->cleanupChunkKeyAndSign();
}

TEST_F(LuaTest, EngineForwardsAndCleans) {
    engine::LuaEngine* engine = engine::LuaEngine::getInstance();
    EXPECT_EQ(engine, host.engine());
    EXPECT_EQ(engine->executeString("return 6"), 6);
    // A stray nil pushed before the call is gone afterwards: the stack ends empty.
    lua_pushnil(host.L());
    EXPECT_EQ(engine->executeGlobalFunction("noSuchFunction"), 0);
    EXPECT_EQ(lua_gettop(host.L()), 0);
    // Configuration kind 1: the studio files.
    const auto studio = engine::ScriptEngineProtocol::ConfigType::STUDIO;
    // Without __onParseConfig the call fails and logs it; once the function exists, it receives
    // the kind as the number 1 together with the text, and its true result is passed back.
    EXPECT_FALSE(engine->parseConfig(studio, "{}"));
    EXPECT_TRUE(host.log().has("[LUA ERROR] name '__onParseConfig' does not represent a Lua function"));
    host.run("function __onParseConfig(kind, text) return kind == 1 and text == '{}' end");
    EXPECT_TRUE(engine->parseConfig(studio, "{}"));
}

}  // namespace
