#include "engine/files/ZipFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <unzip.h>

#include "engine/base/DecodeBudget.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// minizip reads the archive through these callbacks from a buffer we own.
struct MemoryStream {
    const unsigned char* base = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void* /*filename*/, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    auto* source = static_cast<MemoryStream*>(opaque);
    auto* stream = new MemoryStream(*source);
    stream->pos = 0;
    return stream;
}

uLong ZCALLBACK memRead(voidpf, voidpf s, void* buf, uLong size) {
    auto* stream = static_cast<MemoryStream*>(s);
    ZPOS64_T left = stream->size - stream->pos;
    uLong n = size > left ? static_cast<uLong>(left) : size;
    std::memcpy(buf, stream->base + stream->pos, n);
    stream->pos += n;
    return n;
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf s) { return static_cast<MemoryStream*>(s)->pos; }

long ZCALLBACK memSeek(voidpf, voidpf s, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<MemoryStream*>(s);
    ZPOS64_T base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = stream->size; break;
    default: return -1;
    }
    // Offsets arrive as unsigned; a "negative" one wraps and fails this test.
    if (offset > stream->size || base + offset > stream->size || base + offset < base) return -1;
    stream->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf s) {
    delete static_cast<MemoryStream*>(s);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf) { return 0; }

std::string currentName(unzFile zip) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::string();
    std::string name(info.size_filename, '\0');
    if (info.size_filename == 0) return name;
    if (unzGetCurrentFileInfo64(zip, &info, &name[0], static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return std::string();
    return name;
}

}  // namespace

struct ZipFile::Impl {
    std::vector<unsigned char> bytes;
    MemoryStream source;
    zlib_filefunc64_def io{};
    unzFile zip = nullptr;
    // Every entry by name (the first of equal names), so reading an entry
    // does not depend on the walk's position.
    std::unordered_map<std::string, unz64_file_pos> entries;

    ~Impl() {
        if (zip) unzClose(zip);
    }
};

ZipFile::ZipFile() : _impl(new Impl()) {}
ZipFile::~ZipFile() = default;

ZipFile* ZipFile::createWithBuffer(const void* buffer, unsigned long size) {
    if (!buffer || size == 0) return nullptr;
    ZipFile* file = new ZipFile();
    Impl& impl = *file->_impl;
    const auto* begin = static_cast<const unsigned char*>(buffer);
    impl.bytes.assign(begin, begin + size);
    impl.source.base = impl.bytes.data();
    impl.source.size = impl.bytes.size();
    impl.io.zopen64_file = memOpen;
    impl.io.zread_file = memRead;
    impl.io.zwrite_file = memWrite;
    impl.io.ztell64_file = memTell;
    impl.io.zseek64_file = memSeek;
    impl.io.zclose_file = memClose;
    impl.io.zerror_file = memError;
    impl.io.opaque = &impl.source;

    impl.zip = unzOpen2_64("memory", &impl.io);
    if (!impl.zip) {
        delete file;
        return nullptr;
    }
    // Walk the whole central directory once: a damaged one is refused here
    // rather than surprising a caller halfway through.
    int rc = unzGoToFirstFile(impl.zip);
    while (rc == UNZ_OK) {
        std::string name = currentName(impl.zip);
        unz64_file_pos pos;
        if (unzGetFilePos64(impl.zip, &pos) != UNZ_OK) {
            rc = UNZ_BADZIPFILE;
            break;
        }
        impl.entries.emplace(name, pos);
        rc = unzGoToNextFile(impl.zip);
    }
    unz_global_info64 global;
    if ((rc != UNZ_END_OF_LIST_OF_FILE && rc != UNZ_OK) || unzGetGlobalInfo64(impl.zip, &global) != UNZ_OK) {
        delete file;
        return nullptr;
    }
    return file;
}

std::string ZipFile::getFirstFilename() {
    if (unzGoToFirstFile(_impl->zip) != UNZ_OK) return std::string();
    return currentName(_impl->zip);
}

std::string ZipFile::getNextFilename() {
    if (unzGoToNextFile(_impl->zip) != UNZ_OK) return std::string();
    return currentName(_impl->zip);
}

unsigned char* ZipFile::getFileData(const std::string& fileName, ssize_t* size) {
    if (size) *size = 0;
    auto it = _impl->entries.find(fileName);
    if (it == _impl->entries.end()) return nullptr;

    unzFile zip = _impl->zip;
    // Keep the walk's position: callers read entries while they walk.
    unz64_file_pos walk;
    bool restore = unzGetFilePos64(zip, &walk) == UNZ_OK;
    unz64_file_pos target = it->second;

    unsigned char* out = nullptr;
    ssize_t total = 0;
    if (unzGoToFilePos64(zip, &target) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        unz_file_info64 info;
        bool ok = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                  info.uncompressed_size > 0;
        // The directory says how large the entry inflates: a claim past the
        // budget is refused before anything is inflated.
        if (ok && !fitsDecodeBudget(info.uncompressed_size)) {
            log("ZipFile: the entry \"%s\" is refused: %s", fileName.c_str(),
                decodeRefusal(info.uncompressed_size).c_str());
            ok = false;
        }
        const size_t expected = ok ? static_cast<size_t>(info.uncompressed_size) : 0;
        out = ok ? static_cast<unsigned char*>(std::malloc(expected)) : nullptr;
        size_t got = 0;
        int n = 0;
        while (out) {
            // Once the promised bytes are in, one more is asked for: an
            // entry longer than its directory says is refused.
            unsigned char probe;
            const bool full = got == expected;
            n = unzReadCurrentFile(zip, full ? &probe : out + got,
                                   full ? 1u : static_cast<unsigned>(std::min<size_t>(expected - got, 65536)));
            if (n <= 0) break;
            if (full) {
                n = -1;
                break;
            }
            got += static_cast<size_t>(n);
        }
        ok = out && n == 0 && got == expected;
        // Closing checks the CRC once the whole entry has been read.
        if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
        if (ok) {
            total = static_cast<ssize_t>(got);
        } else {
            std::free(out);
            out = nullptr;
        }
    }
    if (restore) unzGoToFilePos64(zip, &walk);
    if (size) *size = total;
    return out;
}

}  // namespace engine
