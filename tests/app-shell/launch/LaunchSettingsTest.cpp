// The pure parts of the launch step: the code words, the limit, the notice
// text and the reading of "client.lua"'s globals.
#include <climits>

#include <gtest/gtest.h>
#include <lualib.h>
#include <tolua++.h>

#include "BuildSettings.h"
#include "src/app-shell/AppDelegate.h"

namespace {

TEST(ClientLimit, CodeWordsAndModeMaximum) {
    struct Case {
        std::string word;
        bool multiProcess;
        int limit;
    } cases[] = {
        {CLIENT_COUNT_WORD_1, true, 1},
        {CLIENT_COUNT_WORD_2, false, 2},
        {CLIENT_COUNT_WORD_3, false, 3},
        {CLIENT_COUNT_WORD_4, true, 4},
        {CLIENT_COUNT_WORD_4, false, 1},  // above the single-window maximum of 3
        {CLIENT_COUNT_WORD_5, false, 1},
        {CLIENT_COUNT_WORD_6, true, 6},
        {CLIENT_COUNT_WORD_7, true, 1},   // above the multi-window maximum of 6
        {CLIENT_COUNT_WORD_10, true, 1},
        {CLIENT_COUNT_WORD_20, true, 1},
        {"", true, 1},
        {"unknown", true, 1},
        {"2", true, 1},                   // a number read as text names no word
        {std::string(CLIENT_COUNT_WORD_6) + " ", true, 1},  // whole text only
    };
    for (const Case& c : cases) EXPECT_EQ(clientLimit(c.word, c.multiProcess), c.limit) << "'" << c.word << "'";
}

TEST(ClientLimit, TheNineWordsAreDistinctLowerCaseAndExact) {
    const std::pair<const char*, int> words[] = {
        {CLIENT_COUNT_WORD_1, 1}, {CLIENT_COUNT_WORD_2, 2}, {CLIENT_COUNT_WORD_3, 3},
        {CLIENT_COUNT_WORD_4, 4}, {CLIENT_COUNT_WORD_5, 5}, {CLIENT_COUNT_WORD_6, 6},
        {CLIENT_COUNT_WORD_7, 7}, {CLIENT_COUNT_WORD_10, 10}, {CLIENT_COUNT_WORD_20, 20},
    };
    for (const auto& [word, count] : words) {
        EXPECT_EQ(clientCountForWord(word), count) << word;
        std::string upper = word;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        EXPECT_EQ(clientCountForWord(upper), 0) << upper;
    }
}

TEST(NoticeText, OnlyTheFirstIntegerConversionTakesTheLimit) {
    struct Case {
        std::string notice;
        int limit;
        std::string text;
    } cases[] = {
        {"At most %d clients.", 2, "At most 2 clients."},
        {"%i and %u", 3, "3 and %u"},
        {"%u", 6, "6"},
        {"[%5d]", 4, "[    4]"},
        {"[%-3d]", 4, "[4  ]"},
        {"[%03d]", 4, "[004]"},
        {"[%+d]", 4, "[+4]"},
        {"[%#d]", 4, "[4]"},
        {"%n%s%d", 1, "%n%s1"},
        {"%s %p %x %f %c %d", 5, "%s %p %x %f %c 5"},
        {"100%% sure: %d", 3, "100% sure: 3"},
        {"%%d stays", 3, "%d stays"},
        {"%.2d", 3, "%.2d"},       // a precision is no part of the one conversion
        {"%ld", 3, "%ld"},
        {"It's not allowed to open anymore games.", 1, "It's not allowed to open anymore games."},
        {"ends with %", 1, "ends with %"},
        {"%", 1, "%"},
        {"", 1, ""},
        {"[%999999999999d]", 7, "[" + std::string(98, ' ')},  // the width cannot pass the cut
    };
    for (const Case& c : cases) EXPECT_EQ(formatNotice(c.notice, c.limit), c.text) << c.notice;
}

TEST(NoticeText, IsCutAt99BytesOnACharacterBoundary) {
    EXPECT_EQ(formatNotice(std::string(150, 'a'), 1), std::string(99, 'a'));
    EXPECT_EQ(formatNotice(std::string(99, 'a'), 1), std::string(99, 'a'));
    // 98 bytes, then a two-byte character that would end at byte 100.
    EXPECT_EQ(formatNotice(std::string(98, 'a') + "é", 1), std::string(98, 'a'));
    // 97 bytes, then one that ends exactly at 99.
    EXPECT_EQ(formatNotice(std::string(97, 'a') + "é!", 1), std::string(97, 'a') + "é");
    // A three-byte character across the bound; the limit counts too.
    EXPECT_EQ(formatNotice("%d" + std::string(96, 'a') + "李", 6), "6" + std::string(96, 'a'));
}

TEST(ScriptTreePath, TheCloseScriptIsFoundInTheTree) {
    EXPECT_EQ(scriptTreePath("/src/app/multi_process/WindowsCloseCallback.lua"),
              "src/app/multi_process/WindowsCloseCallback.lua");
    EXPECT_EQ(scriptTreePath("src/a.lua"), "src/a.lua");
    EXPECT_EQ(scriptTreePath("//src/a.lua"), "src/a.lua");
}

class ClientSettingsTest : public ::testing::Test {
protected:
    ClientSettingsTest() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~ClientSettingsTest() override { lua_close(L); }

