/*
 * Exercises the LuaExtand script bindings through a Lua test host. It covers class registration,
 * stub answers, argument errors, the stored user info and its listener, system info, the odds
 * calculator, zip extraction and file dialogs. The dialog tests point the platform's recording
 * back end at a temporary file through an environment variable and queue the answers, then read
 * the recorded JSON lines back. The last test calls the filter-text parser directly with texts
 * that hold zero bytes.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZipBuilder.h"
#include "multi-window/equity/OddsInput.h"
#include "platform/Dialogs.h"
#include "platform/SystemInfo.h"
#include "src/multi-window/extand/CrashUserInfo.h"
#include "src/multi-window/extand/LuaExtand.h"
#include "src/multi-window/extand/OperatingSystemName.h"
#include "src/multi-window/extand/lua_LuaExtand.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/ScriptTypes.h"
#include "support/LuaTestHost.h"
#include "support/TempDir.h"

using testing_support::LuaTest;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

class LuaExtandScript : public LuaTest {
protected:
    // The registration call must report 1. An ASSERT failure in SetUp ends the test before its
    // body runs.
    void SetUp() override { ASSERT_EQ(registerLuaExtandClass(host.L()), 1); }
};

// File dialogs answer from the recording back end.
class LuaExtandDialogs : public LuaExtandScript {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the class is registered before any dialog call.
        LuaExtandScript::SetUp();
        ::setenv(platform::kDialogRecordVariable, record().c_str(), 1);
        // Drops answers that an earlier test queued but never used.
        platform::clearDialogAnswers();
    }
    // Unsetting the variable and clearing the answers keeps later tests from recording into, or
    // consuming leftovers from, this one.
    void TearDown() override {
        ::unsetenv(platform::kDialogRecordVariable);
        platform::clearDialogAnswers();
    }
    // The record file lives in `temp`, so it disappears with the fixture.
    std::string record() const { return temp.file("dialogs.jsonl"); }

    TempDir temp;
};

}  // namespace

// Checks that registration filled both type maps, the one keyed by script class name and the one
// keyed by the native `typeid` name, and that the class's metatable is `cc.Ref`.
TEST_F(LuaExtandScript, IsAClassOfStaticFunctionsBelowRef) {
    EXPECT_EQ(host.eval("type(LuaExtand)"), "table");
    EXPECT_EQ(host.eval("tolua.type(LuaExtand)"), "class LuaExtand");
    EXPECT_EQ(scriptTypeByClassName["LuaExtand"], "LuaExtand");
    EXPECT_EQ(scriptTypeByNativeName[typeid(LuaExtand).name()], "LuaExtand");
    EXPECT_EQ(host.eval("getmetatable(LuaExtand) == cc.Ref"), "true");
}

TEST_F(LuaExtandScript, StubsAndSettersAnswerAsOnOtherPlatforms) {
    EXPECT_EQ(host.eval("LuaExtand:haveSetScreenOn()"), "true");
    EXPECT_EQ(host.eval("LuaExtand:needOffJit()"), "false");
    // `openSignalCrash` hands back the class whether or not it gets an argument.
    EXPECT_EQ(host.eval("LuaExtand:openSignalCrash() == LuaExtand"), "true");
    EXPECT_EQ(host.eval("LuaExtand:openSignalCrash(6) == LuaExtand"), "true");
}

// Dot calls pass their first argument as self, so `selectFile('x')` fails on argument #1 being a
// string. Colon calls count only the arguments after self.
TEST_F(LuaExtandScript, ArgumentErrorsNameTheFunction) {
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"LuaExtand.selectFile('x')",
         "error in function 'lua_wq_LuaExtand_selectFile'.\n     argument #1 is 'string'; 'LuaExtand' expected."},
        {"LuaExtand.needOffJit()", "error in function 'lua_wq_LuaExtand_needOffJit'.\n     argument #1 is '[no object]'; 'LuaExtand' expected."},
        {"LuaExtand:selectFile()", "LuaExtand:selectFile has wrong number of arguments: 0, was expecting 1\n "},
        {"LuaExtand:selectPhone(1)", "LuaExtand:selectPhone has wrong number of arguments: 1, was expecting 0\n "},
        {"LuaExtand:openSignalCrash(11, 1)",
         "LuaExtand:openSignalCrash has wrong number of arguments: 2, was expecting 0\n "},
        {"LuaExtand:debugCrash(false, 1)", "LuaExtand:debugCrash has wrong number of arguments: 2, was expecting 0\n "},
        {"LuaExtand:uncompressDir('a.zip')",
         "LuaExtand:uncompressDir has wrong number of arguments: 1, was expecting 2\n "},
        {"LuaExtand:setUserInfo('u1')", "LuaExtand:setUserInfo has wrong number of arguments: 1, was expecting 2\n "},
        {"LuaExtand:getOddsArray()", "LuaExtand:getOddsArray has wrong number of arguments: 0, was expecting 1\n "},
        {"LuaExtand:getCurOperatinSystemInfo(1)",
         "LuaExtand:getCurOperatinSystemInfo has wrong number of arguments: 1, was expecting 0\n "},
        {"LuaExtand:haveSetScreenOn(1)", "LuaExtand:haveSetScreenOn has wrong number of arguments: 1, was expecting 0\n "},
        {"LuaExtand:uncompressDir({}, '/tmp/')", "invalid arguments in function 'lua_wq_LuaExtand_uncompressDir'"},
        {"LuaExtand:setUserInfo('u1', {})", "invalid arguments in function 'lua_wq_LuaExtand_setUserInfo'"},
        {"LuaExtand:selectFile({})", "invalid arguments in function 'lua_wq_LuaExtand_selectFile'"},
        {"LuaExtand:getOddsArray(5)", "invalid arguments in function 'lua_wq_LuaExtand_getOddsArray'"},
        {"LuaExtand:openSignalCrash({})", "invalid arguments in function 'lua_wq_LuaExtand_openSignalCrash'"},
        // A wrong argument must not crash the process.
        {"LuaExtand:debugCrash('yes')", "invalid arguments in function 'lua_wq_LuaExtand_debugCrash'"},
    };
    for (const auto& c : cases) {
        // Errors are matched as substrings, so any text around the expected message is allowed.
        const std::string error = host.runExpectingError(c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.call << "\n  gave: " << error;
    }
}

// Counts how often the listener fires and what it sees. The listener and the stored strings are
// shared state, so the test resets both at the end.
TEST_F(LuaExtandScript, SetUserInfoStoresBothStringsAndTellsTheListener) {
    int changes = 0;
    std::pair<std::string, std::string> seen;
    setCrashUserInfoListener([&] {
        ++changes;
        seen = crashUserInfo();
    });
    EXPECT_EQ(host.eval("LuaExtand:setUserInfo('u1', 'n1') == LuaExtand"), "true");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, std::make_pair(std::string("u1"), std::string("n1")));

    // Numbers count as strings, and a later call replaces both.
    host.run("LuaExtand:setUserInfo(1001, 'Ann')");
    // The number 1001 reaches the store as the string "1001".
    EXPECT_EQ(crashUserInfo(), std::make_pair(std::string("1001"), std::string("Ann")));
    EXPECT_EQ(changes, 2);

    setCrashUserInfoListener(nullptr);
    // Once the listener is cleared, setting the strings from C++ no longer reaches the counter.
    // The strings are also emptied here for later tests.
    setCrashUserInfo("", "");
    EXPECT_EQ(changes, 2);
}

// The distribution's name as the system's own shell reads it from os-release.
std::string prettyNameByShell() {
    // Sources /etc/os-release, falling back to /usr/lib/os-release, and prints PRETTY_NAME with
    // %s, so no newline is appended.
    FILE* shell = ::popen("sh -c '. /etc/os-release 2>/dev/null || . /usr/lib/os-release; printf %s \"$PRETTY_NAME\"'",
                          "r");
    // If the shell cannot start, the empty result trips the assertion in the test below.
    if (!shell) return std::string();
    std::string out;
    char buffer[256];
    // Reads in 256-byte chunks until `fread` returns 0.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) out.append(buffer, n);
    ::pclose(shell);
    return out;
}

TEST_F(LuaExtandScript, SystemInfoHoldsTheOsNameAndTheProcessorBrand) {
    host.run("info = LuaExtand:getCurOperatinSystemInfo()");
    const std::string prettyName = prettyNameByShell();
    ASSERT_FALSE(prettyName.empty()) << "this machine has an os-release with a PRETTY_NAME";
    // The expected name is the pretty name plus " X64" or " X32", chosen from the platform's
    // 64-bit flag.
    EXPECT_EQ(host.eval("info.os_name"), prettyName + (platform::osVersion().is64Bit ? " X64" : " X32"));
    EXPECT_EQ(host.eval("info.cpu_type"), platform::cpuBrand());
    // Counts the table's keys, so `info` may hold only the two fields checked above.
    EXPECT_EQ(host.eval("(function() local n = 0 for _ in pairs(info) do n = n + 1 end return n end)()"), "2");
}

TEST_F(LuaExtandScript, GetOddsArrayRunsTheEquityCalculator) {
    // The integer input comes from `equity_test::OddsInput` and is written out as a Lua table
    // literal. The trailing comma is valid Lua.
    const std::vector<int> input = equity_test::OddsInput(0, {"AsAd", "KsKd"}, "Ac9d5h3s2d").slots({4, 7}).values;
    std::string table = "{";
    for (int v : input) table += std::to_string(v) + ",";
    table += "}";
    host.run("odds = LuaExtand:getOddsArray(" + table + ")");
    EXPECT_EQ(host.eval("table.concat(odds, ',')"), "0,0,0,0,100,0,0,0,0");
}

TEST_F(LuaExtandScript, EmptyZipArgumentsRaiseInsideAScriptCallAndAreLoggedOtherwise) {
    // Called from a running script call: the assertion becomes a script error.
    host.run(
        "ok, err = pcall(function() return LuaExtand:uncompressDir('', '/tmp/') end)\n"
        "function callFromEngine() ok, err = pcall(LuaExtand.uncompressDir, LuaExtand, 'a.zip', '') end");
    // Run through `host.run`, the failed assertion is only logged and the call returns, so `pcall`
    // reports success.
    EXPECT_EQ(host.eval("ok"), "true");
    EXPECT_TRUE(host.log().has("Assert failed: source zip is null or dest path is null!"));

    host.log().clear();
    // Here `callFromEngine` runs through the stack's `executeFunction`. In that case the same
    // assertion raises a Lua error, which `pcall` turns into ok = false and a message in `err`.
    lua_getglobal(host.L(), "callFromEngine");
    host.stack()->executeFunction(0);
    EXPECT_EQ(host.eval("ok"), "false");
    EXPECT_NE(host.eval("err").find("source zip is null or dest path is null!"), std::string::npos)
        << host.eval("err");
}

TEST_F(LuaExtandScript, UncompressDirAnswersTheScriptWithABoolean) {
    TempDir temp;
    const std::string zip = temp.file("a.zip");
    extand_test::writeZip(zip, {{"dir/file.txt", "content"}});
    // The destination keeps its trailing separator; "out/" does not exist yet.
    const std::string call = "LuaExtand:uncompressDir('" + zip + "', '" + temp.file("out/") + "')";
    EXPECT_EQ(host.eval(call), "true");
    EXPECT_EQ(readFile(temp.file("out/dir/file.txt")), "content");

    // The same path now holds non-zip bytes, so the identical call answers false and logs the
    // path.
    temp.write("a.zip", "not a zip");
    EXPECT_EQ(host.eval(call), "false");
    EXPECT_TRUE(host.log().has("can not open downloaded zip file " + zip));
}

TEST_F(LuaExtandDialogs, SelectFileShowsTheScriptsFileTypesAndReturnsTheChoice) {
    platform::queueDialogAnswer("/home/player/avatar.png");
    // The doubled backslash makes the Lua source contain \0, which Lua turns into a zero byte.
    // Each `selectFile` call consumes one queued answer.
    host.run("picked = LuaExtand:selectFile('Images\\0*.png;*.jpg\\0All files\\0*.*\\0\\0')");
    EXPECT_EQ(host.eval("picked"), "/home/player/avatar.png");

    // Cancelled: the empty string. A filter without its closing zeros (or
    // without any) still opens the dialog and is read no further than its end.
    host.run("cancelled = LuaExtand:selectFile('Text\\0*.txt')");
    EXPECT_EQ(host.eval("cancelled"), "");
    host.run("plain = LuaExtand:selectFile('*.txt')");
    EXPECT_EQ(host.eval("plain"), "");

    // The record holds one JSON line per dialog. The third call's "*.txt" contains no zero byte,
    // so no pair is read and its filter list is empty.
    const std::string lines = readFile(record());
    EXPECT_NE(lines.find("\"filters\":[{\"description\":\"Images\",\"patterns\":\"*.png;*.jpg\"},"
                         "{\"description\":\"All files\",\"patterns\":\"*.*\"}]"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\"filters\":[{\"description\":\"Text\",\"patterns\":\"*.txt\"}]"), std::string::npos);
    EXPECT_NE(lines.find("\"filters\":[]"), std::string::npos);
}

TEST_F(LuaExtandDialogs, SelectPhoneOffersImages) {
    platform::queueDialogAnswer("/tmp/me.jpg");
    EXPECT_EQ(host.eval("LuaExtand:selectPhone()"), "/tmp/me.jpg");
    // `selectPhone` opens the dialog with a fixed image filter of its own.
    EXPECT_NE(readFile(record()).find("{\"description\":\"image files（*.jpg;*.png）\",\"patterns\":\"*.jpg;*.png\"}"),
              std::string::npos)
        << readFile(record());
}

// Per the cases below, a pair counts only when both its description and its patterns end in a zero
// byte, or the patterns end at the end of the text. An empty description stops the reading, as
// does a double zero.
TEST(FileFilterText, IsReadAsPairsUpToTheDoubleZeroOrItsEnd) {
    using Filters = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::string text;
        Filters filters;
    } cases[] = {
        {std::string("Images\0*.png\0Text\0*.txt\0\0", 26), {{"Images", "*.png"}, {"Text", "*.txt"}}},
        {std::string("Images\0*.png\0\0Text\0*.txt\0", 25), {{"Images", "*.png"}}},
        {std::string("Images\0*.png", 12), {{"Images", "*.png"}}},
        {std::string("Images\0*.png\0Text", 17), {{"Images", "*.png"}}},
        {std::string("Images\0\0", 8), {}},
        {std::string("\0*.png\0", 7), {}},
        {"*.png", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Filters got;
        // Converts the parsed filters to plain pairs for comparison. The byte count is printed
        // because the text itself would print only up to its first zero.
        for (const auto& f : LuaExtand::parseFileFilter(c.text)) got.emplace_back(f.description, f.patterns);
        EXPECT_EQ(got, c.filters) << c.text.size() << " bytes";
    }
}
