#pragma once
// Read access to a zip archive held in memory. A damaged archive is refused
// at creation; reading an entry that fails its checks yields null.
#include <memory>
#include <string>
#include <sys/types.h>

namespace engine {

class ZipFile {
public:
    /// Null when the bytes are not a readable zip archive. The bytes are copied.
    static ZipFile* createWithBuffer(const void* buffer, unsigned long size);
    ~ZipFile();

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    /// The name of the first entry; empty when the archive has none.
    std::string getFirstFilename();
    /// The name of the entry after the current one; empty at the end.
    std::string getNextFilename();
    /// A new malloc buffer with the entry's bytes (the caller frees it); null
    /// with *size 0 when there is no such entry or it cannot be read intact.
    unsigned char* getFileData(const std::string& fileName, ssize_t* size);

private:
    struct Impl;
    ZipFile();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
