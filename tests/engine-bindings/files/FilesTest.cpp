// Whole files and property files, from Lua.
#include <string>

#include "support/TempDir.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using testing_support::TempDir;
using utils_tests::UtilsBindingTest;

TEST_F(UtilsBindingTest, FilesReadWholeIntoLuaStrings) {
    TempDir dir;
    std::string binary = dir.write("data.bin", std::string("ab\0cd", 5));
    std::string text = dir.write("text.txt", std::string("hello\0world", 11));
    std::string empty = dir.write("empty.txt", "");
    ASSERT_TRUE(host.run("files = cc.FileUtils:getInstance()"));
    EXPECT_EQ(host.eval("#files:getDataFromFile('" + binary + "')"), "5");
    EXPECT_EQ(host.eval("files:getDataFromFile('" + binary + "') == 'ab\\0cd'"), "true");
    EXPECT_EQ(host.eval("files:getStringFromFile('" + text + "')"), "hello");
    EXPECT_EQ(host.eval("files:getDataFromFile('" + empty + "')"), "");
    // A file that cannot be read gives nil, not the name that was asked for.
    EXPECT_EQ(host.eval("files:getDataFromFile('" + dir.file("missing") + "')"), "nil");
    EXPECT_EQ(host.eval("files:getStringFromFile('" + dir.file("missing") + "')"), "nil");
    EXPECT_TRUE(raises("files:getDataFromFile()", "cc.FileUtils:getDataFromFile has wrong number of arguments: 0, was expecting 1\n"));
    EXPECT_TRUE(raises("cc.FileUtils.getStringFromFile({}, 'x')", "error in function 'tolua_engine_FileUtils_getStringFromFile'."));
}

TEST_F(UtilsBindingTest, PropertiesBelongToLua) {
    TempDir dir;
    std::string path = dir.write("game.properties", "a = 1\n");
    ASSERT_TRUE(host.run("p = cc.Properties:createNonRefCounted('" + path + "')"));
    EXPECT_EQ(host.eval("tolua.type(p)"), "cc.Properties");
    EXPECT_EQ(host.eval("cc.Properties:createNonRefCounted('" + dir.file("missing") + "')"), "nil");
    // Collecting the userdata deletes the object (checked under sanitizers/valgrind).
    ASSERT_TRUE(host.run("p = nil collectgarbage('collect')"));
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted({})", "invalid arguments in function 'lua_engine_Properties_createNonRefCounted'"));
    EXPECT_TRUE(raises("cc.Properties:createNonRefCounted()", "cc.Properties:createNonRefCounted has wrong number of arguments: 0, was expecting 1\n "));
}
