/*
 * Writes each (name, bytes) entry as a deflated member of a newly created zip file through
 * minizip; zipBytes writes the same archive into a temporary directory and returns the file's
 * contents.
 */
#include "support/ZipWriter.h"

#include <zip.h>

#include "support/TempDir.h"

namespace testing_support {

bool writeZip(const std::string& path, const ZipEntries& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        // Once a step fails, ok stays false and the && skips every later call, yet zipClose below
        // still runs on the handle.
        ok = ok && zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string zipBytes(const ZipEntries& entries) {
    TempDir dir;
    const std::string path = dir.file("archive.zip");
    // An empty string means the archive could not be written.
    return writeZip(path, entries) ? readFile(path) : std::string();
}

}  // namespace testing_support
