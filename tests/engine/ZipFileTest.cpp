/*
 * Checks engine::ZipFile, which reads an archive held in memory. writeArchive uses minizip to
 * write a real archive of deflated entries to a temporary file and returns its bytes. entry()
 * reads one entry through getFileData, frees the returned buffer, and turns a null result into the
 * marker "<null>". The tests walk all entries, refuse damaged buffers, and read a damaged entry as
 * null while its neighbour still reads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <zip.h>

#include "engine/files/ZipFile.h"
#include "support/TempDir.h"

namespace {

using engine::ZipFile;

// Writes an archive with minizip (deflated entries) and returns its bytes.
std::string writeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    testing_support::TempDir dir;
    std::string path = dir.file("test.zip");
    // APPEND_STATUS_CREATE starts a new archive instead of adding to an existing one.
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // The zeroed zip_fileinfo means no date or attributes. The trailing 0 leaves the zip64
        // extra field out.
        EXPECT_EQ(zipOpenNewFileInZip64(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, e.second.data(), static_cast<unsigned>(e.second.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    // The file is read only after zipClose, which writes the central directory that a reader
    // needs.
    return testing_support::readFile(path);
}

// size starts at -1 so the check below shows that getFileData sets it to 0 when it returns null. A
// non-null buffer belongs to the caller, who frees it with std::free.
std::string entry(ZipFile* zip, const std::string& name) {
    ssize_t size = -1;
    unsigned char* bytes = zip->getFileData(name, &size);
    if (!bytes) {
        EXPECT_EQ(size, 0);
        return "<null>";
    }
    std::string out(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
    std::free(bytes);
    return out;
}

// The explicit length 5 keeps the bytes after the first zero, which the char-pointer constructor
// would drop.
const std::string kBinary("\x00\x01\x02\x00\xff", 5);

// Four entries: text, binary, empty, and 200000 bytes.
TEST(ZipFile, WalksEntriesAndReadsThemWhileWalking) {
    std::string bytes = writeArchive({{"main.lua", "print('hi')"},
                                      {"app/util.luac", kBinary},
                                      {"empty.lua", ""},
                                      {"big.txt", std::string(200000, 'z')}});
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(bytes.data(), bytes.size()));
    ASSERT_NE(zip, nullptr);

    // Reading an entry out of order in the middle of the walk does not move the walk.
    std::map<std::string, std::string> seen;
    // An empty name ends the walk.
    for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
        // Each pass first reads big.txt, out of order, to show that a random read does not move
        // the walk's position.
        EXPECT_EQ(entry(zip.get(), "big.txt").size(), 200000u);
        seen[name] = entry(zip.get(), name);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen["main.lua"], "print('hi')");
    EXPECT_EQ(seen["app/util.luac"], kBinary);
    // An empty entry reads as null with size 0.
    EXPECT_EQ(seen["empty.lua"], "<null>");  // no bytes: nothing to own
    EXPECT_EQ(entry(zip.get(), "not-there"), "<null>");
    EXPECT_EQ(entry(zip.get(), "Main.lua"), "<null>");  // names are case-sensitive
}

// The end-of-central-directory record sits at the end of an archive, so losing even the last 10
// bytes damages it. Null and zero-length buffers are also refused.
TEST(ZipFile, DamagedArchivesAreRefused) {
    std::string good = writeArchive({{"a.lua", std::string(5000, 'a')}, {"b.lua", "return 1"}});
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a zip", "this is plain text, not an archive at all"},
        {"cut before the end record", good.substr(0, good.size() - 10)},
        {"only the first half", good.substr(0, good.size() / 2)},
        {"one byte", std::string(1, 'P')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZipFile::createWithBuffer(c.bytes.data(), c.bytes.size()), nullptr);
    }
    EXPECT_EQ(ZipFile::createWithBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(ZipFile::createWithBuffer(good.data(), 0), nullptr);
}

TEST(ZipFile, CorruptedEntryDataReadsAsNull) {
    std::string good = writeArchive({{"a.lua", std::string(5000, 'a')}, {"b.lua", "return 1"}});
    // The first entry's compressed data starts after its 30-byte local
    // header and its 5-byte name; flip bytes inside it.
    std::string bad = good;
    // 30 + 5 = 35 is where a.lua's data starts. Bytes 40 through 47 lie inside that data, and XOR
    // with 0x5a flips bits in each.
    for (size_t i = 40; i < 48; ++i) bad[i] = static_cast<char>(bad[i] ^ 0x5a);
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(bad.data(), bad.size()));
    // Only entry data changed, so the archive still opens. a.lua fails to read, while b.lua reads
    // normally.
    ASSERT_NE(zip, nullptr);  // the directory is intact
    EXPECT_EQ(entry(zip.get(), "a.lua"), "<null>");
    EXPECT_EQ(entry(zip.get(), "b.lua"), "return 1");
}

}  // namespace
