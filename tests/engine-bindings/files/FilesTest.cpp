// Whole files and property files, from Lua.
#include <string>

#include "support/TempDir.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::UtilsBindingTest;

TEST_F(UtilsBindingTest, FilesReadWholeIntoLuaStrings) {
    TempDir dir;
    // Giving the length 5 keeps the embedded NUL; built from the plain literal the string would
    // stop at "ab" and the file would hold two bytes.
    std::string binary = dir.write("data.bin", std::string("ab\0cd", 5));
    // Eleven bytes with a NUL after "hello", so the text reader and the byte reader can be told
    // apart.
    std::string text = dir.write("text.txt", std::string("hello\0world", 11));
    std::string empty = dir.write("empty.txt", "");
    ASSERT_TRUE(host.run("files = cc.FileUtils:getInstance()"));
    // Lua's # counts bytes, so 5 shows that getDataFromFile carried the NUL and the bytes after it
    // into the Lua string.
    EXPECT_EQ(host.eval("#files:getDataFromFile('" + binary + "')"), "5");
    EXPECT_EQ(host.eval("files:getDataFromFile('" + binary + "') == 'ab\\0cd'"), "true");
    // getStringFromFile stops at the first NUL: of the 11 bytes written, only "hello" comes back.
    EXPECT_EQ(host.eval("files:getStringFromFile('" + text + "')"), "hello");
    // An empty file gives an empty string, which sets it apart from the "nil" a missing file gives
    // below.
    EXPECT_EQ(host.eval("files:getDataFromFile('" + empty + "')"), "");
    // A file that cannot be read gives nil, not the name that was asked for.
    EXPECT_EQ(host.eval("files:getDataFromFile('" + dir.file("missing") + "')"), "nil");
    EXPECT_EQ(host.eval("files:getStringFromFile('" + dir.file("missing") + "')"), "nil");
    // Calling with no path raises the argument-count error, and the expected text includes its
    // trailing newline.
    EXPECT_TRUE(raises("files:getDataFromFile()", "cc.FileUtils:getDataFromFile has wrong number of arguments: 0, was expecting 1\n"));
    // A plain table passed as self fails the class test, so the error names the binding function
    // instead of the count.
    EXPECT_TRUE(raises("cc.FileUtils.getStringFromFile({}, 'x')", "error in function 'tolua_engine_FileUtils_getStringFromFile'."));
}

TEST_F(UtilsBindingTest, PropertiesBelongToLua) {
    TempDir dir;
    std::string path = dir.write("game.properties", "a = 1\n");
    // createNonRefCounted hands the object to Lua as a userdata of type cc.Properties, so the
    // collector decides when it is deleted.
    ASSERT_TRUE(host.run("p = cc.Properties:createNonRefCounted('" + path + "')"));
    EXPECT_EQ(host.eval("tolua.type(p)"), "cc.Properties");
    // A path that does not exist gives nil, not an empty Properties object.
    EXPECT_EQ(host.eval("cc.Properties:createNonRefCounted('" + dir.file("missing") + "')"), "nil");
    // Collecting the userdata deletes the object (checked under sanitizers/valgrind).
    ASSERT_TRUE(host.run("p = nil collectgarbage('collect')"));
    // A table where a path string belongs is refused as invalid arguments, naming the binding
    // function.
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted({})", "invalid arguments in function 'lua_engine_Properties_createNonRefCounted'"));
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted()", "cc.Properties:createNonRefCounted has wrong number of arguments: 0, was expecting 1\n "));
}