    // Runs the text as "client.lua" and reads the settings as the launch does.
    ClientSettings read(const std::string& script) {
        if (luaL_dostring(L, script.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return ClientSettings();
        }
        const int top = lua_gettop(L);
        ClientSettings settings = readClientSettings(L, 0);
        EXPECT_EQ(lua_gettop(L), top) << "the stack is left as it was";
        return settings;
    }

    lua_State* L;
};

TEST_F(ClientSettingsTest, GlobalsAndTheirDefaults) {
    const ClientSettings defaults;
    struct Case {
        std::string script;
        std::string clientNum, notice;
        bool multiProcess;
        int port, cacheSize;
    } cases[] = {
        {"", "", defaults.notice, true, 55797, 8388608},
        {"client_num='sice' notice_str='n %d' mutil_enable=false mutil_listen_port=60000.9 mutil_cache_size=1024",
         "sice", "n %d", false, 60000, 1024},
        // notice_str missing: the multi-window settings are not read either.
        {"client_num='sice' mutil_enable=false mutil_listen_port=1234 mutil_cache_size=99",
         "sice", defaults.notice, true, 55797, 8388608},
        // notice_str not a string.
        {"client_num='sice' notice_str={} mutil_enable=false mutil_listen_port=1234",
         "sice", defaults.notice, true, 55797, 8388608},
        // client_num not a string: nothing more is read.
        {"client_num=true notice_str='x' mutil_enable=false", "", defaults.notice, true, 55797, 8388608},
        // Numbers count as strings, as Lua says.
        {"client_num=2 notice_str=7 mutil_enable=false", "2", "7", false, 55797, 8388608},
        // Values below 1 keep the defaults; a flag that is no boolean too.
        {"client_num='x' notice_str='' mutil_enable=1 mutil_listen_port=0 mutil_cache_size=-5",
         "x", "", true, 55797, 8388608},
        {"client_num='x' notice_str='' mutil_listen_port=-1 mutil_cache_size=0.5", "x", "", true, 55797, 8388608},
        {"client_num='x' notice_str='' mutil_listen_port=0/0 mutil_cache_size=1e300",
         "x", "", true, 55797, INT_MAX},
        {"client_num='x' notice_str='' mutil_listen_port='60001' mutil_cache_size='big'",
         "x", "", true, 60001, 8388608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh set of globals per case.
        luaL_dostring(L, "client_num=nil notice_str=nil mutil_enable=nil mutil_listen_port=nil mutil_cache_size=nil");
        ClientSettings s = read(c.script);
        EXPECT_EQ(s.clientNum, c.clientNum);
        EXPECT_EQ(s.notice, c.notice);
        EXPECT_EQ(s.multiProcess, c.multiProcess);
        EXPECT_EQ(s.listenPort, c.port);
        EXPECT_EQ(s.cacheSize, c.cacheSize);
    }
}

TEST_F(ClientSettingsTest, ANonZeroResultReadsNothing) {
    luaL_dostring(L, "client_num='sice' notice_str='n %d' mutil_enable=false");
    ClientSettings s = readClientSettings(L, 1);
    EXPECT_EQ(s.clientNum, "");
    EXPECT_EQ(s.notice, ClientSettings::kDefaultNotice);
    EXPECT_TRUE(s.multiProcess);
    EXPECT_EQ(clientLimit(s.clientNum, s.multiProcess), 1);
}

}  // namespace
