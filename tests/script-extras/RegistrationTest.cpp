// Registration of the extras: preloaded modules, pb, constants, classes, and
// cc.HelperFunc's file reads.
#include <string>

#include "ExtrasFixture.h"
#include "engine/files/FileUtils.h"
#include "src/script-extras/HelperFunc.h"
#include "src/script-runtime/ScriptTypes.h"
#include "support/TempDir.h"

// Emptying package.path and package.cpath means each require can succeed only through a preloaded
// module.
TEST_F(ScriptExtrasTest, PreloadedModulesLoadWithoutAnySearchAndPbIsOpen) {
    // pb is there before any require.
    EXPECT_EQ(host.eval("type(pb)"), "table");
    // Loading pb also registers the protobuf.IOString metatable in the registry.
    EXPECT_EQ(host.eval("type(debug.getregistry()['protobuf.IOString'])"), "table");
    ASSERT_TRUE(host.run(R"(
        package.path = ""
        package.cpath = ""
        cjson = require("cjson")
        zlib = require("zlib")
        require("pack")
        lfs = require("lfs")
        sqlite = require("lsqlite3")
    )"));
    // The safe cjson returns decoding errors instead of raising them.
    EXPECT_EQ(host.eval("select('#', cjson.decode('[')) == 2 and cjson.decode('[') == nil"), "true");
    EXPECT_EQ(host.eval("cjson.encode({1, 2})"), "[1,2]");
    // Data deflated with "finish" must inflate back to the original text.
    EXPECT_EQ(host.eval("zlib.inflate()(zlib.deflate()('hello', 'finish'))"), "hello");
    // After require("pack"), unpack takes the data first and the format second, and its second
    // result is the value, so select(2, ...) gives 7.
    EXPECT_EQ(host.eval("type(string.pack) == 'function' and select(2, string.unpack(string.pack('>I', 7), '>I'))"),
              "7");
    EXPECT_EQ(host.eval("lfs.attributes('.', 'mode')"), "directory");
    // Running exec on an in-memory database returns SQLite's success code, 0.
    EXPECT_EQ(host.eval("sqlite.open_memory():exec('create table t(x)')"), "0");
}

TEST_F(ScriptExtrasTest, ConstantsAreFieldsOfCc) {
    const struct {
        const char* name;
        const char* value;
    } constants[] = {
        {"kCCHTTPRequestMethodGET", "0"},           {"kCCHTTPRequestMethodPOST", "1"},
        {"kCCHTTPRequestAcceptEncodingIdentity", "0"}, {"kCCHTTPRequestAcceptEncodingGzip", "1"},
        {"kCCHTTPRequestAcceptEncodingDeflate", "2"},  {"kCCHTTPRequestStateIdle", "0"},
        {"kCCHTTPRequestStateCleared", "1"},         {"kCCHTTPRequestStateInProgress", "2"},
        {"kCCHTTPRequestStateCompleted", "3"},       {"kCCHTTPRequestStateCancelled", "4"},
        {"kCCHTTPRequestStateFailed", "5"},          {"kCCNetworkStatusNotReachable", "0"},
        {"kCCNetworkStatusReachableViaWiFi", "1"},   {"kCCNetworkStatusReachableViaWWAN", "2"},
    };
    for (const auto& constant : constants) {
        // Each constant is read as a field of cc, never as a global.
        EXPECT_EQ(host.eval(std::string("cc.") + constant.name), constant.value) << constant.name;
    }
}

TEST_F(ScriptExtrasTest, UtilityClassesAreStaticAndOnlyHTTPRequestHasTheRefBase) {
    for (const char* name : {"Crypto", "Native", "Network", "HelperFunc"}) {
        const std::string cls = std::string("cc.") + name;
        EXPECT_EQ(host.eval("type(" + cls + ")"), "table") << name;
        // With no new and no retain, the class has no constructor and no cc.Ref base.
        EXPECT_EQ(host.eval(cls + ".new"), "nil") << name;
        EXPECT_EQ(host.eval(cls + ".retain"), "nil") << name;
        EXPECT_EQ(host.eval("tolua.type(" + cls + ")"), std::string("class ") + name) << name;
    }
    EXPECT_EQ(host.eval("cc.HTTPRequest.new"), "nil");
    // HTTPRequest is also not constructed directly, but its metatable is the cc.Ref class table.
    EXPECT_EQ(host.eval("getmetatable(cc.HTTPRequest) == debug.getregistry()['cc.Ref']"), "true");
    // Requests have the functions of cc.Ref.
    host.run("request = cc.HTTPRequest:createWithUrl(function() end, 'http://127.0.0.1:9/')");
    EXPECT_EQ(host.eval("tolua.iskindof(request, 'cc.Ref')"), "true");
    EXPECT_EQ(host.eval("request.retain == cc.Ref.retain"), "true");
    // A request made by createWithUrl starts with a reference count of 1.
    EXPECT_EQ(host.eval("request:getReferenceCount()"), "1");
    EXPECT_EQ(host.eval("tolua.type(request)"), "HTTPRequest");
    // Bare names in cc, kept out of the script type maps.
    for (const char* name : {"Crypto", "Native", "Network", "HelperFunc", "HTTPRequest"}) {
        // The names are absent from the script type map and are not globals; each is reachable
        // only under cc.
        EXPECT_EQ(scriptTypeByClassName.count(name), 0u) << name;
        EXPECT_EQ(host.eval(std::string("rawget(_G, '") + name + "')"), "nil") << name;
    }
    // A script may add its own functions to the classes.
    EXPECT_TRUE(host.run("function cc.Crypto.twice(x) return x * 2 end"));
    // A function a script adds to a class table can be called through the class.
    EXPECT_EQ(host.eval("cc.Crypto.twice(4)"), "8");
}

class HelperFuncTest : public ScriptExtrasTest {
protected:
    // A temporary directory of its own, for the files each test writes.
    testing_support::TempDir dir;
};

TEST_F(HelperFuncTest, GetFileDataReturnsEveryByteOrNil) {
    // The five bytes include embedded NULs. The Lua length check shows none are lost.
    dir.write("zeros.bin", std::string("a\0b\0c", 5));
    dir.write("empty.bin", "");
    dir.write("res/found.txt", "through the search path");
    engine::FileUtils::getInstance()->addSearchPath(dir.file("res"));
    // The path is spliced into a Lua string literal, so it must not contain a quote.
    host.run("dir = '" + dir.path() + "'");

    EXPECT_EQ(host.eval("#cc.HelperFunc:getFileData(dir .. '/zeros.bin')"), "5");
    EXPECT_EQ(host.eval("cc.HelperFunc:getFileData(dir .. '/zeros.bin') == 'a\\0b\\0c'"), "true");
    // An empty file gives nil, not an empty string, just as a missing file does.
    EXPECT_EQ(host.eval("cc.HelperFunc:getFileData(dir .. '/empty.bin')"), "nil");
    EXPECT_EQ(host.eval("cc.HelperFunc:getFileData(dir .. '/missing.bin')"), "nil");
    // A bare name is resolved through the search path added above.
    EXPECT_EQ(host.eval("cc.HelperFunc:getFileData('found.txt')"), "through the search path");
    // Inside a coroutine the result reaches the coroutine.
    EXPECT_EQ(host.eval("coroutine.wrap(function() return cc.HelperFunc:getFileData(dir .. '/zeros.bin') end)()"
                        " == 'a\\0b\\0c'"),
              "true");
}

TEST_F(HelperFuncTest, GetFileDataRejectsOtherArgumentLists) {
    // The cases are no argument, two arguments, a dot call without self, and a table in place of a
    // name.
    for (const char* call : {"cc.HelperFunc:getFileData()", "cc.HelperFunc:getFileData('a', 'b')",
                             "cc.HelperFunc.getFileData('a')", "cc.HelperFunc:getFileData({})"}) {
        EXPECT_NE(host.runExpectingError(call).find("error in function 'getFileData'."), std::string::npos) << call;
    }
}

TEST(ReadFileBytes, GivesTheBufferAndItsSizeOrNull) {
    testing_support::TempDir dir;
    const std::string path = dir.write("data.bin", std::string("xy\0z", 4));
    dir.write("empty.bin", "");
    // Starts at -1 so that the checks show the size was written.
    ssize_t size = -1;
    // The buffer is allocated for the caller, who frees it with free.
    unsigned char* bytes = readFileBytes(path.c_str(), "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), std::string("xy\0z", 4));
    free(bytes);
    bytes = readFileBytes(path.c_str(), "rb");  // the size is optional
    EXPECT_NE(bytes, nullptr);
    free(bytes);
    size = -1;
    EXPECT_EQ(readFileBytes(dir.file("empty.bin").c_str(), "rb", &size), nullptr);
    // An empty file gives a null buffer but still reports size 0.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(readFileBytes(dir.file("missing").c_str(), "rb", &size), nullptr);
    // The test ends by destroying the FileUtils singleton, since this test has no fixture to tear
    // it down.
    engine::FileUtils::destroyInstance();
}
