/*
 * Runs `LuaExtand::uncompressDir` on archives built by `writeZip` in a temporary folder. After
 * each run it compares the whole folder tree and the captured log against the expected state.
 * Entry-name safety is also checked directly through `isSafeZipEntryName`. The fixture creates
 * "out/" before each test. `tree` lists every path below the temporary folder, archive.zip
 * included, so files written anywhere unexpected show up as a difference.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZipBuilder.h"
#include "src/multi-window/extand/LuaExtand.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using extand_test::writeZip;
using extand_test::ZipEntry;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

class UncompressDir : public ::testing::Test {
protected:
    // Creating "out" must succeed, so every extraction starts with an existing, empty destination.
    void SetUp() override { ASSERT_EQ(::mkdir(destination().c_str(), 0700), 0); }

    std::string archive() const { return temp.file("archive.zip"); }
    /// The destination folder, with its closing separator as callers pass it.
    std::string destination() const { return temp.file("out/"); }

    /// Every path below the temporary folder, relative to it ("out/a/b.txt").
    std::set<std::string> tree() const {
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path())) {
            paths.insert(std::filesystem::relative(entry.path(), temp.path()).generic_string());
        }
        return paths;
    }

    TempDir temp;
    LogCapture log;
};

// Produces deterministic bytes that vary. For example, i = 1 gives 7919 >> 3 = 989, which
// truncates to 221, and i = 0 gives a zero byte.
std::string binaryContent(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

}  // namespace

TEST_F(UncompressDir, ExtractsNestedFoldersAndFilesAsTheyStand) {
    // 3 × 8192 + 100 = 24676 bytes.
    const std::string big = binaryContent(3 * 8192 + 100);  // several read blocks, zero bytes included
    // The entries mix a folder entry ("a/"), a stored entry (top.txt), files nested under folders
    // that have no entries of their own, two dots inside a name, and an empty file.
    writeZip(archive(), {{"a/", ""},
                         {"a/b/c.txt", "deep"},
                         {"top.txt", "top", false},
                         {"x/y/z/big.bin", big},
                         {"v1..2.txt", "dots inside a name"},
                         {"empty.txt", ""}});

    ASSERT_TRUE(LuaExtand::uncompressDir(archive(), destination()));

    // x, x/y and x/y/z appear although the archive has no entries for them, so extraction creates
    // the parent folders itself.
    EXPECT_EQ(tree(), (std::set<std::string>{"archive.zip", "out", "out/a", "out/a/b", "out/a/b/c.txt", "out/top.txt",
                                             "out/x", "out/x/y", "out/x/y/z", "out/x/y/z/big.bin", "out/v1..2.txt",
                                             "out/empty.txt"}));
    EXPECT_EQ(readFile(temp.file("out/a/b/c.txt")), "deep");
    EXPECT_EQ(readFile(temp.file("out/top.txt")), "top");
    EXPECT_EQ(readFile(temp.file("out/x/y/z/big.bin")), big);
    EXPECT_EQ(readFile(temp.file("out/v1..2.txt")), "dots inside a name");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(UncompressDir, AFolderEntryOnlyCreatesTheFolder) {
    writeZip(archive(), {{"a/", ""}});
    ASSERT_TRUE(LuaExtand::uncompressDir(archive(), destination()));
    EXPECT_EQ(tree(), (std::set<std::string>{"archive.zip", "out", "out/a"}));
}

TEST_F(UncompressDir, AnArchiveWithoutEntriesSucceedsAndWritesNothing) {
    // Runs once with no archive comment and once with one. Each pass rewrites the archive and must
    // leave "out" empty.
    for (const char* comment : {static_cast<const char*>(nullptr), "an archive comment"}) {
        writeZip(archive(), {}, comment);
        EXPECT_TRUE(LuaExtand::uncompressDir(archive(), destination())) << (comment ? comment : "no comment");
        EXPECT_EQ(tree(), (std::set<std::string>{"archive.zip", "out"}));
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UncompressDir, RefusesEntriesThatLeaveTheDestination) {
    const std::vector<std::string> refused = {
        "../evil.txt", "a/../../evil.txt", "a/..", "..", "/evil.txt", "\\evil.txt",
        "C:evil.txt",  "c:/evil.txt",      "a\\..\\..\\evil.txt",
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        // The refused name sits between two safe entries. The first one gets written, and the one
        // after it never does.
        writeZip(archive(), {{"first.txt", "1"}, {name, "escaped"}, {"after.txt", "never"}});
        log.clear();

        EXPECT_FALSE(LuaExtand::uncompressDir(archive(), destination()));
        // The entries before it are out, the extraction ends there.
        EXPECT_EQ(tree(), (std::set<std::string>{"archive.zip", "out", "out/first.txt"}));
        EXPECT_TRUE(log.contains(name)) << "the refused entry is named in the log";
        // Emptying "out" again keeps the tree comparison valid on the next pass.
        std::filesystem::remove(temp.file("out/first.txt"));
    }
}

TEST(ZipEntryNames, OnlyAbsoluteNamesAndParentComponentsAreUnsafe) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"a.txt", true},          {"a/b/c.txt", true},   {"v1..2.txt", true},    {"a..b/..c/d..", true},
        {"...", true},            {"./a.txt", true},     {".hidden/x", true},    {"a/", true},
        {"1:x", true},            {"", true},            {"..", false},          {"../a", false},
        {"a/../b", false},        {"a/..", false},       {"a\\..\\b", false},    {"..\\a", false},
        {"/a", false},            {"\\a", false},        {"C:a", false},         {"z:\\a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuaExtand::isSafeZipEntryName(c.name), c.safe) << '"' << c.name << '"';
    }
}

TEST_F(UncompressDir, DamagedArchivesFailWithTheirReason) {
    // A stored entry keeps its bytes as they are, so one can be altered
    // without breaking the archive's structure.
    const std::string content = "the quick brown fox jumps over the lazy dog";
    // Stored, so the content appears byte for byte inside the archive and `find` can locate it.
    writeZip(archive(), {{"stored.txt", content, false}});
    const std::string good = readFile(archive());
    const std::size_t dataAt = good.find(content);
    ASSERT_NE(dataAt, std::string::npos);

    std::string badChecksum = good;
    // Changing one data byte leaves the archive's structure intact, so only the checksum check can
    // catch it.
    badChecksum[dataAt] = 'T';
    // The end-of-central-directory record is at least 22 bytes long, so cutting 30 bytes removes
    // it whole.
    std::string truncated = good.substr(0, good.size() - 30);  // the directory's end record is cut

    const struct {
        const char* what;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"not a zip", "this is not an archive at all", "can not open downloaded zip file " + archive()},
        {"an end record that claims entries", std::string("PK\5\6\0\0\0\0\1\0\1\0", 12) + std::string(10, '\0'),
         "can not open downloaded zip file " + archive()},
        {"truncated", truncated, "can not open downloaded zip file " + archive()},
        {"checksum mismatch", badChecksum, "can not read zip file stored.txt, error code is -105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same archive path before the run.
        temp.write("archive.zip", c.bytes);
        log.clear();
        EXPECT_FALSE(LuaExtand::uncompressDir(archive(), destination()));
        EXPECT_TRUE(log.has(c.logged)) << (log.lines().empty() ? "no log" : log.lines().front());
    }
}

TEST_F(UncompressDir, AMissingArchiveFails) {
    EXPECT_FALSE(LuaExtand::uncompressDir(temp.file("missing.zip"), destination()));
    EXPECT_TRUE(log.has("can not open downloaded zip file " + temp.file("missing.zip")));
}

TEST_F(UncompressDir, ADestinationFileThatCannotBeOpenedEndsTheExtraction) {
    writeZip(archive(), {{"a.txt", "a"}, {"b.txt", "b"}});
    // The folder makes opening "out/a.txt" as a file fail, and extraction stops before b.txt.
    ASSERT_EQ(::mkdir(temp.file("out/a.txt").c_str(), 0700), 0);  // a folder where the file goes
    EXPECT_FALSE(LuaExtand::uncompressDir(archive(), destination()));
    EXPECT_TRUE(log.has("can not open destination file " + temp.file("out/a.txt")));
    EXPECT_FALSE(std::filesystem::exists(temp.file("out/b.txt")));
}

TEST_F(UncompressDir, AFailedWriteIsAFailure) {
    // /dev/full takes the open and refuses every byte, as a full disk does.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
    writeZip(archive(), {{"full", binaryContent(20000)}});
    // With "/dev/" as the destination, the entry named "full" is written to /dev/full.
    EXPECT_FALSE(LuaExtand::uncompressDir(archive(), "/dev/"));
    EXPECT_TRUE(log.has("can not write destination file /dev/full"));
}

TEST_F(UncompressDir, EmptyArgumentsAreAssertedAndFail) {
    writeZip(archive(), {{"a.txt", "a"}});
    const struct {
        std::string zip, destination;
    } cases[] = {{"", destination()}, {archive(), ""}};
    for (const auto& c : cases) {
        log.clear();
        EXPECT_FALSE(LuaExtand::uncompressDir(c.zip, c.destination));
        EXPECT_TRUE(log.has("Assert failed: source zip is null or dest path is null!"));
    }
    EXPECT_EQ(tree(), (std::set<std::string>{"archive.zip", "out"}));
}
