/*
 * Tests the FileUtils singleton: path resolution through search paths, missing-file notices,
 * byte-exact reads, folder handling, and replacing the instance. Each fixture test installs a
 * fresh default instance rooted at its own temporary folder and destroys it in TearDown, so search
 * paths and settings do not carry into the next test. Relative names are tried against each search
 * path in order, then against the resource root. A subclass that overrides getContents serves
 * every reader that goes through it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LegacyTypes.h"
#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setDelegate installs the new instance as the singleton that getInstance returns.
        FileUtils::setDelegate(new FileUtils());
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.path());
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    testing_support::TempDir root;
    FileUtils* fu = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderWithTheRootLast) {
    root.write("first/both.txt", "first");
    root.write("second/both.txt", "second");
    root.write("second/only-second.txt", "second");
    root.write("both.txt", "root");
    root.write("root-only.txt", "root");
    testing_support::TempDir elsewhere;
    elsewhere.write("both.txt", "elsewhere");

    fu->addSearchPath("first");
    // The trailing slash makes no difference. Both entries are stored as absolute paths under the
    // root ending in '/', as the list check below shows.
    fu->addSearchPath("second/");
    struct Case {
        const char* name;
        std::string file;
        std::string expected;  // relative to root; empty: not found
    } cases[] = {
        {"first search path wins", "both.txt", "first/both.txt"},
        {"later search path", "only-second.txt", "second/only-second.txt"},
        {"the resource root is searched last", "root-only.txt", "root-only.txt"},
        {"missing", "nowhere.txt", ""},
        {"a folder is not a file", "first", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected value means the lookup must give an empty path and isFileExist must
        // give false.
        EXPECT_EQ(fu->fullPathForFilename(c.file), c.expected.empty() ? "" : root.file(c.expected));
        EXPECT_EQ(fu->isFileExist(c.file), !c.expected.empty());
    }
    // The stored list holds the relative entries turned absolute, in the order added, with the
    // root itself appended last.
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{root.file("first/"), root.file("second/"), root.path() + "/"}));

    // An absolute search path in front overrides the others; an absolute
    // name is taken as it is.
    fu->addSearchPath(elsewhere.path(), true);
    EXPECT_EQ(fu->fullPathForFilename("both.txt"), elsewhere.file("both.txt"));
    // An absolute name is returned as it is, even though elsewhere, which is now first in the
    // search order, holds a file of that name too.
    EXPECT_EQ(fu->fullPathForFilename(root.file("both.txt")), root.file("both.txt"));

    // Relative entries follow a new resource root.
    testing_support::TempDir other;
    other.write("first/both.txt", "other");
    fu->setSearchPaths({"first"});
    // Setting the root after the search paths still re-bases "first" onto the new root, as both
    // checks below show.
    fu->setDefaultResourceRootPath(other.path() + "/");
    EXPECT_EQ(fu->fullPathForFilename("both.txt"), other.file("first/both.txt"));
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{other.file("first/"), other.path() + "/"}));
}

// A lookup that finds nothing logs a notice. isFileExist never does, and setPopupNotify(false)
// silences the lookup's notice too.
TEST_F(FileUtilsTest, MissingFileNoticeFollowsPopupNotify) {
    testing_support::LogCapture log;
    EXPECT_EQ(fu->fullPathForFilename("gone.lua"), "");
    EXPECT_TRUE(log.has("fullPathForFilename: No file found at gone.lua. Possible missing file."));
    log.clear();
    EXPECT_FALSE(fu->isFileExist("gone.lua"));  // a question, not a failure: no notice
    fu->setPopupNotify(false);
    EXPECT_EQ(fu->fullPathForFilename("gone.lua"), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileUtilsTest, ReadsAreBinarySafe) {
    // Built with an explicit length of 5, so the embedded zero bytes are kept instead of ending a
    // C string early.
    const std::string bytes("a\0b\0\xff", 5);
    root.write("res/zeros.bin", bytes);
    root.write("res/empty.bin", "");
    fu->addSearchPath("res");

    engine::Data data = fu->getDataFromFile("zeros.bin");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), 5), bytes);
    EXPECT_EQ(fu->getStringFromFile("zeros.bin"), bytes);

    ssize_t size = -1;
    // The buffer belongs to the caller, who frees it with std::free.
    unsigned char* raw = fu->getFileData("zeros.bin", "rb", &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(raw, bytes.data(), 5), 0);
    std::free(raw);

    // Empty and missing files give nothing to own.
    for (const char* name : {"empty.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        // Starting at -1 shows that the call itself sets the size to 0 for empty and missing
        // files.
        size = -1;
        EXPECT_EQ(fu->getFileData(name, "rb", &size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(fu->getDataFromFile(name).isNull());
        EXPECT_EQ(fu->getStringFromFile(name), "");
    }
    // Starting with "stale" shows that reading an empty file clears the buffer rather than leaving
    // the old text.
    std::string buffer = "stale";
    EXPECT_EQ(fu->getContents("empty.bin", &buffer), FileUtils::Status::OK);
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(fu->getContents("missing.bin", &buffer), FileUtils::Status::NotExists);
    EXPECT_EQ(fu->getContents(root.file("res"), &buffer), FileUtils::Status::NotExists);  // a folder
}

TEST_F(FileUtilsTest, FoldersAndWritablePath) {
    root.write("res/sub/file.txt", "x");
    fu->addSearchPath("res");
    // A relative folder name is also looked up through the search paths. A file path and an empty
    // name both give false.
    EXPECT_TRUE(fu->isDirectoryExist("sub"));  // through the search paths
    EXPECT_TRUE(fu->isDirectoryExist(root.file("res")));
    EXPECT_FALSE(fu->isDirectoryExist(root.file("res/sub/file.txt")));
    EXPECT_FALSE(fu->isDirectoryExist(""));

    // Creates the missing parent folders along the way. It still reports true when the folder
    // already exists, and false when a file sits where a folder is needed.
    EXPECT_TRUE(fu->createDirectory(root.file("new/deeper/still")));
    EXPECT_TRUE(fu->isDirectoryExist(root.file("new/deeper/still")));
    EXPECT_TRUE(fu->createDirectory(root.file("new")));  // exists already
    EXPECT_FALSE(fu->createDirectory(root.file("res/sub/file.txt/below")));  // a file is in the way

    fu->setWritablePath(root.file("w"));
    // The writable path is kept with a trailing '/' added.
    EXPECT_EQ(fu->getWritablePath(), root.file("w/"));
}

// A file source of its own, installed in place of the default one.
class RecordingFileUtils : public FileUtils {
public:
    // Records every name it is asked for and returns the 11 bytes of "from memory" for each,
    // without touching the disk.
    explicit RecordingFileUtils(std::vector<std::string>* asked) : _asked(asked) {}
    Status getContents(const std::string& filename, std::string* buffer, const char*) override {
        _asked->push_back(filename);
        *buffer = "from memory";
        return Status::OK;
    }

private:
    std::vector<std::string>* _asked;
};

TEST(FileUtilsDelegate, InstalledInstanceServesEveryReader) {
    std::vector<std::string> asked;
    FileUtils::setDelegate(new RecordingFileUtils(&asked));
    // The __String reader goes through the installed instance as well, which is why its name is
    // recorded.
    engine::__String* s = engine::__String::createWithContentsOfFile("any.txt");
    engine::Data d = FileUtils::getInstance()->getDataFromFile("data.bin");
    FileUtils::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    EXPECT_EQ(asked, (std::vector<std::string>{"any.txt", "data.bin"}));
    EXPECT_EQ(d.getSize(), 11);
    EXPECT_NE(FileUtils::getInstance(), nullptr);  // a fresh default after destroy
    // Leaves no instance behind, so later tests start from a fresh default.
    FileUtils::destroyInstance();
    (void)s;
}

}  // namespace