// A table written as a property list reads back the same, through the
// program's own reader and as a file other tools read.
TEST_F(UtilsBindingTest, TablesWrittenToPropertyListsReadBack) {
    TempDir dir;
    // dir ends in a slash so the Lua code can append file names with .. directly.
    ASSERT_TRUE(host.run("files = cc.FileUtils:getInstance() dir = '" + dir.path() + "/'"));
    // settings mixes a name with <, & and quotes (which the XML must escape to read back), an
    // integer, a fraction, both booleans, an array, a two-key map and a three-level nest, so each
    // value kind makes the round trip.
    ASSERT_TRUE(host.run(R"(
        settings = {name = 'Ann <&> "Bob"', seat = 3, stake = 0.25, sound = true, muted = false,
                    tables = {'holdem', 'omaha'}, window = {x = 10, y = -20}, deep = {a = {b = {c = 'd'}}}}
        wrote = files:writeToFile(settings, dir .. 'settings.plist')
        back = files:getValueMapFromFile(dir .. 'settings.plist')
        wroteMap = files:writeValueMapToFile({only = 1}, dir .. 'map.plist')
        wroteList = files:writeValueVectorToFile({'a', 2, true, {k = 'v'}}, dir .. 'list.plist')
        list = files:getValueVectorFromFile(dir .. 'list.plist')
    )"));
    // Each write returns true on success; a false from any of the three makes the and-chain false.
    EXPECT_EQ(host.eval("wrote and wroteMap and wroteList"), "true");
    EXPECT_EQ(host.eval("back.name"), "Ann <&> \"Bob\"");
    // The integer and the fraction both keep their values: 3 and 0.25.
    EXPECT_EQ(host.eval("back.seat .. ' ' .. back.stake"), "3 0.25");
    // false must be written and read back as false; a dropped key would read nil instead.
    EXPECT_EQ(host.eval("tostring(back.sound) .. ' ' .. tostring(back.muted)"), "true false");
    // The array part is written as an ordered list and comes back as a 1-based Lua array in the
    // same order.
    EXPECT_EQ(host.eval("table.concat(back.tables, ',')"), "holdem,omaha");
    EXPECT_EQ(host.eval("back.window.x .. ',' .. back.window.y"), "10,-20");
    EXPECT_EQ(host.eval("back.deep.a.b.c"), "d");
    EXPECT_EQ(host.eval("files:getValueMapFromFile(dir .. 'map.plist').only"), "1");
    // getValueVectorFromFile gives a 1-based array whose fourth element is the map {k = 'v'}, so
    // the concatenation spells "a", 2, true and "v".
    EXPECT_EQ(host.eval("list[1] .. list[2] .. tostring(list[3]) .. list[4].k"), "a2truev");
    // An XML property list as other tools write it.
    const std::string text = testing_support::readFile(dir.file("map.plist"));
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos) << text;
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>only</key>"), std::string::npos) << text;

    // Writing where no file can be made fails and says so; nothing half-written.
    EXPECT_EQ(host.eval("files:writeToFile({a = 1}, dir .. 'missing/folder/x.plist')"), "false");
    EXPECT_EQ(host.eval("files:writeStringToFile('text', dir .. 'missing/x.txt')"), "false");
    // Text and bytes.
    EXPECT_EQ(host.eval("files:writeStringToFile('a\\0b', dir .. 's.txt') and #files:getDataFromFile(dir .. 's.txt')"),
              "3");
    // A string where the table belongs fails the type test of the binding.
    EXPECT_TRUE(raises("files:writeToFile('x', 'y')", "error in function 'lua_engine_FileUtils_writeToFile'."));
    // With only the table, the count error reports 1 of the 2 expected arguments.
    EXPECT_TRUE(raises("files:writeToFile({})", "cc.FileUtils:writeToFile has wrong number of arguments: 1, was expecting 2"));
}

TEST_F(UtilsBindingTest, FileExtensionsAreTheLastPartsInLowerCase) {
    ASSERT_TRUE(host.run("files = cc.FileUtils:getInstance()"));
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"card.PNG", ".png"},          {"res/deck.tar.GZ", ".gz"}, {"noextension", ""},
        {"folder.d/readme", ""},       {"/abs/path/x.Json", ".json"}, {".hidden", ".hidden"},
        {"trailing.", "."},            {"", ""},
    };
    // The path is added to the message so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(host.eval(std::string("files:getFileExtension('") + c.path + "')"), c.extension) << c.path;
}
