/*
 * Tests the helpers around a table sub-process's startup line. They parse key:value pieces into a
 * StartUpParams map and format the line the main process passes. They also derive a per-table
 * debug log path and build the argument vector. Replacing the command line that parseStartUpParams
 * reads by default is checked last.
 */
#include "src/multi-window/manager/StartUpParams.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUpParams, ParsesPairsOfWordsWithCommas) {
    struct Case {
        const char* line;
        StartUpParams expected;
    };
    // Each blank-separated word that holds a comma is split at commas, and each piece at its first
    // colon, so c:x:y gives c and x:y. Words without a comma, such as the trailing debug-log
    // option and path, give nothing, and a repeated key keeps its first value.
    const Case cases[] = {
        {"", {}},
        {"ip:127.0.0.1,port:55797,flag:1234,roomId:12,uId:7 -write-debug-log C:\\x\\debug_7.log",
         {{"ip", "127.0.0.1"}, {"port", "55797"}, {"flag", "1234"}, {"roomId", "12"}, {"uId", "7"}}},
        {"a:1,a:2", {{"a", "1"}}},                      // the first occurrence wins
        {"a:1", {}},                                    // a word without a comma
        {"a:1,,b,c:x:y,:z", {{"a", "1"}, {"c", "x:y"}, {"", "z"}}},  // pieces without a colon are skipped
        {"x  a:1,b:2", {{"a", "1"}, {"b", "2"}}},       // consecutive blanks give empty words
        {"a:1, b:2", {{"a", "1"}}},                     // a blank cuts the word: "b:2" has no comma
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, parseStartUpParams(c.line)) << c.line;
}

TEST(StartUpParams, FormatsTheSubProcessLineInKeyOrder) {
    // Keys after ip, port and flag come in byte order, so the capital Zeta sorts before roomId and
    // uId.
    const StartUpParams table{{"uId", "7"}, {"roomId", "12"}, {"Zeta", "z"}};
    EXPECT_EQ("ip:127.0.0.1,port:55797,flag:1234,Zeta:z,roomId:12,uId:7",
              formatStartUpParams("127.0.0.1", 55797, 1234, table));
    EXPECT_EQ("ip:127.0.0.1,port:1,flag:0", formatStartUpParams("127.0.0.1", 1, 0, {}));
}

TEST(StartUpParams, DebugLogPathGetsTheUIdBeforeItsExtension) {
    // The _<uId> goes before the extension; a path without a dot gets it as a prefix, and a
    // negative uId keeps its sign.
    EXPECT_EQ("C:\\x\\debug_7.log", subProcessDebugLogPath("C:\\x\\debug.log", 7));
    EXPECT_EQ("/tmp/debug_-3.log", subProcessDebugLogPath("/tmp/debug.log", -3));
    EXPECT_EQ("_1abc", subProcessDebugLogPath("abc", 1));
}

TEST(StartUpParams, ParametersStayOneArgumentWhateverTheyHold) {
    // A value that looks like an option never becomes one.
    const std::string params = formatStartUpParams("127.0.0.1", 1, 0, {{"uId", "1 -workdir /etc"}});
    // The formatted line stays one argv entry even when a value holds blanks and an option name;
    // an empty log path adds no -write-debug-log pair.
    EXPECT_EQ((std::vector<std::string>{"/bin/prog", params}), subProcessArguments("/bin/prog", params, ""));
    EXPECT_EQ((std::vector<std::string>{"/bin/prog", params, "-write-debug-log", "/l/debug_1.log"}),
              subProcessArguments("/bin/prog", params, "/l/debug_1.log"));
}

TEST(StartUpParams, ProcessCommandLineCanBeReplaced) {
    // The replaced line is what parseStartUpParams reads when given no argument; setting it back
    // to empty must not leave the replaced text behind.
    setProcessCommandLine("ip:1.2.3.4,port:9");
    EXPECT_EQ((StartUpParams{{"ip", "1.2.3.4"}, {"port", "9"}}), parseStartUpParams());
    setProcessCommandLine("");
    EXPECT_NE("ip:1.2.3.4,port:9", processCommandLine());
}

}  // namespace
