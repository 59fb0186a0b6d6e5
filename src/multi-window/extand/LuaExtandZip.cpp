// LuaExtand::uncompressDir: extraction of a zip archive into a folder.
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/files/FileUtils.h"
#include "src/multi-window/extand/LuaExtand.h"

namespace {

// Size of the stack buffer that unzGetCurrentFileInfo writes an entry name into; a longer stored
// name comes back cut to this many bytes.
constexpr std::size_t kNameBufferSize = 512;
constexpr std::size_t kReadBlockSize = 8192;

std::string currentEntryName(const unz_file_info& info, const char* buffer) {
    // A name that fills the buffer is not terminated: never read past it.
    const std::size_t stored = std::min<std::size_t>(info.size_filename, kNameBufferSize);
    // strnlen also stops at a zero inside the name. For example, size_filename 600 gives stored
    // 512, so the name has at most 512 characters.
    return std::string(buffer, strnlen(buffer, stored));
}

void createFolders(const std::string& destination, const std::string& name) {
    // Creates every folder prefix that ends at a '/': for "a/b/c.txt" it makes destination+"a",
    // then destination+"a/b". A failure is only logged, and writing the file then fails on its
    // own.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = destination + name.substr(0, slash);
        if (!engine::FileUtils::getInstance()->createDirectory(folder)) {
            engine::log("can not create directory %s", folder.c_str());
        }
    }
}

// Writes the current entry (a file) to destination + name.
bool writeCurrentFile(unzFile zip, const std::string& destination, const std::string& name) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engine::log("can not open file %s", name.c_str());
        return false;
    }
    const std::string path = destination + name;
    FILE* out = std::fopen(path.c_str(), "wbe");
    if (!out) {
        engine::log("can not open destination file %s", path.c_str());
        unzCloseCurrentFile(zip);
        return false;
    }

    bool written = true;
    char buffer[kReadBlockSize];
    int count;
    // The loop ends with count 0 at the end of the entry, with a negative error code from minizip,
    // or with a positive count after a short write.
    while ((count = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(count), out) != static_cast<std::size_t>(count)) {
            written = false;
            break;
        }
    }
    // Buffered bytes are flushed at close, so a failing fclose also counts as a failed write.
    if (std::fclose(out) != 0) written = false;
    // Reports a checksum mismatch once the whole entry has been read.
    const int closed = unzCloseCurrentFile(zip);

    // These checks run only after both files are closed, so no path leaves either one open. A read
    // error is reported first, and a CRC error only when reading and writing both succeeded.
    if (count < 0) {
        engine::log("can not read zip file %s, error code is %d", name.c_str(), count);
        return false;
    }
    if (!written) {
        engine::log("can not write destination file %s", path.c_str());
        return false;
    }
    if (closed == UNZ_CRCERROR) {
        engine::log("can not read zip file %s, error code is %d", name.c_str(), closed);
        return false;
    }
    return true;
}

bool extractCurrentEntry(unzFile zip, const std::string& destination) {
    unz_file_info info;
    char nameBuffer[kNameBufferSize];
    // Only the name is asked for; no extra-field or comment buffers are passed.
    if (unzGetCurrentFileInfo(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK) {
        engine::log("can not read file info");
        return false;
    }
    const std::string name = currentEntryName(info, nameBuffer);
    if (!LuaExtand::isSafeZipEntryName(name)) {
        engine::log("can not extract %s: the entry leaves the destination folder", name.c_str());
        return false;
    }
    createFolders(destination, name);
    // A folder entry ends in '/', and createFolders has already made it, so there is nothing to
    // write.
    if (!name.empty() && name.back() == '/') return true;  // a folder entry
    return writeCurrentFile(zip, destination, name);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// An archive without entries is only its end record: "PK\5\6", sixteen bytes
// of counts, sizes and offsets (all zero), and a comment of the length it
// states. minizip cannot open one (it takes an end record at offset 0 for
// "not found"), so it is recognised here.
bool isEmptyArchive(const std::string& path) {
    // 22 is the size of the record without its comment. The record must start the file, because
    // only the first 22 bytes are read.
    constexpr std::size_t kEndRecordSize = 22;
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) return false;
    unsigned char record[kEndRecordSize];
    const bool haveRecord = std::fread(record, 1, sizeof record, file) == sizeof record;
    long size = -1;
    // size stays -1 when the seek fails, and no expected size can match that.
    if (haveRecord && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    if (!haveRecord || std::memcmp(record, "PK\5\6", 4) != 0) return false;
    for (std::size_t i = 4; i < 20; ++i) {
        if (record[i] != 0) return false;
    }
    // The comment length is little-endian: bytes 0x10, 0x00 give 16, so the file must be exactly
    // 38 bytes long.
    const long commentLength = record[20] | (record[21] << 8);
    return size == static_cast<long>(kEndRecordSize) + commentLength;
}

}  // namespace

bool LuaExtand::isSafeZipEntryName(const std::string& name) {
    if (!name.empty() && isSeparator(name[0])) return false;
    // Rejects a drive letter such as "C:" even when no separator follows it.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    std::size_t start = 0;
    // Walks each component between '/' or '\'; the <= also checks the empty component after a
    // trailing separator. For "a/../b" the components are "a", ".." and "b", and ".." rejects the
    // name; "a..b" passes.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool LuaExtand::uncompressDir(const std::string& zipPath, const std::string& destination) {
    if (zipPath.empty() || destination.empty()) {
        engine::assertScriptCompatible("source zip is null or dest path is null!");
        return false;
    }

    unzFile zip = unzOpen(zipPath.c_str());
    if (!zip) {
        // unzOpen fails on an archive with no entries, so that case alone counts as success here.
        if (isEmptyArchive(zipPath)) return true;
        engine::log("can not open downloaded zip file %s", zipPath.c_str());
        return false;
    }
    unz_global_info global;
    if (unzGetGlobalInfo(zip, &global) != UNZ_OK) {
        engine::log("can not read file global info of %s", zipPath.c_str());
        unzClose(zip);
        return false;
    }

    for (uLong i = 0; i < global.number_entry; ++i) {
        if (!extractCurrentEntry(zip, destination)) {
            unzClose(zip);
            return false;
        }
        // Moves on only between entries, number_entry - 1 times. Every failure path closes the
        // archive before returning false.
        if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
            engine::log("can not read next file");
            unzClose(zip);
            return false;
        }
    }
    unzClose(zip);
    return true;
}
