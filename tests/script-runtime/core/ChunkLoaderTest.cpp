// Chunk loading: plain, precompiled and signed chunks, the module loader of
// `require`, and zip archives of chunks.
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "BuildSettings.h"
#include "engine/files/FileUtils.h"
#include "src/script-runtime/ChunkLoader.h"
#include "src/script-runtime/crypto/xxtea.h"
#include "support/LuaTestHost.h"
#include "support/TempDir.h"

using testing_support::LuaTest;
using testing_support::TempDir;

namespace {

// kKey and kSign come from the build settings and are the same pair that enableDecryption hands to
// the stack, so chunks built by sealed decrypt only in tests that call it first.
const std::string kKey = CLIENT_CHUNK_KEY;
const std::string kSign = CLIENT_CHUNK_SIGN;
// The UTF-8 byte-order mark; the cases below expect the loader to skip it both in plain source and
// in decrypted plaintext.
const std::string kBom = "\xEF\xBB\xBF";

// Builds a signed chunk as the sign followed by the XXTEA ciphertext of plain under key; passing
// another key gives bytes that the loader must reject.
std::string sealed(const std::string& plain, const std::string& key = kKey) {
    uint32_t length = 0;
    unsigned char* cipher = xxtea_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                                          static_cast<uint32_t>(plain.size()),
                                          reinterpret_cast<const unsigned char*>(key.data()),
                                          static_cast<uint32_t>(key.size()), &length);
    // The ciphertext may hold zero bytes, so it is copied with its explicit length and not as a C
    // string, and the returned buffer is freed once copied.
    std::string out = kSign + std::string(reinterpret_cast<char*>(cipher), length);
    std::free(cipher);
    return out;
}

// Writes a zip archive with the entries in order.
std::string zipped(const TempDir& dir, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string path = dir.file(name);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        // A zeroed file info leaves times and attributes empty, because only the entry name and
        // its deflated data matter to the loader.
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    // The archive is only readable once zipClose has finished it, so the path is returned
    // afterwards.
    zipClose(zip, nullptr);
    return path;
}

class ChunkTest : public LuaTest {
protected:
    // Sets the stack to decrypt signed chunks; tests that skip this call expect sealed bytes to
    // fail as source text.
    void enableDecryption() {
        host.stack()->setChunkKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), kSign.data(),
                                         static_cast<int>(kSign.size()));
    }
    // Compiles and runs a chunk; its result, or -1 when it did not load.
    int loadAndRun(const std::string& bytes, const char* name = "chunk") {
        lua_State* L = host.L();
        // On a failed load the error message stays on the stack, so it is popped to keep the later
        // lua_gettop checks at zero.
        if (host.stack()->loadChunkBuffer(L, bytes.data(), static_cast<int>(bytes.size()), name) != 0) {
            lua_pop(L, 1);
            return -1;
        }
        // Calls the loaded chunk with no arguments and returns its integer result, for example 3
        // for "return 3".
        return host.stack()->executeFunction(0);
    }
    bool loadZip(const std::string& path) {
        lua_State* L = host.L();
        // The C function is called through lua_call as Lua would call it, with the path as its
        // only argument; its one result is read as a boolean and the stack is cleared.
        lua_pushcfunction(L, engine::LuaStack::luaLoadChunksFromZIP);
        lua_pushstring(L, path.c_str());
        lua_call(L, 1, 1);
        bool result = lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
        return result;
    }
    bool preloaded(const std::string& name) {
        // Zip entries are registered as loader functions in package.preload, so a function there
        // means the entry loaded.
        return host.eval("type(package.preload['" + name + "'])") == "function";
    }
    TempDir dir;
};

TEST_F(ChunkTest, PlainSignedAndByteOrderMarked) {
    enableDecryption();
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    const std::vector<Case> cases = {
        {"plain", "return 3", 3},
        {"plain after a byte-order mark", kBom + "return 4", 4},
        {"signed", sealed("return 5"), 5},
        {"signed, plaintext after a byte-order mark", sealed(kBom + "return 6"), 6},
        {"signed with another key", sealed("return 7", "otherkey12"), -1},
        {"only the sign", kSign, -1},
    };
    // Both the foreign-key case and the sign-only case give -1, and the log check that follows
    // covers the decryption failure.
    for (const Case& c : cases) EXPECT_EQ(loadAndRun(c.bytes), c.expected) << c.what;
    EXPECT_TRUE(host.log().contains("[LUA ERROR] load \"chunk\", error: the signed chunk cannot be decrypted."));
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

TEST_F(ChunkTest, SignedChunkWithDecryptionOffIsASyntaxError) {
    // Without a key the signed bytes are compiled as source, which gives a syntax error logged
    // under the chunk name.
    EXPECT_EQ(loadAndRun(sealed("return 5"), "signed.lua"), -1);
    EXPECT_TRUE(host.log().has("[LUA ERROR] load \"signed.lua\", error: syntax error during pre-compilation."));
}

TEST_F(ChunkTest, StripUtf8Bom) {
    std::string text = kBom + "x";
    const char* chunk = text.data();
    int size = static_cast<int>(text.size());
    // stripUtf8Bom moves chunk and shrinks size in place: the four bytes of mark plus "x" become
    // "x" with size 1.
    stripUtf8Bom(chunk, size);
    EXPECT_EQ(std::string(chunk, static_cast<size_t>(size)), "x");
    std::string shortText = "\xEF\xBB";
    chunk = shortText.data();
    // Two bytes are shorter than the three-byte mark, so nothing is stripped and size stays 2.
    size = 2;
    stripUtf8Bom(chunk, size);
    EXPECT_EQ(size, 2);
}

TEST_F(ChunkTest, PrecompiledChunksLoad) {
#ifdef LUAC_CHUNK
    std::string bytes = testing_support::readFile(LUAC_CHUNK);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(loadAndRun(bytes, "precompiled"), 42);
    enableDecryption();
    // The same bytecode, sealed, must also run and give 42.
    EXPECT_EQ(loadAndRun(sealed(bytes), "precompiled"), 42);
#else
    GTEST_SKIP() << "luac5.1 was not found at build time";
#endif
}

// Records the names that the module loader checks.
class RecordingFiles : public engine::FileUtils {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> checked;
    bool isFileExist(const std::string& name) const override {
        // isFileExist is const, so the const_cast lets the recorder append each queried name in
        // order.
        const_cast<RecordingFiles*>(this)->checked.push_back(name);
        return files.count(name) != 0;
    }
    engine::Data getDataFromFile(const std::string& name) override {
        engine::Data data;
        auto it = files.find(name);
        if (it != files.end()) {
            // A missing name gives an empty Data.
            data.copy(reinterpret_cast<const unsigned char*>(it->second.data()), static_cast<ssize_t>(it->second.size()));
        }
        return data;
    }
};

TEST_F(ChunkTest, RequireSearchesLuacThenLuaPerTemplate) {
    auto* files = new RecordingFiles();
    // With the recorder as delegate, every lookup made by require passes through it and is
    // recorded.
    engine::FileUtils::setDelegate(files);
    host.run("package.path = './?.lua;src/?.lua'");

    EXPECT_NE(host.runExpectingError("require 'a.b'").find("module 'a.b' not found"), std::string::npos);
    // For each template in package.path the dots of the name become slashes and .luac is tried
    // before .lua; "./?.lua" gives a/b.luac and a/b.lua without the leading "./".
    EXPECT_EQ(files->checked, (std::vector<std::string>{"a/b.luac", "a/b.lua", "src/a/b.luac", "src/a/b.lua"}));
    EXPECT_TRUE(host.log().has("can not get file data of src/a/b.lua"));

    struct Case {
        const char* module;
        std::vector<std::string> checked;
    };
    // A trailing .lua or .luac on the module name is dropped first, so both names check the same
    // four paths.
    const Case cases[] = {
        {"m.lua", {"m.luac", "m.lua", "src/m.luac", "src/m.lua"}},
        {"m.luac", {"m.luac", "m.lua", "src/m.luac", "src/m.lua"}},
    };
    for (const Case& c : cases) {
        files->checked.clear();
        host.runExpectingError(std::string("require '") + c.module + "'");
        EXPECT_EQ(files->checked, c.checked) << c.module;
    }

    // Once src/a/b.lua exists the search ends on it, and its byte-order mark is skipped before
    // compiling.
    files->files["src/a/b.lua"] = kBom + "return { name = 'found' }";
    files->checked.clear();
    EXPECT_EQ(host.eval("require('a.b').name"), "found");
    EXPECT_EQ(files->checked.back(), "src/a/b.lua");

    // A module that fails to compile: require reports the load error.
    files->files["broken.lua"] = "return +";
    host.run("package.path = '?.lua'");
    // require's error names the file, and the compile failure is logged under that file name.
    EXPECT_NE(host.runExpectingError("require 'broken'").find("broken.lua"), std::string::npos);
    EXPECT_TRUE(host.log().has("[LUA ERROR] load \"broken.lua\", error: syntax error during pre-compilation."));
}

TEST_F(ChunkTest, ZipEntriesBecomePreloadModules) {
    // The expectations below show that a slash or backslash becomes a dot, .lua and .luac suffixes
    // are dropped, other names keep their extension, and the empty entry is not registered, which
    // leaves three.
    std::string path = zipped(dir, "chunks.zip",
                              {{"a/b.lua", "return 'a.b'"}, {"c\\d.luac", "return 'c.d'"},
                               {"readme.txt", "return 'readme'"}, {"empty.lua", ""}});
    EXPECT_TRUE(loadZip(path));
    EXPECT_TRUE(preloaded("a.b"));
    EXPECT_TRUE(preloaded("c.d"));
    EXPECT_TRUE(preloaded("readme.txt"));
    EXPECT_FALSE(preloaded("empty"));
    // c\d.luac, stored with a backslash, is reachable as c.d.
    EXPECT_EQ(host.eval("require 'c.d'"), "c.d");
    EXPECT_TRUE(host.log().has("lua_loadChunksFromZIP() - load zip file: " + path));
    EXPECT_TRUE(host.log().has("[luaLoadChunksFromZIP] add a.b to preload"));
    EXPECT_TRUE(host.log().has("lua_loadChunksFromZIP() - loaded chunks count: 3"));
}

TEST_F(ChunkTest, BrokenEntryIsSkipped) {
    std::string path =
        zipped(dir, "broken.zip", {{"one.lua", "return 1"}, {"two.lua", "return +"}, {"three.lua", "return 3"}});
    EXPECT_TRUE(loadZip(path));
    EXPECT_TRUE(preloaded("one"));
    EXPECT_FALSE(preloaded("two"));
    EXPECT_TRUE(preloaded("three"));
    EXPECT_TRUE(host.log().has("lua_loadChunksFromZIP() - loaded chunks count: 2"));
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

TEST_F(ChunkTest, SignedArchiveOfSignedEntries) {
    enableDecryption();
    // The entry is sealed and the whole archive file is sealed again, so both the archive and the
    // entry must be decrypted.
    std::string inner = zipped(dir, "inner.zip", {{"secret/module.lua", sealed("return 'decrypted twice'")}});
    std::string path = dir.write("signed.zip", sealed(testing_support::readFile(inner)));
    EXPECT_TRUE(loadZip(path));
    // For a signed archive the logged path ends with "*".
    EXPECT_TRUE(host.log().has("lua_loadChunksFromZIP() - load zip file: " + path + "*"));
    EXPECT_EQ(host.eval("require 'secret.module'"), "decrypted twice");

    std::string wrongKey = dir.write("wrong.zip", sealed(testing_support::readFile(inner), "otherkey12"));
    // An archive sealed with another key cannot be decrypted, so loading gives false.
    EXPECT_FALSE(loadZip(wrongKey));
}

TEST_F(ChunkTest, MissingOrInvalidArchiveGivesFalse) {
    EXPECT_FALSE(loadZip(dir.file("missing.zip")));
    EXPECT_TRUE(host.log().contains("lua_loadChunksFromZIP() - not found or invalid zip file: "));
    EXPECT_FALSE(loadZip(dir.write("not-a-zip.zip", "plain text")));
    lua_State* L = host.L();
    lua_pushcfunction(L, engine::LuaStack::luaLoadChunksFromZIP);
    // Called without arguments, the function returns no values and logs invalid arguments.
    lua_call(L, 0, LUA_MULTRET);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(host.log().has("luaLoadChunksFromZIP() - invalid arguments"));
}

TEST_F(ChunkTest, ProtobufFileReaderAndModule) {
    registerProtobufModule(host.L());
    // The content holds a zero byte, so a length of 3 shows that the reader keeps every byte.
    std::string path = dir.write("message.pb", std::string("a\0b", 3));
    EXPECT_EQ(host.eval("#read_protobuf_file_c('" + path + "')"), "3");
    // A missing file reads as an empty string instead of raising an error.
    EXPECT_EQ(host.eval("read_protobuf_file_c('" + dir.file("missing.pb") + "') == ''"), "true");
    EXPECT_EQ(host.eval("type(require 'protobuf.c')"), "table");
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

}  // namespace
